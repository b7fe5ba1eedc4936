// Standard output through one buffer: lines collect in memory and go out in large writes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A buffered line writer over a stream; the stream is never flushed per line.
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

private:
    void writeifbig();
    void writeout();

    std::FILE* stream_;
    std::string buffer_;
    bool failed_ = false;
};
