#include "cli/output.h"

#include "term/codepage.h"

namespace {

// Collected text beyond this size goes out at the end of the line that passed it.
constexpr std::size_t writesize = std::size_t{1} << 16;

}  // namespace

// The stream's buffer would only split each large write in two: one buffer is enough.
outputrec::outputrec(std::FILE* stream) : stream_(stream)
{
    std::setvbuf(stream_, nullptr, _IONBF, 0);
}

// Appends what append adds and "\n"; when an allocation fails the buffer is cut back to
// where it was, so that no part of a line stays to be written.
template <class Append>
void outputrec::addline(Append append)
{
    const std::size_t before = buffer_.size();
    try {
        append(buffer_);
        buffer_ += '\n';
    } catch (...) {
        buffer_.resize(before);
        throw;
    }
    writeifbig();
}

void outputrec::line(std::string_view text)
{
    line(text, {});
}

// A long text, such as an input line of many megabytes, goes out as it is, without a copy.
void outputrec::line(std::string_view text, std::string_view suffix)
{
    if (text.size() >= writesize) {
        writeout();
        if (!failed_ && std::fwrite(text.data(), 1, text.size(), stream_) != text.size())
            failed_ = true;
        text = {};
    }
    addline([&](std::string& buffer) {
        buffer += text;
        buffer += suffix;
    });
}

void outputrec::cp1253line(std::string_view text)
{
    addline([&](std::string& buffer) { buffer += cp1253toutf8(text); });
}

bool outputrec::finish()
{
    writeout();
    if (std::fflush(stream_) != 0)
        failed_ = true;
    return !failed_;
}

void outputrec::writeifbig()
{
    if (buffer_.size() >= writesize || !written_)
        writeout();
}

// After a failed write the rest is dropped: the exit status reports it.
void outputrec::writeout()
{
    if (!failed_ && !buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size())
        failed_ = true;
    buffer_.clear();
    written_ = true;
}
