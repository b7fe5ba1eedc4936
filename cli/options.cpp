#include "cli/options.h"

#include <charconv>
#include <system_error>
#include <utility>

const std::string_view usagetext =
    "Usage: beta-reduction-cli [--steps N] [--final] [--] [TERM]\n"
    "       beta-reduction-cli --batch [--steps N] [--final] < FILE\n"
    "\n"
    "Reduces a lambda-term by leftmost-outermost beta steps and writes the transcript:\n"
    "the input line, one \"->  \" line per step, then \"NORMAL FORM\" when no redex is left.\n"
    "The term is the first line of TERM, or else of standard input; text is UTF-8 (λ is U+03BB).\n"
    "\n"
    "  --steps N  make at most N steps per term (default 1000)\n"
    "  --final    of the step lines, write only the last\n"
    "  --batch    take every line of standard input as a term of its own,\n"
    "             each transcript followed by an empty line\n"
    "  --color[=WHEN]\n"
    "             mark each term line: the abstraction of the redex that the next step\n"
    "             contracts underlined in blue, its argument in bold red, and what the\n"
    "             step before put in (copies of the argument, renamed binders) in reverse\n"
    "             video; WHEN is auto (the default: when standard output is a terminal\n"
    "             and NO_COLOR is unset or empty), always (--color alone) or never\n"
    "  --         end of the options, for a term that begins with \"-\"\n"
    "  --help     write this text\n"
    "  --version  write the program's name and version\n"
    "\n"
    "Exit status: 0 every term reached its normal form; otherwise the highest of\n"
    "1 (an input was no lambda-term), 2 (the step limit stopped it), 3 (the term was too\n"
    "large) and 4 (out of memory: that term was given up, with a message on standard error);\n"
    "64 for a usage error; 74 when standard output cannot be written.\n";

// BETA_VERSION comes from the project's version in the top CMakeLists.txt.
const std::string_view versiontext = "beta-reduction-cli " BETA_VERSION;

namespace {

// count := text read as a decimal count; false when text is not all digits or too big.
bool readcount(std::string_view text, std::uint64_t& count)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;  // from_chars would let a sign through
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    count = value;
    return true;
}

}  // namespace

void parseoptions(int argc, const char* const* argv, optionsrec& options, std::string& message,
                  bool& ok)
{
    optionsrec seen;
    bool optionsended = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsended || arg.empty() || arg.front() != '-') {
            if (seen.hasterm) {
                message = "more than one TERM; quote a term that holds blanks";
                ok = false;
                return;
            }
            seen.hasterm = true;
            seen.term = arg;
        } else if (arg == "--") {
            optionsended = true;
        } else if (arg == "--help") {
            seen.help = true;
        } else if (arg == "--version") {
            seen.version = true;
        } else if (arg == "--final") {
            seen.final = true;
        } else if (arg == "--batch") {
            seen.batch = true;
        } else if (arg == "--color") {
            seen.color = colorwhen::always;
        } else if (arg.starts_with("--color=")) {
            const std::string_view when = arg.substr(8);
            if (when == "auto") {
                seen.color = colorwhen::automatic;
            } else if (when == "always") {
                seen.color = colorwhen::always;
            } else if (when == "never") {
                seen.color = colorwhen::never;
            } else {
                message = "--color takes auto, always or never, not '" + std::string(when) + "'";
                ok = false;
                return;
            }
        } else if (arg == "--steps" || arg.starts_with("--steps=")) {
            std::string_view count;
            if (arg == "--steps") {
                if (i + 1 == argc) {
                    message = "--steps needs a count";
                    ok = false;
                    return;
                }
                count = argv[++i];
            } else {
                count = arg.substr(8);
            }
            if (!readcount(count, seen.steplimit)) {
                message = "--steps needs a count of 0 or more, not '" + std::string(count) + "'";
                ok = false;
                return;
            }
        } else {
            message = "unknown option '" + std::string(arg) +
                      "'; put -- before a term that begins with '-'";
            ok = false;
            return;
        }
    }
    if (seen.batch && seen.hasterm && !seen.help && !seen.version) {
        message = "--batch reads its terms from standard input and takes no TERM";
        ok = false;
        return;
    }
    options = std::move(seen);
    ok = true;
}
