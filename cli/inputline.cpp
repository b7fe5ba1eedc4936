#include "cli/inputline.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Reads up to the next "\n" or the end of the stream; false when it was the end.
bool skipline(std::FILE* stream)
{
    int c;
    while ((c = getc_unlocked(stream)) != EOF)
        if (c == '\n')
            return true;
    return false;
}

// A line longer than one block read from a file gets room for the rest of the file at
// once, instead of growing by doubling: a 100 MB line is then copied once, not twice. Where
// that room cannot be had, the line grows as usual.
void makeroom(std::FILE* stream, std::string& text)
{
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const off_t at = ftello(stream);
    if (at < 0 || info.st_size <= at)
        return;
    try {
        text.reserve((std::size_t{1} << 16) + static_cast<std::size_t>(info.st_size - at));
    } catch (const std::exception&) {
        // no room at once: doubling may still get there
    }
}

}  // namespace

bool readline(std::FILE* stream, std::string& line)
{
    std::string text;
    bool ended = false;  // a "\n" closed the line
    bool any = false;    // a byte was read
    // Byte by byte, since a line may hold any byte, "\0" included, but into a block that
    // goes into the line whole: a line of 100 MB is read in a fraction of a second. The
    // stream is the tool's alone, so it is read without its lock.
    char block[1 << 16];
    std::size_t filled = 0;
    try {
        int c;
        while ((c = getc_unlocked(stream)) != EOF) {
            any = true;
            if (c == '\n') {
                ended = true;
                break;
            }
            block[filled++] = static_cast<char>(c);
            if (filled == sizeof block) {
                if (text.empty())
                    makeroom(stream, text);
                text.append(block, filled);
                filled = 0;
            }
        }
        text.append(block, filled);
    } catch (const std::bad_alloc&) {
        if (!ended)
            skipline(stream);
        throw;
    }
    if (!any)
        return false;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();  // "\r\n", or a last "\r" at the end of the stream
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
