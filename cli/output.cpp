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

void outputrec::line(std::string_view text)
{
    buffer_ += text;
    buffer_ += '\n';
    writeifbig();
}

void outputrec::line(std::string_view text, std::string_view suffix)
{
    buffer_ += text;
    buffer_ += suffix;
    buffer_ += '\n';
    writeifbig();
}

void outputrec::cp1253line(std::string_view text)
{
    buffer_ += cp1253toutf8(text);
    buffer_ += '\n';
    writeifbig();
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
    if (buffer_.size() >= writesize)
        writeout();
}

// After a failed write the rest is dropped: the exit status reports it.
void outputrec::writeout()
{
    if (!failed_ && !buffer_.empty()
        && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size())
        failed_ = true;
    buffer_.clear();
}
