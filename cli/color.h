// Colour in the terminal: when to use it, and the marks of a term line as ANSI SGR codes.
#pragma once

#include <string>
#include <string_view>

#include "engine/stepping.h"

// What --color asks for.
enum class colorwhen { automatic, always, never };

// Whether to colour: always, never, or automatic: when standard output is a terminal,
// NO_COLOR is unset or empty and TERM is set, not empty and not "dumb" (nocolor and term are
// their values, nullptr when unset).
bool usecolor(colorwhen when, bool terminal, const char* nocolor, const char* term);

// SGR parameters of the marks: the redex's abstraction, its argument, and what the step
// put in (copies and renamed binders).
inline constexpr std::string_view abstractionsgr = "4;34";  // underlined, blue
inline constexpr std::string_view argumentsgr = "1;31";     // bold, red
inline constexpr std::string_view stepsgr = "7";            // reverse video

// out += line with SGR codes around its marked ranges (bytes of line); the line's bytes are
// kept as they are. Where marks overlap, their attributes combine; every
// change sets all the attributes afresh, and the line ends with the attributes reset.
void appendcolored(std::string_view line, const linemarksrec& marks, std::string& out);
