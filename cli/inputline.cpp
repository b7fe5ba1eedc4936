#include "cli/inputline.h"

#include <utility>

bool readline(std::FILE* stream, std::string& line)
{
    std::string text;
    bool ended = false;  // a "\n" closed the line
    int c;
    // byte by byte, since a line may hold any byte, "\0" included
    while ((c = std::getc(stream)) != EOF) {
        if (c == '\n') {
            ended = true;
            break;
        }
        text += static_cast<char>(c);
    }
    if (!ended && text.empty())
        return false;
    if (ended && !text.empty() && text.back() == '\r')
        text.pop_back();
    line = std::move(text);
    return true;
}
