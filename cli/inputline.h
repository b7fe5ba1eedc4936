// Lines of standard input, of files and of the TERM argument, as the tool reads its terms.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// An input read line by line through a buffer of its own, so that the tool knows when the
// next line would have to wait (to send out its answers first) and why a read failed.
class inputrec {
public:
    // Reads the descriptor fd, which stays open: the caller closes it.
    explicit inputrec(int fd);
    inputrec(const inputrec&) = delete;
    inputrec& operator=(const inputrec&) = delete;

    // line := the next line without its ending and true; false at the end of the input or
    // when a read failed (error() then says why), with line not written. A line ends at "\n"
    // or "\r\n", or at the end of the input, where a last "\r" is an ending too; a line cut
    // short by a failed read is not given. When an allocation fails, the rest of the line
    // is skipped and std::bad_alloc comes out, with line not written.
    bool readline(std::string& line);
    // True when nothing is left in the buffer and no more input is there yet: the next
    // readline would wait for it. Never true for a file, which is always ready.
    bool wouldwait();
    // The errno of the read that failed; 0 while none has.
    int error() const { return error_; }

private:
    bool fill();
    void skipline();
    void makeroom(std::string& text);

    int fd_;
    std::size_t buffersize_;
    std::unique_ptr<char[]> buffer_;
    std::size_t at_ = 0;   // the next byte to give
    std::size_t end_ = 0;  // the end of what was read
    bool ended_ = false;   // a read found the end of the input
    int error_ = 0;
};

// The first line of text, as the window reads the first line of its input editor: up to
// the first "\n", "\r", paragraph separator (U+2029) or line separator (U+2028), or all of text.
std::string_view firstline(std::string_view text);
