// Standard output through one buffer: lines collect in memory and go out in large writes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A buffered line writer over a stream; the stream is never flushed per line. The first
// line goes out at once, so that a stream that cannot be written is known before any work;
// the others go out in large writes, or at flush (before the tool waits for input).
// A line is added whole or, when an allocation fails, not at all (std::bad_alloc).
class outputrec {
public:
    // Takes over stream, which must not have been written yet, and turns off its own buffer.
    explicit outputrec(std::FILE* stream);
    outputrec(const outputrec&) = delete;
    outputrec& operator=(const outputrec&) = delete;

    // Appends text and "\n".
    void line(std::string_view text);
    // Appends text, then suffix, then "\n".
    void line(std::string_view text, std::string_view suffix);
    // Appends the code-page text as UTF-8, then "\n".
    void cp1253line(std::string_view text);
    // Writes out what is collected and flushes the stream; false when any write failed.
    bool finish();
    // Writes out what is collected, as finish does, with no allocation.
    void flush() { finish(); }
    // True once a write has failed: what is collected after it is dropped.
    bool failed() const { return failed_; }
    // The errno of the write that failed.
    int error() const { return error_; }

private:
    void writeifbig();
    void writeout();
    void write(std::string_view text);
    template <class Append>
    void addline(Append append);

    std::FILE* stream_;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
    bool written_ = false;  // something has gone out
};
