// One input line played through the arrow button's clicks, its transcript written out.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"

// Exit statuses; for several input lines the highest one counts.
inline constexpr int exitnormalform = 0;   // every input reached "NORMAL FORM"
inline constexpr int exitnoterm = 1;       // an input was no lambda-term
inline constexpr int exitsteplimit = 2;    // the step limit stopped the stepping
inline constexpr int exittoolarge = 3;     // the term-size limit stopped the stepping
inline constexpr int exitoutofmemory = 4;  // an allocation failed: that term was given up
inline constexpr int exitusage = 64;       // unknown option, bad count, two TERMs...
inline constexpr int exitdataerror = 65;  // a file of definitions holds a line that is none
inline constexpr int exitnoinput = 66;     // an input file could not be opened
inline constexpr int exitioerror = 74;     // an input could not be read or the output written

// Clicks the arrow button for line (UTF-8, as given) until the button goes or the step
// limit of options is reached, writing the transcript lines to out, each term line with
// its marks in colour when colour is set; stops early when a write fails. Returns the exit
// status. When an allocation fails, the lines written stay whole, outofmemory reports it
// and the term is given up.
int playline(std::string_view line, const optionsrec& options, outputrec& out, bool colour = false);

// For an allocation that failed while doing (what was being done, "reading the term"):
// sends out what out holds, then one line on standard error. Returns exitoutofmemory.
int outofmemory(outputrec& out, const char* doing);
