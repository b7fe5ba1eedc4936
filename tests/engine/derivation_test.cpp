// The check of derivations: the transcripts of the golden files as derivations, right as
// written, right with every binder renamed, wrong with a step left out; random terms'
// derivations from the engine; and the verdicts of a table of wrong lines.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/derivation.h"
#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/termwalk.h"
#include "tests/support/plainroutines.h"
#include "tests/support/randomterms.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

namespace {

// A derivation's lines in the code page.
using linesrec = std::vector<std::string>;

// The transcripts of the golden files that end in NORMAL FORM and were read as one term:
// the "| " lines of a case from its first line to "NORMAL FORM".
std::vector<linesrec> goldentranscripts()
{
    std::vector<linesrec> found;
    for (const auto& entry : std::filesystem::directory_iterator(BETA_GOLDEN_DIR)) {
        if (entry.path().extension() != ".golden" || entry.path().stem() == "check")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        linesrec lines;
        bool ok = true;
        while (std::getline(in, line)) {
            if (line.rfind("$ ", 0) == 0) {
                lines.clear();
                ok = line.find("--") == std::string::npos;  // the plain transcript only
            } else if (line == "|") {
                lines.clear();  // between the transcripts of several terms
            } else if (line.rfind("| ", 0) == 0 && ok) {
                std::string text;
                if (!utf8tocp1253(line.substr(2), text) || text.find('\\') != std::string::npos) {
                    ok = false;
                    continue;
                }
                lines.push_back(text);
                if (text == normalformline) {
                    if (lines.size() > 2)
                        found.push_back(lines);
                    lines.clear();
                }
            }
        }
    }
    return found;
}

// The verdicts of the lines in turn; the index of the first wrong one, or lines.size().
std::size_t firstwrong(const linesrec& lines, verdictrec& wrong, std::uint64_t steplimit = 1000)
{
    derivationrec state;
    state.steplimit = steplimit;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        verdictrec verdict;
        checkline(state, lines[i], verdict);
        if (!isright(verdict.kind)) {
            wrong = verdict;
            return i;
        }
    }
    checkend(state, wrong);
    return lines.size();
}

// The line with its term's binders renamed to names of their own, the prefix kept.
std::string renamed(const std::string& line, int& counter)
{
    if (line == normalformline)
        return line;
    const bool prefixed = line.rfind(steplineprefix, 0) == 0;
    termptr term = parsedcp(prefixed ? line.substr(steplineprefix.size()) : line);
    std::vector<termrec*> binders;
    walkterm(term.get(), [&](termrec* node) {
        if (node->isabs)
            binders.push_back(node);
        return walkstep::down;
    });
    for (termrec* binder : binders)
        renamebinder(binder, "r" + std::to_string(++counter));
    std::string text = prefixed ? std::string(steplineprefix) : std::string();
    printterm(term.get(), text);
    return text;
}

TEST(derivation, goldentranscriptsarerightrenamedtooandwrongwithastepleftout)
{
    const std::vector<linesrec> transcripts = goldentranscripts();
    ASSERT_GE(transcripts.size(), 3u);
    int counter = 0;
    for (const linesrec& lines : transcripts) {
        SCOPED_TRACE(cp1253toutf8(lines.front()));
        verdictrec verdict;
        EXPECT_EQ(firstwrong(lines, verdict), lines.size());
        linesrec other;
        for (const std::string& line : lines)
            other.push_back(renamed(line, counter));
        EXPECT_EQ(firstwrong(other, verdict), lines.size());
        // every step line left out in turn: two steps at once there, or NORMAL FORM early
        for (std::size_t gap = 1; gap + 1 < lines.size(); ++gap) {
            linesrec shorter = lines;
            shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(gap));
            SCOPED_TRACE(gap);
            ASSERT_EQ(firstwrong(shorter, verdict), gap);
            if (shorter[gap] == normalformline) {
                EXPECT_EQ(verdict.kind, verdictkind::earlynormal);
            } else if (lines[gap] == lines[gap + 1]) {
                EXPECT_TRUE(false) << "a term that steps to itself";
            } else {
                EXPECT_EQ(verdict.kind, verdictkind::severalsteps);
                EXPECT_EQ(verdict.steps, 2u);
            }
            EXPECT_EQ(verdict.before, gap);  // lines counted from 1
            EXPECT_TRUE(verdict.hasexpected);
            EXPECT_EQ(verdict.expected, lines[gap]);
        }
    }
}

