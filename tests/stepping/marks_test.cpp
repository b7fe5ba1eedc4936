// The marks of term lines: the redex that the next click contracts, and what a step put in.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/notation.h"

namespace {

std::string cp(std::string_view utf8)
{
    std::string out;
    if (!utf8tocp1253(utf8, out))
        ADD_FAILURE() << "not convertible: " << utf8;
    return out;
}

// The line with its marks written in: the redex's abstraction in [ ], its head ended by |,
// the argument in < >, the step's copies in { }, renamed binders in « ». Of two ranges
// that begin together the longer opens first, and at equal length a copy or a renamed
// binder opens before a part of the redex.
std::string markedup(const std::string& line, const linemarksrec& marks)
{
    struct spanrec {
        rangerec range;
        int order;  // at equal ranges, the lower opens first
        std::string_view open, close;
    };
    std::vector<spanrec> spans;
    for (const rangerec& r : marks.copies)
        spans.push_back({r, 0, "{", "}"});
    for (const rangerec& r : marks.renamed)
        spans.push_back({r, 0, "«", "»"});
    if (marks.hasredex) {
        spans.push_back({{marks.head.begin, marks.body.end}, 1, "[", "]"});
        spans.push_back({marks.argument, 1, "<", ">"});
        EXPECT_EQ(marks.head.end, marks.body.begin);
    }
    std::sort(spans.begin(), spans.end(), [](const spanrec& a, const spanrec& b) {
        if (a.range.begin != b.range.begin)
            return a.range.begin < b.range.begin;
        if (a.range.end != b.range.end)
            return a.range.end > b.range.end;
        return a.order < b.order;
    });
    std::string out;
    std::vector<const spanrec*> open;
    std::size_t next = 0;
    for (std::size_t at = 0; at <= line.size(); ++at) {
        while (!open.empty() && open.back()->range.end == at) {
            out += open.back()->close;
            open.pop_back();
        }
        if (marks.hasredex && at == marks.head.end)
            out += "|";
        for (; next < spans.size() && spans[next].range.begin == at; ++next) {
            EXPECT_TRUE(open.empty() || spans[next].range.end <= open.back()->range.end)
                << "ranges that overlap without nesting";
            open.push_back(&spans[next]);
            out += spans[next].open;
        }
        if (at < line.size())
            out += line[at];
    }
    EXPECT_TRUE(open.empty()) << "a range beyond the line";
    return out;
}

// Plays clicks with marking on until the arrow goes, each term line written with its marks;
// with keepline each step line is made from the one before.
std::vector<std::string> markedtranscript(std::string_view utf8, bool keepline, int maxclicks = 50)
{
    steprec state;
    state.marking = true;
    state.keepline = keepline;
    const std::string input = cp(utf8);
    std::vector<std::string> lines;
    for (int i = 0; i < maxclicks; ++i) {
        const clickrec click = onestepclick(state, &input);
        for (int l = 0; l < click.count; ++l) {
            switch (click.lines[l]) {
            case linekind::input:
                lines.push_back(markedup(std::string(utf8), state.inputmarks));
                break;
            case linekind::step: {
                const linemarksrec* marks = nullptr;
                const std::string& text = steplineutf8(state, marks);
                lines.push_back(markedup(text, *marks));
                break;
            }
            // clang-format off
            case linekind::normalform: lines.emplace_back(normalformline); break;
            case linekind::toolarge: lines.emplace_back(toolargeline); break;
            case linekind::rejection: lines.push_back(std::string(utf8) + std::string(rejectionsuffix)); break;
                // clang-format on
            }
        }
        if (!click.arrowstays)
            break;
    }
    return lines;
}

struct markcase {
    std::string_view input;
    std::vector<std::string> lines;
};

TEST(marks, redexcopiesandrenamedbindersinthetranscript)
{
    const markcase cases[] = {
        // the copy of the argument becomes the whole term
        {"(λx.x)y", {"([λx.|x])<y>", "->  {y}", "NORMAL FORM"}},
        // x does not occur: nothing is put in
        {"(λx.y)z", {"([λx.|y])<z>", "->  y", "NORMAL FORM"}},
        // the redex in a function part, then the next one at the root
        {"((λx.λy.x)a)b", {"(([λx.|λy.x])<a>)b", "->  ([λy.|{a}])<b>", "->  a", "NORMAL FORM"}},
        // the redex in an argument, and under an abstraction
        {"(y)(λx.x)z", {"(y)([λx.|x])<z>", "->  (y){z}", "NORMAL FORM"}},
        {"λz.(λx.x)z", {"λz.([λx.|x])<z>", "->  λz.{z}", "NORMAL FORM"}},
        // two copies, one of which is the next redex's abstraction, the other its argument
        {"(λx.(x)x)λy.y",
         {"([λx.|(x)x])<λy.y>", "->  ({[λy.|y]}){<λy.y>}", "->  {λy.y}", "NORMAL FORM"}},
        // copies that are not redexes, the second inside the next redex's argument
        {"(λx.λf.(f)(x)x)(a)b",
         {"([λx.|λf.(f)(x)x])<(a)b>", "->  λf.(f)({(a)b}){(a)b}", "NORMAL FORM"}},
        // renaming: one binder, two binders, the argument's free name given twice
        {"(λx.λy.(x)y)y", {"([λx.|λy.(x)y])<y>", "->  «λy1.»({y})y1", "NORMAL FORM"}},
        {"(λx.λy.λz.((x)y)z)(y)z",
         {"([λx.|λy.λz.((x)y)z])<(y)z>", "->  «λy1.»«λz1.»(({(y)z})y1)z1", "NORMAL FORM"}},
        {"(λx.λy.(y)x)(y)y", {"([λx.|λy.(y)x])<(y)y>", "->  «λy1.»(y1){(y)y}", "NORMAL FORM"}},
        // renamed for an occurrence that the inner λx binds: nothing is put in
        {"(λx.λy.λx.(y)x)y", {"([λx.|λy.λx.(y)x])<y>", "->  «λy1.»λx.(y1)x", "NORMAL FORM"}},
        // renaming gives λx1 the bound name; the renamed variable is no copy
        {"(λx2.λx1.(x2)x1)x1", {"([λx2.|λx1.(x2)x1])<x1>", "->  «λx2.»({x1})x2", "NORMAL FORM"}},
        // the next redex lies inside a renamed abstraction's body
        {"(λx.λy.((λz.z)x)y)y",
         {"([λx.|λy.((λz.z)x)y])<y>", "->  «λy1.»(([λz.|z]){<y>})y1", "->  λy1.({y})y1",
          "NORMAL FORM"}},
        // no redex at all, and a line that is no term
        {"λx.(x)x", {"λx.(x)x", "NORMAL FORM"}},
        {"abc", {"abc  : isn't a lambda-term"}},
    };
    for (const markcase& c : cases) {
        for (const bool keepline : {false, true}) {
            SCOPED_TRACE(std::string(c.input) +
                         (keepline ? ", lines kept" : ", lines printed whole"));
            EXPECT_EQ(markedtranscript(c.input, keepline), c.lines);
        }
    }
}

// Ω and the exponentiation of the transcripts: each line marks the redex of the next step.
TEST(marks, longertranscripts)
{
    for (const bool keepline : {false, true}) {
        SCOPED_TRACE(keepline ? "lines kept" : "lines printed whole");
        const std::vector<std::string> omega = markedtranscript("(λx.(x)x)λx.(x)x", keepline, 3);
        const std::vector<std::string> expectedomega = {
            "([λx.|(x)x])<λx.(x)x>",
            "->  ({[λx.|(x)x]}){<λx.(x)x>}",
            "->  ({[λx.|(x)x]}){<λx.(x)x>}",
            "->  ({[λx.|(x)x]}){<λx.(x)x>}",
        };
        EXPECT_EQ(omega, expectedomega);

        const std::vector<std::string> power =
            markedtranscript("((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x", keepline);
        const std::vector<std::string> expectedpower = {
            "(([λx.|λy.(y)x])<λf.λx.(f)(f)x>)λf.λx.(f)(f)x",
            "->  ([λy.|(y){λf.λx.(f)(f)x}])<λf.λx.(f)(f)x>",
            "->  ({[λf.|λx.(f)(f)x]})<λf.λx.(f)(f)x>",
            "->  λx.({[λf.|λx.(f)(f)x]})<({λf.λx.(f)(f)x})x>",
            "->  λx.«λx1.»({([λf.|λx.(f)(f)x])<x>})({(λf.λx.(f)(f)x)x})x1",
            "->  λx.λx1.([«λx1.»|({x})({x})x1])<((λf.λx.(f)(f)x)x)x1>",
            "->  λx.λx1.(x)(x){(([λf.|λx.(f)(f)x])<x>)x1}",
            "->  λx.λx1.(x)(x)([«λx1.»|({x})({x})x1])<x1>",
            "->  λx.λx1.(x)(x)(x)(x){x1}",
            "NORMAL FORM",
        };
        EXPECT_EQ(power, expectedpower);
    }
}

// The terms of the command-line tool's golden files: standard input lines and arguments.
std::vector<std::string> goldenterms()
{
    std::vector<std::string> terms;
    for (const auto& entry : std::filesystem::directory_iterator(BETA_GOLDEN_DIR)) {
        if (entry.path().extension() != ".golden")
            continue;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            if (line.find('\\') != std::string::npos)
                continue;  // escapes: the golden runner's business
            if (line.starts_with("< ")) {
                terms.push_back(line.substr(2));
            } else if (line.starts_with("$ ")) {
                std::size_t i = 2;
                while (i < line.size()) {
                    const bool quoted = line[i] == '\'';
                    const std::size_t end = quoted ? line.find('\'', i + 1) : line.find(' ', i);
                    const std::size_t stop = end == std::string::npos ? line.size() : end;
                    terms.push_back(line.substr(i + quoted, stop - i - quoted));
                    i = stop + 1 + quoted;
                }
            }
        }
    }
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    return terms;
}

