/*
 * Turns the command line into an optionsrec and holds the texts that --help, --version and a usage
 * error write. parseoptions copies the arguments and runs getopt_long over them, handing each
 * result to takeoption, which records flags, lists and counts in a local optionsrec. Operands come
 * back one by one through getopt_long's code 1, and only those after "--" are left when the loop
 * ends. It then sorts the operands into --check files or the one TERM and refuses the combinations
 * that cannot go together. The caller's options are written only once every check has passed.
 */
#include "cli/options.h"

#include <getopt.h>

#include <charconv>
#include <system_error>
#include <utility>

// Every line fits 80 columns.
const std::string_view usagetext =
    "Usage: beta-reduction-cli [OPTION]... [TERM]\n"
    "  or:  beta-reduction-cli [OPTION]... --batch\n"
    "  or:  beta-reduction-cli [OPTION]... -f FILE [-f FILE]...\n"
    "  or:  beta-reduction-cli [OPTION]... --check FILE [FILE]...\n"
    "Reduce a lambda-term by leftmost-outermost beta steps and write the transcript:\n"
    "the input line, one \"->  \" line per step, then \"NORMAL FORM\" when no redex is\n"
    "left. The term is the first line of TERM or, without TERM or when TERM is -, of\n"
    "standard input. Text is UTF-8; type λ as U+03BB.\n"
    "\n"
    "  -s, --steps=N       make at most N steps per term (default 1000)\n"
    "      --final         of the step lines, write only the last\n"
    "      --batch         take every line of standard input as a term of its own,\n"
    "                        each transcript followed by an empty line\n"
    "  -f, --file=FILE     take every line of FILE as a term, as --batch does with\n"
    "                        standard input; FILE may be given again, and - is\n"
    "                        standard input\n"
    "      --check FILE    check the derivation in FILE (- is standard input) and the\n"
    "                        FILEs after it: one term a line, each the leftmost-\n"
    "                        outermost step of the one before up to the names of\n"
    "                        bound variables, after it \"->  \" or not, \"NORMAL\n"
    "                        FORM\" last when the term before is normal; blank lines\n"
    "                        and lines beginning with # are skipped. Writes the\n"
    "                        first wrong line, why, and the tool's own line, or a\n"
    "                        summary; --steps bounds the search for what went wrong\n"
    "      --json          write --check's verdicts as JSON, one object per FILE\n"
    "      --explain       after each step line, a line \"# \" saying which\n"
    "                        abstraction was applied to what, how many occurrences\n"
    "                        it replaced and which binders were renamed and why;\n"
    "                        after \"NORMAL FORM\", what the term is known as (a\n"
    "                        Church numeral or boolean, a palette term); after a\n"
    "                        line that is no term, where its reading stopped\n"
    "      --define=FILE   read definitions from FILE, a line \"name = term\" each\n"
    "                        (the page's file of definitions); their names are\n"
    "                        names of the palette for recognising results, while\n"
    "                        a name in a term is still a variable; FILE may be\n"
    "                        given again\n"
    "      --color[=WHEN]  mark the term lines: the abstraction of the redex that\n"
    "                        the next step contracts underlined in blue, its\n"
    "                        argument in bold red, and what the step before put in\n"
    "                        (copies of the argument, renamed binders) in reverse\n"
    "                        video; WHEN is auto (the default: when standard output\n"
    "                        is a terminal, NO_COLOR is unset or empty and the TERM\n"
    "                        variable is set and not dumb), always (what --color\n"
    "                        alone means) or never\n"
    "      --tree          after each term line, write its tree, one node a line:\n"
    "                        \"# \", two blanks a level, then \"application\", \"λx\"\n"
    "                        or \"x\", with the marks named (\", redex\" on the\n"
    "                        application that the next step contracts, \", abstraction\n"
    "                        of the redex\", \", argument of the redex\", \", put in by\n"
    "                        the last step\", \", renamed by the last step\"); below\n"
    "                        level 40 a line names its level (\"[level 41] \"); the\n"
    "                        transcript's own lines stay as they are\n"
    "  -h, --help          write this help and exit\n"
    "  -V, --version       write the version, copyright and licence and exit\n"
    "      --              end of the options, for a term that begins with \"-\"\n"
    "\n"
    "Exit status:\n"
    "   0  every term reached its normal form (--check: every line is right)\n"
    "   1  an input line was no lambda-term (--check: a line is wrong)\n"
    "   2  the step limit stopped the stepping\n"
    "   3  the term read, or a step, would pass 4,000,000 nodes (\"TERM TOO LARGE\")\n"
    "   4  out of memory: that term was given up, with a message on standard error\n"
    "  64  usage error\n"
    "  65  a file of definitions holds a line that is no definition\n"
    "  66  an input file could not be opened\n"
    "  74  an input could not be read, or standard output could not be written\n"
    "With several terms the highest of 0 to 4 counts; 64, 65, 66 and 74 stand alone.\n";

