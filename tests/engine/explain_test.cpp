// What a step did and what a term is known as: the records of a step against a literal
// reference step on the same term, the words made of them, and the recognition of numerals,
// booleans, palette terms and definitions.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/explain.h"
#include "engine/stepping.h"
#include "faces/paletteterms.h"
#include "faces/product.h"
#include "faces/words.h"
#include "term/codepage.h"
#include "term/termwalk.h"
#include "tests/support/literal.h"
#include "tests/support/plainroutines.h"
#include "tests/support/randomterms.h"
#include "tests/support/termtest.h"

namespace {

termptr copied(const termrec* root)
{
    termrec* copy = nullptr;
    copyterm(root, copy);
    return termptr(copy);
}

// What the literal step on a copy of term says the next step does.
struct expectedrec {
    bool found = false;
    stepexplainrec explained;      // bound, argument in full, occurrences, renamings
    std::vector<std::string> freenames;  // of the argument
    std::string printed;           // the term after the step
};

expectedrec literalstep(const termrec* term)
{
    expectedrec e;
    termptr copy = copied(term);
    termrec* redex = nullptr;
    literal::findredex(copy.get(), redex, e.found);
    if (!e.found)
        return e;
    termrec* abstraction = redex->first;
    termrec* argument = redex->second;
    e.explained.bound = abstraction->name.str();
    e.explained.argument = printedcp(argument);
    e.explained.argumentlength = e.explained.argument.size();
    literal::markscopes(argument, argument);
    abdvarrec* free = nullptr;
    literal::freevars(argument, free);
    for (const abdvarrec* f = free; f != nullptr; f = f->next)
        e.freenames.push_back(f->name);
    disposenames(free);
    termrec* body = abstraction->first;
    literal::markscopes(body, body);
    std::vector<std::pair<const termrec*, std::string>> named;
    walkterm(static_cast<const termrec*>(body), [&](const termrec* node) {
        if (node->isvar && node->free && node->name == e.explained.bound)
            ++e.explained.occurrences;
        if (node->isabs)
            named.emplace_back(node, node->name.str());
        return walkstep::down;
    });
    termrec* root = copy.release();
    literal::betastep(root, redex, true);
    copy.reset(root);
    for (const auto& [node, name] : named)  // the body's nodes outlive the step
        if (node->name != name)
            e.explained.renamings.push_back({name, node->name.str(), name});
    e.printed = printedcp(copy.get());
    return e;
}

// Every step of random terms built to make names collide, played through the click as the
// front ends play it, with the line kept from step to step and without, marking and not:
// the step's records name the abstraction, the argument (cut, with its whole length), the
// occurrences replaced and every renaming, old and new name, as the literal step on the same
// term does, and the free name given for each renaming is free in the argument.
TEST(explainstep, recordsagreewiththeliteralstep)
{
    randomterms::generator random(0xE8B1A1);
    long steps = 0, renamingsteps = 0, dropped = 0, cut = 0;
    for (int round = 0; round < 4000 && !HasFailure(); ++round) {
        const std::string text = random.term();
        SCOPED_TRACE(cp1253toutf8(text));
        steprec state;
        state.explaining = true;
        state.keepline = (round & 1) != 0;
        state.marking = (round & 2) != 0;
        for (int click = 0; click < 12 && !HasFailure(); ++click) {
            termptr before = state.currentterm == nullptr ? parsedcp(text) : copied(state.currentterm.get());
            ASSERT_NE(before, nullptr);
            if (countnodes(before.get()) > 3000)
                break;
            const expectedrec e = literalstep(before.get());
            const clickrec made = onestepclick(state, &text);
            if (!e.found)
                break;
            ASSERT_EQ(made.lines[made.count - 1], linekind::step);
            std::string after;
            appendstepline(state, after);
            ASSERT_EQ(after.substr(steplineprefix.size()), e.printed);
            const stepexplainrec& got = state.explained;
            EXPECT_EQ(got.bound, e.explained.bound);
            EXPECT_EQ(got.argumentlength, e.explained.argumentlength);
            EXPECT_EQ(got.argument, e.explained.argument.substr(0, argumentshown));
            EXPECT_EQ(got.occurrences, e.explained.occurrences);
            ASSERT_EQ(got.renamings.size(), e.explained.renamings.size());
            for (std::size_t i = 0; i < got.renamings.size(); ++i) {
                EXPECT_EQ(got.renamings[i].from, e.explained.renamings[i].from);
                EXPECT_EQ(got.renamings[i].to, e.explained.renamings[i].to);
                EXPECT_NE(std::find(e.freenames.begin(), e.freenames.end(),
                                    got.renamings[i].freename),
                          e.freenames.end());
            }
            // the words carry every one of them
            const std::string said = explainwords(got);
            for (const renamingrec& r : got.renamings)
                EXPECT_NE(said.find(cp1253toutf8(r.from) + " renamed λ" + cp1253toutf8(r.to) +
                                    ", since " + cp1253toutf8(r.freename) + " is free"),
                          std::string::npos)
                    << said;
            ++steps;
            renamingsteps += !got.renamings.empty();
            dropped += got.occurrences == 0;
            cut += got.argumentlength > argumentshown;
            if (!made.arrowstays)
                break;
        }
    }
    // the terms made every kind of step often
    EXPECT_GT(steps, 10000);
    EXPECT_GT(renamingsteps, 1000);
    EXPECT_GT(dropped, 100);
    EXPECT_GT(cut, 100);
}

struct wordscase {
    std::string_view bound;
    std::string_view argument;
    std::size_t length;
    std::size_t occurrences;
    std::vector<renamingrec> renamings;
    std::string said;  // UTF-8
};

TEST(explainwords, saywhatthestepdid)
{
    const std::string longarg(argumentshown, 'a');
    const wordscase cases[] = {
        {"y", "x", 1, 2, {{"x", "x1", "x"}},
         "λy applied to x: 2 occurrences replaced; λx renamed λx1, since x is free in the argument"},
        {"x", "y", 1, 1, {}, "λx applied to y: 1 occurrence replaced"},
        {"x", "z", 1, 0, {}, "λx applied to z: 0 occurrences replaced (the argument is dropped)"},
        {"x", longarg, 1000, 3, {{"y", "y2", "y"}, {"y1", "y3", "y1"}},
         "λx applied to " + longarg + "… (1000 characters): 3 occurrences replaced; λy renamed "
         "λy2, since y is free in the argument; λy1 renamed λy3, since y1 is free in the argument"},
    };
    for (const wordscase& c : cases) {
        stepexplainrec e{std::string(c.bound), std::string(c.argument), c.length, c.occurrences,
                         c.renamings};
        EXPECT_EQ(explainwords(e), c.said);
    }
}

// The numeral of count n with the names f and x.
std::string numeraltext(std::size_t n, char f = 'f', char x = 'x')
{
    std::string text = std::string(1, lambdabyte) + f + "." + lambdabyte + x + ".";
    text.reserve(text.size() + 3 * n + 1);
    for (std::size_t i = 0; i < n; ++i)
        text += std::string("(") + f + ")";
    return text + x;
}

recognitionrec recognized(std::string_view cptext, std::span<const namedtermrec> definitions = {})
{
    termptr term = parsedcp(cptext);
    palettetermsrec palette;
    makepaletteterms(palette);
    recognitionrec found;
    if (term != nullptr)
        recognizeterm(term.get(), palette.terms, definitions, found);
    return found;
}

TEST(recognizeterm, numeralsuptoamillion)
{
    for (std::size_t n = 0; n <= 1000; ++n) {
        const recognitionrec found = recognized(numeraltext(n, n % 2 ? 'f' : 's', n % 3 ? 'x' : 'z'));
        ASSERT_TRUE(found.numeral) << n;
        ASSERT_EQ(found.number, n);
        ASSERT_EQ(found.falsity, n == 0) << n;
        ASSERT_FALSE(found.truth) << n;
    }
    for (const std::size_t n : {999'999UL, 1'000'000UL}) {
        const recognitionrec found = recognized(numeraltext(n));
        EXPECT_TRUE(found.numeral);
        EXPECT_EQ(found.number, n);
    }
    // not numerals
    for (std::string_view text : {"λf.λx.(f)(x)x", "λf.λx.((f)f)x", "λf.λx.(f)(f)y", "λf.λf.(f)f",
                                  "λf.λx.(x)x", "λf.x", "λf.λx.λy.x", "(λf.λx.x)y", "λf.λx.(g)x"})
        EXPECT_FALSE(recognized(cp(text)).numeral) << text;
    // a numeral a million deep in its argument chain, and one applied to something
    EXPECT_FALSE(recognized(numeraltext(1'000'000).substr(0, 3 * 1'000'000) + "y").numeral);
}

TEST(recognizeterm, booleansandthepalette)
{
    const recognitionrec truth = recognized(cp("λa.λb.a"));
    EXPECT_TRUE(truth.truth);
    EXPECT_FALSE(truth.falsity);
    EXPECT_EQ(truth.palette, std::vector<std::string>{"kb"});
    const recognitionrec falsity = recognized(cp("λa.λb.b"));
    EXPECT_TRUE(falsity.falsity);
    EXPECT_TRUE(falsity.numeral);
    EXPECT_EQ(falsity.number, 0U);
    const recognitionrec same = recognized(cp("λa.λa.a"));  // the inner binds: false
    EXPECT_TRUE(same.falsity);
    EXPECT_FALSE(same.truth);
    EXPECT_EQ(recognitionwords(truth), "this term is Church true and K");
    EXPECT_EQ(recognitionwords(falsity), "this term is the Church numeral 0 and Church false");
    EXPECT_EQ(recognitionwords(recognized(cp("λx.(x)y"))), "");
}

// Every palette term with each abstraction and the variables it binds renamed is still
// known by its button; with the variables of one abstraction's body bound elsewhere, not.
TEST(recognizeterm, everypalettetermunderrenamedbinders)
{
    palettetermsrec palette;
    makepaletteterms(palette);
    for (const paletterec& entry : palettetexts) {
        termptr term = readcp(entry.text);
        if (term == nullptr)
            continue;  // the λ alone
        SCOPED_TRACE(entry.name);
        std::vector<termrec*> abstractions;
        walkterm(term.get(), [&](termrec* node) {
            if (node->isabs)
                abstractions.push_back(node);
            return walkstep::down;
        });
        int k = 0;
        for (termrec* a : abstractions)
            renamebinder(a, "q" + std::to_string(++k));
        recognitionrec found;
        recognizeterm(term.get(), palette.terms, {}, found);
        EXPECT_NE(std::find(found.palette.begin(), found.palette.end(), entry.name),
                  found.palette.end())
            << printedutf8(term.get());
        EXPECT_EQ(found.palette.size(), 1U);
        // the first abstraction's variables made free: no longer the button's term
        renamebinder(abstractions.front(), "w");
        abstractions.front()->name = "v";
        recognizeterm(term.get(), palette.terms, {}, found);
        EXPECT_TRUE(found.palette.empty()) << printedutf8(term.get());
    }
}

TEST(recognizeterm, definitionsbytheirnames)
{
    termptr pair = parsed("λa.λb.λf.((f)a)b");
    const namedtermrec definitions[] = {{"pair", pair.get()}, {"none", nullptr}};
    const recognitionrec found = recognized(cp("λx.λy.λg.((g)x)y"), definitions);
    EXPECT_EQ(found.defined, std::vector<std::string>{"pair"});
    EXPECT_EQ(recognitionwords(found), "this term is your definition pair");
    EXPECT_TRUE(recognized(cp("λx.λy.λg.((g)y)x"), definitions).defined.empty());
    // a name is the user's text in UTF-8, characters outside the code page included
    const namedtermrec named[] = {{"PAIR\u4E2D\U0001D538", pair.get()}};
    EXPECT_EQ(recognitionwords(recognized(cp("λx.λy.λg.((g)x)y"), named)),
              "this term is your definition PAIR\u4E2D\U0001D538");
}

}  // namespace
