#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/betastep.h"
#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/namefield.h"
#include "term/notation.h"
#include "term/termrec.h"
#include "tests/support/workloads.h"

namespace {

// Plays clicks as a front end does, writing each line in UTF-8, until the arrow button
// goes or maxclicks have been made.
struct player {
    steprec state;
    std::string typed;  // UTF-8, as the user typed it
    std::vector<std::string> transcript;
    bool arrow = true;

    explicit player(std::string_view line) : typed(line) {}

    void click(bool maystep = true)
    {
        std::string input;
        const bool convertible = utf8tocp1253(typed, input);
        const clickrec c = onestepclick(state, convertible ? &input : nullptr, maystep);
        for (int i = 0; i < c.count; ++i)
            transcript.push_back(linetextutf8(c.lines[i], typed, state));
        arrow = c.arrowstays;
    }

    void run(int maxclicks)
    {
        for (int i = 0; i < maxclicks && arrow; ++i)
            click();
    }
};

// The transcript of 2 to the power 2 with Church numerals: a step renames (x1), and the
// steps after it keep the new name.
// clang-format off
const std::vector<std::string> twototwo = {
    "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x",
    "->  (λy.(y)λf.λx.(f)(f)x)λf.λx.(f)(f)x",
    "->  (λf.λx.(f)(f)x)λf.λx.(f)(f)x",
    "->  λx.(λf.λx.(f)(f)x)(λf.λx.(f)(f)x)x",
    "->  λx.λx1.((λf.λx.(f)(f)x)x)((λf.λx.(f)(f)x)x)x1",
    "->  λx.λx1.(λx1.(x)(x)x1)((λf.λx.(f)(f)x)x)x1",
    "->  λx.λx1.(x)(x)((λf.λx.(f)(f)x)x)x1",
    "->  λx.λx1.(x)(x)(λx1.(x)(x)x1)x1",
    "->  λx.λx1.(x)(x)(x)(x)x1",
    "NORMAL FORM"};
// clang-format on

struct transcriptcase {
    std::string_view input;
    std::vector<std::string> lines;
    stepstatus stepstate;
};

TEST(stepping, transcriptsuntilthearrowgoes)
{
    const transcriptcase cases[] = {
        {"λx.x", {"λx.x", "NORMAL FORM"}, stepstatus::nostep},
        {"(λx.x)y", {"(λx.x)y", "->  y", "NORMAL FORM"}, stepstatus::stepped},
        {"abc", {"abc  : isn't a lambda-term"}, stepstatus::nostep},
        {"", {"  : isn't a lambda-term"}, stepstatus::nostep},
        {"(λx.x)é", {"(λx.x)é  : isn't a lambda-term"}, stepstatus::nostep},
        {twototwo.front(), twototwo, stepstatus::stepped},
    };
    for (const transcriptcase& c : cases) {
        SCOPED_TRACE(c.input);
        player p(c.input);
        p.run(100);
        EXPECT_FALSE(p.arrow);
        EXPECT_EQ(p.transcript, c.lines);
        EXPECT_EQ(p.state.stepstate, c.stepstate);
    }
}

TEST(stepping, omegarepeatsitselfwithoutend)
{
    player p("(λx.(x)x)λx.(x)x");
    p.run(50);
    EXPECT_TRUE(p.arrow);
    ASSERT_EQ(p.transcript.size(), 51u);
    EXPECT_EQ(p.transcript[0], "(λx.(x)x)λx.(x)x");
    for (std::size_t i = 1; i < p.transcript.size(); ++i)
        EXPECT_EQ(p.transcript[i], "->  (λx.(x)x)λx.(x)x");
}

TEST(stepping, laterclicksdonotreadtheinputagain)
{
    player p("((λx.x)λy.y)z");
    p.click();
    p.typed = "garbage";
    p.run(10);
    EXPECT_EQ(p.transcript,
              (std::vector<std::string>{"((λx.x)λy.y)z", "->  (λy.y)z", "->  z", "NORMAL FORM"}));
}

TEST(stepping, clickthatmaynotstepstillendsatnormalform)
{
    player p("(λx.x)y");
    p.click(false);
    EXPECT_TRUE(p.arrow);
    EXPECT_EQ(p.transcript, std::vector<std::string>{"(λx.x)y"});
    p.click(false);  // a redex is there: nothing is added
    EXPECT_EQ(p.transcript.size(), 1u);
    p.click();
    p.click(false);
    EXPECT_FALSE(p.arrow);
    EXPECT_EQ(p.transcript, (std::vector<std::string>{"(λx.x)y", "->  y", "NORMAL FORM"}));
}

// A line that is no UTF-8, or no term in the code page, is written back with its bytes as
// typed, whatever they are, before the rejection text.
TEST(stepping, rejectedlinekeepsthetypedbytes)
{
    const std::string_view typed[] = {"\xFF\xFEx", "(\xC3)y", "(\xCE\xBBx.x)\xED\xA0\x80", "x\ty"};
    for (const std::string_view line : typed) {
        SCOPED_TRACE(testing::PrintToString(std::string(line)));
        player p(line);
        p.run(5);
        EXPECT_FALSE(p.arrow);
        EXPECT_EQ(p.transcript,
                  std::vector<std::string>{std::string(line) + "  : isn't a lambda-term"});
    }
}

// With a sweep of the name table before every click (the names entered between the clicks
// make one due), the names that the steps invent and the term holds stay what they are.
TEST(stepping, sweepsbetweenclickskeepthetranscript)
{
    player p(twototwo.front());
    std::size_t count = 0;
    for (int click = 0; click < 20 && p.arrow; ++click) {
        for (int i = 0; i < 5000; ++i)
            namefield("between" + std::to_string(click) + "." + std::to_string(i));
        ASSERT_TRUE(namesweepdue);
        p.click();
        if (click == 1)
            count = namecount();
    }
    EXPECT_EQ(p.transcript, twototwo);
    // Each sweep gave back the numbers of the names entered before the click before; only
    // the names that the steps invented (x1) take more.
    EXPECT_LE(namecount(), count + 1);
}

// A long session of new terms, each with names of its own, holds the names of the term at
// hand and not of every term seen.
TEST(stepping, alongsessionofnewtermsholdsaboundednametable)
{
    player p("");
    const std::size_t before = namecount();
    for (int i = 0; i < 30000; ++i) {
        const std::string number = std::to_string(i);
        abandonterm(p.state);
        p.typed.assign("(λv").append(number).append(".v").append(number);
        p.typed.append(")w").append(number);
        p.transcript.clear();
        p.arrow = true;
        p.run(10);
        ASSERT_EQ(p.transcript.size(), 3u);
        ASSERT_EQ(p.transcript[1], "->  w" + number);
    }
    EXPECT_LT(namecount(), before + std::size_t{3} * 4096);  // 60,000 names entered
}

TEST(stepping, abandontermstartsafresh)
{
    player p("(λx.x)y");
    p.click();
    abandonterm(p.state);
    EXPECT_EQ(p.state.stepstate, stepstatus::nostep);
    p.typed = "λz.z";
    p.arrow = true;
    p.transcript.clear();
    p.run(10);
    EXPECT_EQ(p.transcript, (std::vector<std::string>{"λz.z", "NORMAL FORM"}));
}

// The argument doubles every second step; the step that would pass the size limit is
// refused, the term stays as it was and the stepping ends.
TEST(stepping, growingtermendsattoolarge)
{
    player p("((λa.λz.((a)a)(z)z)λa.λz.((a)a)(z)z)y");
    std::string before;
    for (int i = 0; i < 200 && p.arrow; ++i) {
        before.clear();
        if (p.state.currentterm)
            printterm(p.state.currentterm.get(), before);
        p.click();
    }
    ASSERT_FALSE(p.arrow);
    EXPECT_EQ(p.transcript.back(), "TERM TOO LARGE");
    std::string after;
    printterm(p.state.currentterm.get(), after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(p.state.termsize, countnodes(p.state.currentterm.get()));
    EXPECT_LE(p.state.termsize, 4'000'000u);
    EXPECT_GT(p.state.termsize, 1'000'000u);
}

// The reader's limit at the first click: a text whose term has termsizelimit nodes is read
// and stepped; one of a node more gives the input line and "TERM TOO LARGE", the arrow goes
// and no node is built. (λx.x)N has N's nodes plus 3; a numeral of count has 2 count + 3.
TEST(stepping, termpastthelimitisrefusedasitisread)
{
    auto numeral = [](std::size_t count) { return cp1253toutf8(workloads::numeral(count)); };
    const std::size_t count = (termsizelimit - 6) / 2;  // the numeral: 2 * count + 3 nodes
    struct caserec {
        std::string text;
        std::size_t nodes;
    };
    const caserec cases[] = {
        {"(λx.x)" + numeral(count), termsizelimit},
        {"(λx.x)λw." + numeral(count), termsizelimit + 1},
    };
    for (const caserec& c : cases) {
        SCOPED_TRACE(c.nodes);
        const std::size_t live = livenodes();
        player p(c.text);
        p.click();
        if (c.nodes <= termsizelimit) {
            EXPECT_TRUE(p.arrow);
            EXPECT_EQ(p.state.stepstate, stepstatus::stepped);
            ASSERT_EQ(p.transcript.size(), 2u);
            EXPECT_TRUE(p.transcript[1] == "->  " + numeral(count));
            EXPECT_EQ(p.state.termsize, c.nodes - 3);
            EXPECT_EQ(livenodes(), live + c.nodes - 3);
        } else {
            EXPECT_FALSE(p.arrow);
            EXPECT_EQ(p.state.stepstate, stepstatus::nostep);
            EXPECT_TRUE(p.transcript == (std::vector<std::string>{c.text, "TERM TOO LARGE"}));
            EXPECT_EQ(p.state.currentterm, nullptr);
            EXPECT_EQ(livenodes(), live);
        }
        abandonterm(p.state);
        EXPECT_EQ(livenodes(), live);
    }
}

}  // namespace
