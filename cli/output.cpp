#include "cli/output.h"

#include <cerrno>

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
        write(text);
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
    if (!failed_ && std::fflush(stream_) != 0) {
        failed_ = true;
        error_ = errno;
    }
    return !failed_;
}

void outputrec::writeifbig()
{
    if (buffer_.size() >= writesize || !written_)
        writeout();
}

void outputrec::writeout()
{
    write(buffer_);
    buffer_.clear();
    written_ = true;
}

// After a failed write the rest is dropped: the exit status and the message report it.
void outputrec::write(std::string_view text)
{
    if (failed_ || text.empty())
        return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
        failed_ = true;
        error_ = errno != 0 ? errno : EIO;
    }
}
