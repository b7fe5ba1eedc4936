// Lines of standard input and of the TERM argument, as the tool reads its terms.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// line := the next line of stream without its ending and true; false at the end of the
// stream, with line not written. A line ends at "\n" or "\r\n", or at the end of the stream,
// where a last "\r" is an ending too. When an allocation fails, the rest of the line is
// skipped and std::bad_alloc comes out, with line not written.
bool readline(std::FILE* stream, std::string& line);

// The first line of text, as the window reads the first line of its input editor: up to
// the first "\n", "\r", paragraph separator (U+2029) or line separator (U+2028), or all of text.
std::string_view firstline(std::string_view text);
