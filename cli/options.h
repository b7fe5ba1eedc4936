// The command line of beta-reduction-cli: its options and its usage text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/color.h"

// What the command line asks for.
struct optionsrec {
    std::uint64_t steplimit = 1000;          // most steps made for one input line
    bool final = false;                      // of the step lines, write only the last
    bool batch = false;                      // every line of standard input is a term of its own
    bool explain = false;                    // "# " lines saying what each line means
    std::vector<std::string> files;          // --file: every line of each is a term; "-" is stdin
    std::vector<std::string> definefiles;    // --define: files of "name = term" lines
    bool help = false;                       // write the usage and do nothing else
    bool version = false;                    // write the version and do nothing else
    colorwhen color = colorwhen::automatic;  // when to colour the marks of the term lines
    bool tree = false;                       // after each term line, its tree as "# " lines
    bool hasterm = false;                    // the term came as an argument
    std::string term;                        // that argument, UTF-8 as given
    std::vector<std::string> checks;         // --check: derivations to judge; "-" is stdin
    bool json = false;                       // --check's verdicts as JSON, one object a line
};

// The text that --help writes.
extern const std::string_view usagetext;
// The text that --version writes: the program's name and version, its copyright and its
// licence, without the last "\n".
extern const std::string_view versiontext;
// The line after every usage error, without "\n".
extern const std::string_view usagehint;

// options := what args (argv[1..argc)) ask for and ok := true; otherwise ok := false,
// message := one line saying what is wrong, or nothing when getopt_long has written its
// own message to standard error already, and options is not written. argv[0] is not read:
// getopt_long's messages begin with "beta-reduction-cli:" whatever the program was called.
void parseoptions(int argc, const char* const* argv, optionsrec& options, std::string& message,
                  bool& ok);
