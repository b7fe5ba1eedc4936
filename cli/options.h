// The command line of beta-reduction-cli: its options and its usage text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/color.h"

// What the command line asks for.
struct optionsrec {
    std::uint64_t steplimit = 1000;          // most steps made for one input line
    bool final = false;                      // of the step lines, write only the last
    bool batch = false;                      // every line of standard input is a term of its own
    bool help = false;                       // write the usage and do nothing else
    bool version = false;                    // write the version and do nothing else
    colorwhen color = colorwhen::automatic;  // when to colour the marks of the term lines
    bool hasterm = false;                    // the term came as an argument
    std::string term;                        // that argument, UTF-8 as given
};

// The text that --help writes.
extern const std::string_view usagetext;
// The line that --version writes: the program's name and version, without "\n".
extern const std::string_view versiontext;

// options := what args (argv[1..argc)) ask for and ok := true; otherwise ok := false,
// message := one line saying what is wrong, and options is not written.
void parseoptions(int argc, const char* const* argv, optionsrec& options, std::string& message,
                  bool& ok);
