// Lines of standard input, as the tool reads its terms.
#pragma once

#include <cstdio>
#include <string>

// line := the next line of stream without its ending ("\n" or "\r\n") and true; false at
// the end of the stream, with line not written. A last line without "\n" is still a line.
bool readline(std::FILE* stream, std::string& line);