// Token boundaries of a term printed as UTF-8 from from on: "(", ")", "λname." and a
// variable's name (which runs to the next ")" or the end of the line) are one token each.
std::vector<bool> tokenboundaries(std::string_view line, std::size_t from)
{
    std::vector<bool> at(line.size() + 1, false);
    std::size_t i = from;
    while (i < line.size()) {
        at[i] = true;
        if (line[i] == '(' || line[i] == ')')
            ++i;
        else if (line.substr(i).starts_with(lambdautf8))
            i = line.find('.', i) + 1;
        else
            i = std::min(line.find(')', i), line.size());
    }
    at[line.size()] = true;
    return at;
}

std::string printedform(const termrec* node)
{
    std::string text;
    std::size_t unused = 0;
    printtermutf8(node, text, nullptr, unused);
    return text;
}

// "λx." of an abstraction, as UTF-8.
std::string headform(const termrec* abstraction)
{
    return std::string(lambdautf8) + std::string(nameutf8(abstraction->name.number())) + ".";
}

std::string_view part(const std::string& line, rangerec r)
{
    return std::string_view(line).substr(r.begin, r.end - r.begin);
}

// Every term of the golden files, clicked with marking on beside a plain player: the lines
// are the same bytes; every range runs from token boundary to token boundary and holds the
// form of what it names (the redex's abstraction and argument, the step's copies, "λx." of
// each renamed binder); and the copies on a line are the argument of the line before.
TEST(marks, goldencasesmarkedonthewalkthatprints)
{
    const std::vector<std::string> terms = goldenterms();
    ASSERT_GT(terms.size(), 20u);
    std::size_t marked = 0, copies = 0, renamed = 0;
    for (const std::string& utf8 : terms) {
        for (const bool keepline : {false, true}) {
            SCOPED_TRACE(utf8 + (keepline ? ", lines kept" : ", lines printed whole"));
            std::string input;
            if (!utf8tocp1253(utf8, input))
                continue;
            steprec state, plain;
            state.marking = true;
            state.keepline = plain.keepline = keepline;
            std::string previousargument;
            for (int i = 0; i < 40; ++i) {
                const clickrec click = onestepclick(state, &input);
                const clickrec plainclick = onestepclick(plain, &input);
                ASSERT_EQ(click.count, plainclick.count);
                ASSERT_EQ(click.arrowstays, plainclick.arrowstays);
                for (int l = 0; l < click.count; ++l) {
                    ASSERT_EQ(click.lines[l], plainclick.lines[l]);
                    std::string line;
                    linemarksrec marks;
                    std::size_t from = 0;
                    if (click.lines[l] == linekind::input) {
                        line = cp1253toutf8(input);
                        marks = state.inputmarks;
                    } else if (click.lines[l] == linekind::step) {
                        const linemarksrec* made = nullptr;
                        line = steplineutf8(state, made);
                        marks = *made;
                        ASSERT_EQ(line, steplineutf8(plain));
                        from = steplineprefix.size();
                        // a line made from the one before finds the copies in the text, unless
                        // the step renamed: the step notes the copies' nodes only when needed
                        const bool noted = !keepline || !marks.renamed.empty();
                        if (noted) {
                            ASSERT_EQ(state.notes.copies.size(), marks.copies.size());
                        }
                        for (std::size_t c = 0; c < marks.copies.size(); ++c) {
                            EXPECT_EQ(part(line, marks.copies[c]), previousargument);
                            if (noted) {
                                EXPECT_EQ(part(line, marks.copies[c]),
                                          printedform(state.notes.copies[c]));
                            }
                        }
                        for (std::size_t r = 0; r < marks.renamed.size(); ++r)
                            EXPECT_EQ(part(line, marks.renamed[r]),
                                      headform(state.notes.renamed[r]));
                        copies += marks.copies.size();
                        renamed += marks.renamed.size();
                    } else {
                        continue;
                    }
                    const std::vector<bool> boundary = tokenboundaries(line, from);
                    std::vector<rangerec> ranges = marks.copies;
                    ranges.insert(ranges.end(), marks.renamed.begin(), marks.renamed.end());
                    if (marks.hasredex) {
                        ranges.insert(ranges.end(), {marks.head, marks.body, marks.argument});
                        if (click.lines[l] == linekind::step) {  // the input line's redex is gone
                            const termrec* abstraction = state.redex->first;
                            EXPECT_EQ(part(line, marks.head), headform(abstraction));
                            EXPECT_EQ(part(line, {marks.head.begin, marks.body.end}),
                                      printedform(abstraction));
                            EXPECT_EQ(part(line, marks.body), printedform(abstraction->first));
                            EXPECT_EQ(part(line, marks.argument), printedform(state.redex->second));
                        } else {
                            EXPECT_TRUE(part(line, marks.head).starts_with(lambdautf8));
                            EXPECT_EQ(line[marks.head.end - 1], '.');
                        }
                        EXPECT_EQ(line[marks.head.begin - 1], '(');
                        EXPECT_EQ(line[marks.body.end], ')');
                        EXPECT_EQ(marks.argument.begin, marks.body.end + 1);
                        previousargument = std::string(part(line, marks.argument));
                        ++marked;
                    }
                    for (const rangerec& r : ranges) {
                        ASSERT_LT(r.begin, r.end);
                        ASSERT_LE(r.end, line.size());
                        EXPECT_GE(r.begin, from);
                        EXPECT_TRUE(boundary[r.begin] && boundary[r.end])
                            << line << " at " << r.begin << ", " << r.end;
                    }
                }
                if (!click.arrowstays)
                    break;
            }
        }
    }
    EXPECT_GT(marked, 60u);
    EXPECT_GT(copies, 60u);
    EXPECT_GT(renamed, 6u);
}

}  // namespace
