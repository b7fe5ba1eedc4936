// The user's definitions: named terms from a text of "name = term" lines, the format that
// the page saves and opens. Their names are palette names for recognising results; reading
// a term is not changed by them (a name in the notation is still a variable).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One definition.
struct definitionrec {
    std::string name;  // UTF-8, as written
    std::string term;  // the term's text in the code page, a term by the reader's verdict
};

// The longest name, in characters.
inline constexpr std::size_t definitionnamelimit = 32;

// set := set followed by the definitions of text (UTF-8: one "name = term" a line, blanks
// around either side ignored, blank lines and lines that begin with "#" skipped, a byte
// order mark at the start skipped) and ok := true. Otherwise ok := false, line := the
// number of the first line that is no definition (from 1) and message := why, and set is
// not written. A name has 1 to definitionnamelimit characters, none of them a blank, a
// control character or "=", and is neither a caption of the palette nor a name of set.
void readdefinitions(std::string_view text, std::vector<definitionrec>& set, std::size_t& line,
                     std::string& message, bool& ok);