// BETA_VERSION comes from the project's version in the top CMakeLists.txt, BETA_COPYRIGHT
// from the copyright line of LICENSE.
const std::string_view versiontext = "beta-reduction-cli " BETA_VERSION "\n" BETA_COPYRIGHT ".\n"
                                     "License MIT: <https://opensource.org/license/mit>.\n"
                                     "This is free software: you are free to change and "
                                     "redistribute it.\n"
                                     "There is NO WARRANTY, to the extent permitted by law.";

const std::string_view usagehint = "Try 'beta-reduction-cli --help'.";

namespace {

// How a count given on the command line reads.
enum class countread { ok, notacount, toolarge };

// count := text read as a decimal count, when it is all digits and fits 64 bits.
countread readcount(std::string_view text, std::uint64_t& count)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return countread::notacount;  // from_chars would let a sign through
    std::uint64_t value = 0;
    // from_chars stops at the first byte that is not a digit, so "12x" leaves end at "x" and is
    // refused as no count.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end is checked before the range: "99999999999999999999x" is notacount, not toolarge. On
    // overflow from_chars still consumes every digit, so "18446744073709551616" reaches the range
    // check below.
    if (end != text.data() + text.size())
        return countread::notacount;
    if (error == std::errc::result_out_of_range)
        return countread::toolarge;  // all digits, more than 64 bits hold
    if (error != std::errc())
        return countread::notacount;
    // count is written only for a good count.
    count = value;
    return countread::ok;
}

// The long options without a short one.
enum : int { finalopt = 256, batchopt, coloropt, checkopt, jsonopt, explainopt, defineopt, treeopt };

// clang-format off
const option longoptions[] = {
    {"steps",   required_argument, nullptr, 's'},
    {"final",   no_argument,       nullptr, finalopt},
    {"batch",   no_argument,       nullptr, batchopt},
    {"file",    required_argument, nullptr, 'f'},
    {"color",   optional_argument, nullptr, coloropt},
    {"check",   required_argument, nullptr, checkopt},
    {"json",    no_argument,       nullptr, jsonopt},
    {"explain", no_argument,       nullptr, explainopt},
    {"define",  required_argument, nullptr, defineopt},
    {"tree",    no_argument,       nullptr, treeopt},
    {"help",    no_argument,       nullptr, 'h'},
    {"version", no_argument,       nullptr, 'V'},
    {nullptr,   0,                 nullptr, 0},
};
// clang-format on

// The leading "-" hands over every argument that is no option in its place (as option 1),
// so that a "-" before "--" (standard input) is told from one after it (the term "-").
const char* const shortoptions = "-s:f:hV";

// One more TERM argument ("-" alone: the term is read from standard input, unless literal);
// false when it is the second.
bool addterm(optionsrec& seen, int& terms, std::string_view arg, bool literal)
{
    // "-" counts as a TERM too, so "- a" is refused as two TERMs.
    if (++terms > 1)
        return false;
    // A "-" given before "--" leaves hasterm false and term empty, which tells main to read the
    // term from standard input. After "--" it is the term "-" itself.
    if (literal || arg != "-") {
        seen.hasterm = true;
        seen.term = arg;
    }
    return true;
}

// when := the value of --color (none: "always"); false when it is none of the three.
bool readcolor(const char* value, colorwhen& when)
{
    // getopt_long gives an optional argument only when it is attached, as in "--color=never". With
    // "--color never" value is null, so the colour is always and "never" becomes an operand.
    const std::string_view text = value == nullptr ? "always" : value;
    if (text == "auto")
        when = colorwhen::automatic;
    else if (text == "always")
        when = colorwhen::always;
    else if (text == "never")
        when = colorwhen::never;
    else
        return false;
    return true;
}

// An argument that is no option: a TERM, or with --check a FILE to check.
struct operandrec {
    std::string text;
    bool literal;  // after "--"
};