// The engine's own derivations of random terms are right; with a line's term replaced by
// the term two lines on, that line makes two steps.
TEST(derivation, randomderivationsfromtheengine)
{
    randomterms::generator generator(3939);
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string text = generator.term();
        steprec state;
        linesrec lines{text};
        for (int i = 0; i < 12; ++i) {
            const clickrec click = onestepclick(state, &lines.front());
            for (int j = 0; j < click.count; ++j) {
                if (click.lines[j] == linekind::step) {
                    std::string line;
                    appendstepline(state, line);
                    lines.push_back(line);
                } else if (click.lines[j] == linekind::normalform) {
                    lines.emplace_back(normalformline);
                }
            }
            if (!click.arrowstays)
                break;
        }
        SCOPED_TRACE(cp1253toutf8(text));
        verdictrec verdict;
        ASSERT_EQ(firstwrong(lines, verdict), lines.size());
        if (lines.size() >= 4 && lines[2] != normalformline && lines[3] != normalformline) {
            linesrec skipped = lines;
            skipped.erase(skipped.begin() + 2);
            const std::size_t wrong = firstwrong(skipped, verdict);
            // unless the term steps to itself up to bound names, as Ω does
            if (wrong != skipped.size()) {
                EXPECT_EQ(wrong, 2u);
                EXPECT_EQ(verdict.kind, verdictkind::severalsteps);
                EXPECT_EQ(verdict.steps, 2u);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

struct wrongcase {
    std::string_view derivation;  // lines split at "|"
    std::size_t line;             // the first wrong line, from 1
    verdictkind kind;
    std::string_view detail;  // capture: the variable; otherredex: "from-to"; noterm: column
};

TEST(derivation, wronglinesandwhytheyarewrong)
{
    const wrongcase cases[] = {
        {"(λx.λy.(x)y)y|->  λy.(y)y", 2, verdictkind::capture, "y"},
        {"(λx.λy.λz.((x)y)z)(y)z|->  λy.λz.(((y)z)y)z", 2, verdictkind::capture, "y"},
        {"(λx.λy.(x)y)y|->  λz.(y)z|NORMAL FORM", 4, verdictkind::ignored, ""},
        {"((λx.x)a)(λy.y)b|->  ((λx.x)a)b", 2, verdictkind::otherredex, "10-16"},
        {"# comment||((λx.x)a)(λy.y)b|->  (a)b", 4, verdictkind::severalsteps, ""},
        {"(λx.x)a|->  (λx.x)a", 2, verdictkind::nostep, ""},
        {"(λx.x)a|NORMAL FORM", 2, verdictkind::earlynormal, ""},
        {"(λx.x)a|->  a|->  a", 3, verdictkind::pastnormal, ""},
        {"(λx.x)a|->  b", 2, verdictkind::unreachable, ""},
        {"(λx.x)a|->  (a", 2, verdictkind::noterm, "7"},
        {"->  (λx.x)a", 1, verdictkind::noterm, "2"},
        {"NORMAL FORM", 1, verdictkind::noterm, "2"},
        {"(λx.x)a|->  a|NORMAL FORM|# after the end", 5, verdictkind::ignored, ""},
    };
    for (const wrongcase& c : cases) {
        SCOPED_TRACE(c.derivation);
        linesrec lines;
        std::string_view rest = c.derivation;
        for (;;) {
            const std::size_t bar = rest.find('|');
            lines.push_back(cp(rest.substr(0, bar)));
            if (bar == std::string_view::npos)
                break;
            rest.remove_prefix(bar + 1);
        }
        verdictrec verdict;
        EXPECT_EQ(firstwrong(lines, verdict) + 1, c.line);
        EXPECT_EQ(verdict.kind, c.kind);
        if (c.kind == verdictkind::capture) {
            EXPECT_EQ(verdict.variable, c.detail);
        } else if (c.kind == verdictkind::otherredex) {
            EXPECT_EQ(std::to_string(verdict.from) + "-" + std::to_string(verdict.to), c.detail);
        } else if (c.kind == verdictkind::noterm) {
            EXPECT_EQ(std::to_string(verdict.stop.column), c.detail);
        }
    }
}

// A million levels deep, both ways: a right step, and a wrong one whose diagnosis copies,
// steps and compares such terms.
TEST(derivation, termsamillionlevelsdeep)
{
    using workloads::lambda;
    using workloads::numeral;
    using workloads::repeated;
    constexpr std::size_t depth = 1'000'000;
    const std::string body = lambda + "x." + repeated("(y)", depth) + "x";
    verdictrec verdict;
    EXPECT_EQ(firstwrong({"(" + numeral(depth) + ")y", "->  " + body}, verdict), 2u);
    // an argument a million applications deep on the left, a capture of its free x
    const std::string deepleft = repeated("(", depth) + "x" + repeated(")x", depth);
    const linesrec capture = {"(" + lambda + "v." + lambda + "x.(v)x)" + deepleft,
                              "->  " + lambda + "x.(" + deepleft + ")x"};
    ASSERT_EQ(firstwrong(capture, verdict, 3), 1u);
    EXPECT_EQ(verdict.kind, verdictkind::capture);
    EXPECT_EQ(verdict.variable, "x");
    const linesrec nothing = {"(" + numeral(depth) + ")y", "->  " + lambda + "x.x"};
    ASSERT_EQ(firstwrong(nothing, verdict, 3), 1u);
    EXPECT_EQ(verdict.kind, verdictkind::unreachable);
}

}  // namespace
