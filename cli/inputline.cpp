#include "cli/inputline.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A file is read in large blocks: long lines in few reads. A pipe, a terminal or a socket
// is read a page at a time, as stdio does: taking all that a pipe holds at once leaves its
// writer to refill it from empty, and on a busy machine a batch through a pipe then took
// twice as long.
constexpr std::size_t filebuffersize = std::size_t{1} << 20;
constexpr std::size_t streambuffersize = std::size_t{1} << 12;

std::size_t buffersizefor(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? filebuffersize : streambuffersize;
}

// A line that has grown past this gets room for the rest of its file at once.
constexpr std::size_t longline = std::size_t{1} << 16;

}  // namespace

inputrec::inputrec(int fd) : fd_(fd), buffersize_(buffersizefor(fd)), buffer_(new char[buffersize_])
{}

// Reads more into the empty buffer; false at the end of the input or when the read failed.
// An input that has been left non-blocking is waited for as a blocking one would be.
bool inputrec::fill()
{
    at_ = end_ = 0;
    while (!ended_ && error_ == 0) {
        const ssize_t got = read(fd_, buffer_.get(), buffersize_);
        if (got > 0) {
            end_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            ended_ = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{fd_, POLLIN, 0};
            poll(&ready, 1, -1);
        } else if (errno != EINTR) {
            error_ = errno;
        }
    }
    return false;
}

bool inputrec::wouldwait()
{
    if (at_ != end_ || ended_ || error_ != 0)
        return false;
    pollfd ready{fd_, POLLIN, 0};
    return poll(&ready, 1, 0) == 0;
}

// Reads up to the next "\n" or the end of the input.
void inputrec::skipline()
{
    while (at_ != end_ || fill()) {
        const void* newline = std::memchr(buffer_.get() + at_, '\n', end_ - at_);
        if (newline != nullptr) {
            at_ = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.get()) + 1;
            return;
        }
        at_ = end_;
    }
}

// A line longer than longline read from a file gets room for the rest of the file at once,
// instead of growing by doubling: a 100 MB line is then copied once, not twice. Where that
// room cannot be had, the line grows as usual.
void inputrec::makeroom(std::string& text)
{
    struct stat info;
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const off_t read = lseek(fd_, 0, SEEK_CUR);
    if (read < 0 || info.st_size <= read)
        return;
    try {
        text.reserve(text.size() + (end_ - at_) + static_cast<std::size_t>(info.st_size - read));
    } catch (const std::exception&) {
        // no room at once: doubling may still get there
    }
}

bool inputrec::readline(std::string& line)
{
    std::string text;
    bool ended = false;  // a "\n" closed the line
    bool any = false;    // a byte was read
    bool roomy = false;  // makeroom has been tried
    try {
        while (at_ != end_ || fill()) {
            any = true;
            const char* from = buffer_.get() + at_;
            const void* newline = std::memchr(from, '\n', end_ - at_);
            const std::size_t size =
                newline != nullptr
                    ? static_cast<std::size_t>(static_cast<const char*>(newline) - from)
                    : end_ - at_;
            if (!roomy && text.size() + size >= longline) {
                makeroom(text);
                roomy = true;
            }
            text.append(from, size);
            at_ += size;
            if (newline != nullptr) {
                ++at_;
                ended = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        if (!ended)
            skipline();
        throw;
    }
    if (!any || (!ended && error_ != 0))
        return false;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();  // "\r\n", or a last "\r" at the end of the input
    line = std::move(text);
    return true;
}

std::string_view firstline(std::string_view text)
{
    constexpr std::string_view paragraphseparator = "\xE2\x80\xA9";
    constexpr std::string_view lineseparator = "\xE2\x80\xA8";
    std::size_t end = text.find_first_of("\r\n");
    end = std::min(end, text.find(paragraphseparator));
    end = std::min(end, text.find(lineseparator));
    return text.substr(0, end);
}
