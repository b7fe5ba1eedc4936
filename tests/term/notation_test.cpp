#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "term/codepage.h"
#include "term/notation.h"
#include "tests/support/plainroutines.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

namespace {

// The tree's shape in a form unlike the notation: V:name, L:name{body}, A{function|argument}.
std::string shape(const termrec* node)
{
    if (node->isvar)
        return "V:" + cp1253toutf8(node->name);
    if (node->isabs)
        return "L:" + cp1253toutf8(node->name) + "{" + shape(node->first) + "}";
    return "A{" + shape(node->first) + "|" + shape(node->second) + "}";
}

struct parsecase {
    std::string_view text;  // UTF-8, λ for the abstraction sign
    std::string_view tree;  // the shape, or empty when the text is refused
};

TEST(notation, readsandrefusesastheruledecides)
{
    const parsecase cases[] = {
        // The palette's texts.
        {"λx.x", "L:x{V:x}"},
        {"λx.λy.x", "L:x{L:y{V:x}}"},
        {"λx.λy.λz.((x)z)(y)z", "L:x{L:y{L:z{A{A{V:x|V:z}|A{V:y|V:z}}}}}"},
        {"λf.(λx.(f)(x)x)λx.(f)(x)x", "L:f{A{L:x{A{V:f|A{V:x|V:x}}}|L:x{A{V:f|A{V:x|V:x}}}}}"},
        {"(λx.λf.(f)((x)x)f)λx.λf.(f)((x)x)f",
         "A{L:x{L:f{A{V:f|A{A{V:x|V:x}|V:f}}}}|L:x{L:f{A{V:f|A{A{V:x|V:x}|V:f}}}}}"},
        {"(λx.(x)x)λx.(x)x", "A{L:x{A{V:x|V:x}}|L:x{A{V:x|V:x}}}"},
        {"λv.λf.λx.(f)((v)f)x", "L:v{L:f{L:x{A{V:f|A{A{V:v|V:f}|V:x}}}}}"},
        {"λv.λw.λf.λx.((v)f)((w)f)x", "L:v{L:w{L:f{L:x{A{A{V:v|V:f}|A{A{V:w|V:f}|V:x}}}}}}"},
        {"λx.λy.λf.(x)(y)f", "L:x{L:y{L:f{A{V:x|A{V:y|V:f}}}}}"},
        {"λx.λy.(y)x", "L:x{L:y{A{V:y|V:x}}}"},
        {"λf.λx.(f)(f)x", "L:f{L:x{A{V:f|A{V:f|V:x}}}}"},
        // clang-format off
        // Names.
        {"", ""},
        {"x", "V:x"},
        {"ω", "V:ω"}, {"Θ", "V:Θ"}, {"+", "V:+"}, {"$", "V:$"},
        {" ", "V: "},
        {"  ", ""},
        {" 5", "V: 5"},
        {"1", ""}, {".", ""}, {")", ""},
        {"x1", "V:x1"}, {"x01", "V:x01"}, {"x 1", "V:x 1"}, {"x+1", "V:x+1"}, {"x-0", "V:x-0"},
        {"x  -00", "V:x  -00"},
        {"x$1F", "V:x$1F"}, {"xX1", "V:xX1"}, {"x0x1", "V:x0x1"}, {"x0X1f", "V:x0X1f"},
        {"x2147483647", "V:x2147483647"}, {"x$7FFFFFFF", "V:x$7FFFFFFF"},
        {"x0002147483647", "V:x0002147483647"}, {"x$000007FFFFFFF", "V:x$000007FFFFFFF"},
        {"x2147483648", ""}, {"x$80000000", ""}, {"x$FFFFFFFF", ""}, {"x$100000000", ""},
        {"x-1", ""}, {"xx", ""}, {"x0x", ""}, {"x$", ""}, {"x-$1", ""}, {"x- 1", ""}, {"x+$1", ""},
        {"x1 ", ""}, {"x.y", ""}, {"x1a", ""}, {"x$1g", ""},
        // Applications.
        {"(x)y", "A{V:x|V:y}"},
        {"(x)(y)z", "A{V:x|A{V:y|V:z}}"},
        {"((x)y)z", "A{A{V:x|V:y}|V:z}"},
        {"(λx.x)λy.y", "A{L:x{V:x}|L:y{V:y}}"},
        {"(x)", ""}, {"()x", ""}, {"(x", ""}, {"((x)y", ""}, {"(x))y", ""}, {")x(", ""},
        {"(x) y", ""}, {"( x)y", ""}, {"(x)y ", ""},
        {"(x) 5", "A{V:x|V: 5}"},
        {"(x) ", "A{V:x|V: }"},
        // Abstractions.
        {"λx", ""}, {"λx.", ""}, {"λ", ""}, {"λxyz", ""},
        {"λxy.x", ""},
        {"λx12.λy.(x12)y", "L:x12{L:y{A{V:x12|V:y}}}"},
        {"λx1.x01", "L:x1{V:x01}"},
        {"λ .x", "L: {V:x}"},
        {"λ x.x", ""}, {"λx. x", ""}, {"λx .x", ""},
        {"λ1.x", ""}, {"λλ.x", ""}, {"λ(.x", ""}, {"λ).x", ""}, {"λ..x", ""},
        {"λx..x", ""}, {"λx.y.z", ""},
        {"λx 1.x", "L:x 1{V:x}"}, {"λx$A.λy(.x", ""}, {"λx(y).z", ""},
        {"λx.λ", ""}, {"λx.()", ""},
        // clang-format on
    };
    for (const parsecase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = cp(c.text);
        termrec* root = reinterpret_cast<termrec*>(this);  // must stay unwritten on refusal
        // ok starts at the wrong answer, so a reader that leaves ok alone on either side fails
        bool ok = c.tree.empty();
        parseterm(text, root, ok);
        ASSERT_EQ(ok, !c.tree.empty());
        std::size_t nodes = 0;
        bool measured = !ok;
        measureterm(text, nodes, measured);
        EXPECT_EQ(measured, ok);
        if (!ok) {
            EXPECT_EQ(root, reinterpret_cast<termrec*>(this));
            continue;
        }
        termptr owner(root);
        EXPECT_EQ(nodes, countnodes(root));
        ASSERT_TRUE(checktree(root));
        EXPECT_EQ(shape(root), c.tree);
        EXPECT_EQ(printedcp(root), text);
    }
}

// Printing a tree built by hand with names that follow the rule gives a text that reads
// back into the same shape.
TEST(notation, printedtreesreadback)
{
    termrec* app = newnode();
    app->isapp = true;
    termrec* abs = newnode();
    abs->isabs = true;
    abs->name = "y$A";
    termrec* body = newnode();
    body->isvar = true;
    body->name = " 7";
    termrec* arg = newnode();
    arg->isvar = true;
    arg->name = cp("Θ");
    // clang-format off
    app->first = abs; abs->parent = app;
    abs->first = body; body->parent = abs;
    app->second = arg; arg->parent = app;
    // clang-format on
    termptr owner(app);

    const std::string text = printedcp(app);
    EXPECT_EQ(text, cp("(λy$A. 7)Θ"));
    termptr back = parsedcp(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(shape(back.get()), shape(app));
}

TEST(matchparen, findsthecloserorfails)
{
    // clang-format off
    struct mcase { std::string_view text; bool ok; std::size_t position; };
    const mcase cases[] = {
        {"(x)y", true, 2}, {"((x)y)z", true, 5}, {"(x", false, 0}, {"((x)", false, 0},
        {"()", true, 1}, {"(", false, 0}, {"(a(b)c(d(e)))f", true, 12},
    };
    // clang-format on
    for (const mcase& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t position = 99;
        bool ok = !c.ok;
        matchparen(c.text, position, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(position, c.ok ? c.position : 99u);
    }
}

TEST(printterm, appendsanddoesnotclear)
{
    termptr t = parsedcp("(x)y");
    std::string text = "->  ";
    printterm(t.get(), text);
    EXPECT_EQ(text, "->  (x)y");
}

// Deep terms both ways: a numeral nests through arguments, a left comb through function
// parts. Neither may use the call stack per level.
TEST(notation, millionleveldeeptermsroundtrip)
{
    constexpr std::size_t depth = 1'000'000;
    for (const std::string& text : {workloads::numeral(depth), workloads::comb(depth)}) {
        termptr t = parsedcp(text);
        ASSERT_TRUE(t);
        EXPECT_TRUE(checktree(t.get()));
        EXPECT_EQ(countnodes(t.get()), text[0] == '(' ? 2 * depth + 1 : 2 * depth + 3);
        EXPECT_EQ(printedcp(t.get()), text);

        termrec* copy = nullptr;
        copyterm(t.get(), copy);
        termptr copyowner(copy);
        t.reset();
        EXPECT_TRUE(checktree(copy));
        EXPECT_EQ(printedcp(copy), text);
    }
}

// The reader's limit: a term of exactly the limit's nodes is built, one of a node more is
// refused with nothing built, a million levels deep either way; a text that is no term is
// refused as such, however many nodes it would have.
TEST(notation, readtermbuildsuptothelimitandnodeabove)
{
    for (const std::string& text : {workloads::numeral(1'000'000), workloads::comb(1'000'000)}) {
        std::size_t size = 0;
        bool ok = false;
        measureterm(text, size, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(size, text[0] == '(' ? 2'000'001u : 2'000'003u);

        const std::size_t live = livenodes();
        termrec* root = reinterpret_cast<termrec*>(this);
        std::size_t nodes = 7;
        readoutcome outcome = readoutcome::term;
        readterm(text, size - 1, root, nodes, outcome);
        EXPECT_EQ(outcome, readoutcome::toolarge);
        EXPECT_EQ(livenodes(), live);
        EXPECT_EQ(root, reinterpret_cast<termrec*>(this));
        EXPECT_EQ(nodes, 7u);

        readterm(text, size, root, nodes, outcome);
        ASSERT_EQ(outcome, readoutcome::term);
        termptr owner(root);
        EXPECT_EQ(nodes, size);
        EXPECT_EQ(livenodes(), live + size);
        EXPECT_TRUE(checktree(root));
        EXPECT_EQ(printedcp(root), text);

        for (const std::string& broken :
             {text + " ", "(" + text, text.substr(0, text.size() - 1)}) {
            readterm(broken, 1, root, nodes, outcome);
            EXPECT_EQ(outcome, readoutcome::noterm);
            EXPECT_EQ(livenodes(), live + size);
        }
    }
}

TEST(notation, deeptextrefusedatitsend)
{
    std::string text = workloads::numeral(1'000'000);
    text += ' ';
    termrec* root = nullptr;
    bool ok = true;
    parseterm(text, root, ok);
    EXPECT_FALSE(ok);
    std::string comb = workloads::comb(1'000'000);
    comb.insert(comb.size() / 2, "(");
    parseterm(comb, root, ok);
    EXPECT_FALSE(ok);
}

// The nodes of a tree in print order, without recursion: a node, then its first, then its second.
std::vector<const termrec*> printorder(const termrec* root)
{
    std::vector<const termrec*> nodes, pending{root};
    while (!pending.empty()) {
        const termrec* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        if (node->second != nullptr)
            pending.push_back(node->second);
        if (node->first != nullptr)
            pending.push_back(node->first);
    }
    return nodes;
}

// Token boundaries of a term printed as UTF-8: "(", ")", "λname." and a variable's name
// (which runs to the next ")" or the end) each are one token.
std::vector<bool> tokenboundaries(std::string_view text)
{
    std::vector<bool> at(text.size() + 1, false);
    std::size_t i = 0;
    while (i < text.size()) {
        at[i] = true;
        if (text[i] == '(' || text[i] == ')')
            ++i;
        else if (text.substr(i).starts_with(lambdautf8))
            i = text.find('.', i) + 1;
        else
            i = std::min(text.find(')', i), text.size());
    }
    at[text.size()] = true;
    return at;
}

// Several lists of marks at once, nested and side by side: every range is where the node's
// own form lies, from token boundary to token boundary; a list out of print order stops
// at the node it does not meet, and the nodes after it are not found.
TEST(notation, marksgivewhereeachnodeisprinted)
{
    // clang-format off
    const std::string_view texts[] = {
        "x", "λx.x", "(λx.(x)x)λx.(x)x", "λx.λy.λz.((x)z)(y)z", "λf.(λx.(f)(x)x)λx.(f)(x)x",
        "((x)(λy.y)a)(λz.z)b", "(x 1)λ 5.(x$1F)x  -00", "λx12.λy.(x12)y", "(((a)b)c)(d)e",
    };
    // clang-format on
    for (std::string_view utf8 : texts) {
        SCOPED_TRACE(utf8);
        termptr t = parsed(utf8);
        ASSERT_TRUE(t);
        const std::vector<const termrec*> all = printorder(t.get());
        std::vector<const termrec*> abstractions, arguments;
        for (const termrec* node : all) {
            if (node->isabs)
                abstractions.push_back(node);
            if (node->parent != nullptr && node->parent->second == node)
                arguments.push_back(node);
        }
        nodemarkrec every{all, {}}, abs{abstractions, {}}, args{arguments, {}};
        nodemarkrec* const lists[] = {&abs, &every, &args};
        std::string text = "->  ";
        const termrec* mark = all[all.size() / 2];
        std::size_t markat = 0;
        printtermutf8(t.get(), text, mark, markat, lists);
        EXPECT_EQ(text.substr(4), utf8);
        EXPECT_EQ(markat, every.ranges[all.size() / 2].begin);
        const std::vector<bool> boundary = tokenboundaries(std::string_view(text).substr(4));
        for (const nodemarkrec* list : lists) {
            ASSERT_EQ(list->ranges.size(), list->nodes.size());
            for (std::size_t i = 0; i < list->nodes.size(); ++i) {
                const rangerec r = list->ranges[i];
                ASSERT_LT(r.begin, r.end);
                EXPECT_TRUE(boundary[r.begin - 4] && boundary[r.end - 4]);
                std::string alone;
                std::size_t unused = 0;
                printtermutf8(list->nodes[i], alone, nullptr, unused);
                EXPECT_EQ(text.substr(r.begin, r.end - r.begin), alone);
            }
        }
    }

    termptr t = parsed("((λx.x)y)z");
    const std::vector<const termrec*> all = printorder(t.get());
    const termrec* wrongorder[] = {all[3], all[1], all[4]};  // x, then the redex: never met
    nodemarkrec list{wrongorder, {}};
    nodemarkrec* const lists[] = {&list};
    std::string text;
    std::size_t unused = 0;
    printtermutf8(t.get(), text, nullptr, unused, lists);
    EXPECT_EQ(list.ranges[0], (rangerec{6, 7}));  // after "((λx." with λ in two bytes
    EXPECT_EQ(list.ranges[1], (rangerec{}));
    EXPECT_EQ(list.ranges[2], (rangerec{}));
}

// A million levels deep: the walk that marks keeps no stack of its own beyond the marks.
TEST(notation, marksonmillionleveldeepterms)
{
    constexpr std::size_t depth = 1'000'000;
    for (const std::string& text : {workloads::numeral(depth), workloads::comb(depth)}) {
        termptr t = parsedcp(text);
        ASSERT_TRUE(t);
        const termrec* leftmost = t.get();  // down through function parts and bodies
        while (leftmost->first != nullptr)
            leftmost = leftmost->first;
        const termrec* last = t.get();  // down through arguments and bodies
        while (last->first != nullptr)
            last = last->second != nullptr ? last->second : last->first;
        const termrec* nodes[] = {t.get(), leftmost, last};
        nodemarkrec list{nodes, {}};
        nodemarkrec* const lists[] = {&list};
        std::string printedtext;
        std::size_t unused = 0;
        printtermutf8(t.get(), printedtext, nullptr, unused, lists);
        EXPECT_EQ(printedtext, cp1253toutf8(text));
        const std::size_t grown = printedtext.size() - text.size();  // λ takes two bytes
        EXPECT_EQ(list.ranges[0], (rangerec{0, printedtext.size()}));
        const std::size_t at = text[0] == '(' ? depth : 7 + 2;  // the innermost x, or the first f
        EXPECT_EQ(list.ranges[1], (rangerec{at, at + 1}));
        EXPECT_EQ(list.ranges[2], (rangerec{text.size() + grown - 1, text.size() + grown}));
    }
}

}  // namespace