// Takes what getopt_long returned, c, into seen; false, with message, when it is wrong.
bool takeoption(int c, optionsrec& seen, std::vector<operandrec>& operands, std::string& message)
{
    // Each case either returns at once or breaks. A break leaves the verdict to the final check of
    // message, which only the count and colour cases can fill.
    switch (c) {
    // The leading "-" in shortoptions brings every operand before "--" here, in order. It is
    // marked not literal, so a bare "-" still means standard input.
    case 1:
        operands.push_back({optarg, false});
        return true;
    case checkopt:
        seen.checks.emplace_back(optarg);
        return true;
    case jsonopt:
        seen.json = true;
        return true;
    case 's':
        // steplimit is written only when the count reads; an empty message then lets the option
        // through at the end.
        switch (readcount(optarg, seen.steplimit)) {
        case countread::ok:
            break;
        case countread::notacount:
            message = "--steps needs a count of 0 or more, not '" + std::string(optarg) + "'";
            break;
        case countread::toolarge:
            message = "--steps: the count '" + std::string(optarg) +
                      "' is too large; the largest is 18446744073709551615";
            break;
        }
        break;
    case finalopt:
        seen.final = true;
        return true;
    case batchopt:
        seen.batch = true;
        return true;
    case explainopt:
        seen.explain = true;
        return true;
    case 'f':
        seen.files.emplace_back(optarg);
        return true;
    case defineopt:
        seen.definefiles.emplace_back(optarg);
        return true;
    // optarg is not null when readcolor refuses it, since a null value reads as "always", so the
    // message can quote it.
    case coloropt:
        if (!readcolor(optarg, seen.color))
            message = "--color takes auto, always or never, not '" + std::string(optarg) + "'";
        break;
    case treeopt:
        seen.tree = true;
        return true;
    case 'h':
        seen.help = true;
        return true;
    case 'V':
        seen.version = true;
        return true;
    // This covers "?" for an unknown option or a missing argument. opterr is set, so getopt_long
    // has already written its message, and main adds only usagehint.
    default:  // getopt_long has said what is wrong
        message.clear();
        return false;
    }
    return message.empty();
}

}  // namespace

void parseoptions(int argc, const char* const* argv, optionsrec& options, std::string& message,
                  bool& ok)
{
    // getopt_long permutes its copy of the arguments, and names the program by argv[0].
    std::vector<char*> args;
    args.push_back(const_cast<char*>("beta-reduction-cli"));
    for (int i = 1; i < argc; ++i)
        args.push_back(const_cast<char*>(argv[i]));
    args.push_back(nullptr);
    // The count leaves out the closing null pointer that getopt_long's argv must end with.
    const int count = static_cast<int>(args.size()) - 1;

    optionsrec seen;
    std::vector<operandrec> operands;
    int terms = 0;  // TERM arguments, "-" included
    // fail sets ok and message but never options, so every refusal leaves the caller's options as
    // they were.
    auto fail = [&](std::string text) {
        message = std::move(text);
        ok = false;
    };
    optind = 0;  // getopt_long starts afresh
    opterr = 1;  // and writes its own messages
    for (;;) {
        const int c = getopt_long(count, args.data(), shortoptions, longoptions, nullptr);
        if (c == -1)
            break;
        std::string wrong;
        if (!takeoption(c, seen, operands, wrong))
            return fail(std::move(wrong));
    }
    // When getopt_long returns -1, optind points past "--", and every operand before it has
    // already come as code 1. So only what follows "--" is left, and it is kept literal.
    for (int i = optind; i < count; ++i)  // after "--": terms as they stand
        operands.push_back({args[static_cast<std::size_t>(i)], true});
    // With --check, every operand, literal or not, is one more file to check, so TERM rules no
    // longer apply. For example, "--check a b" checks "a" and then "b".
    if (!seen.checks.empty()) {
        if (!seen.files.empty() || seen.batch)
            return fail("--check reads its derivations from FILE and takes no --file or --batch");
        for (const operandrec& operand : operands)  // more derivations to check
            seen.checks.push_back(operand.text);
        operands.clear();
    } else if (seen.json && !seen.help && !seen.version) {
        return fail("--json writes the verdicts of --check and goes with it");
    }
    // Operands keep their order on the line, so the first one becomes the TERM and the second is
    // refused. This happens even with --help.
    for (const operandrec& operand : operands)
        if (!addterm(seen, terms, operand.text, operand.literal))
            return fail("more than one TERM; quote a term that holds blanks");
    // With --help or --version, a TERM next to --file or --batch is let through, so the help or
    // version is written.
    if (terms > 0 && !seen.help && !seen.version) {
        if (!seen.files.empty())
            return fail("--file reads its terms from FILE and takes no TERM");
        if (seen.batch)
            return fail("--batch reads its terms from standard input and takes no TERM");
    }
    // Options are written only here, once every check has passed.
    options = std::move(seen);
    ok = true;
}
