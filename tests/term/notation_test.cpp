#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "term/notation.h"
#include "termtest.h"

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

class notation : public leakcheck {};

TEST_F(notation, readsandrefusesastheruledecides)
{
    const parsecase cases[] = {
        // The palette's texts.
        {"λx.x", "L:x{V:x}"},
        {"λx.λy.x", "L:x{L:y{V:x}}"},
        {"λx.λy.λz.((x)z)(y)z", "L:x{L:y{L:z{A{A{V:x|V:z}|A{V:y|V:z}}}}}"},
        {"λf.(λx.(f)(x)x)λx.(f)(x)x",
         "L:f{A{L:x{A{V:f|A{V:x|V:x}}}|L:x{A{V:f|A{V:x|V:x}}}}}"},
        {"(λx.λf.(f)((x)x)f)λx.λf.(f)((x)x)f",
         "A{L:x{L:f{A{V:f|A{A{V:x|V:x}|V:f}}}}|L:x{L:f{A{V:f|A{A{V:x|V:x}|V:f}}}}}"},
        {"(λx.(x)x)λx.(x)x", "A{L:x{A{V:x|V:x}}|L:x{A{V:x|V:x}}}"},
        {"λv.λf.λx.(f)((v)f)x", "L:v{L:f{L:x{A{V:f|A{A{V:v|V:f}|V:x}}}}}"},
        {"λv.λw.λf.λx.((v)f)((w)f)x", "L:v{L:w{L:f{L:x{A{A{V:v|V:f}|A{A{V:w|V:f}|V:x}}}}}}"},
        {"λx.λy.λf.(x)(y)f", "L:x{L:y{L:f{A{V:x|A{V:y|V:f}}}}}"},
        {"λx.λy.(y)x", "L:x{L:y{A{V:y|V:x}}}"},
        {"λf.λx.(f)(f)x", "L:f{L:x{A{V:f|A{V:f|V:x}}}}"},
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
    };
    for (const parsecase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = cp(c.text);
        termrec* root = reinterpret_cast<termrec*>(this);  // must stay unwritten on refusal
        bool ok = !c.tree.empty();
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
        EXPECT_EQ(printed(root), text);
    }
}

// Printing a tree built by hand with names that follow the rule gives a text that reads
// back into the same shape.
TEST_F(notation, printedtreesreadback)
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
    app->first = abs; abs->parent = app;
    abs->first = body; body->parent = abs;
    app->second = arg; arg->parent = app;
    termptr owner(app);

    const std::string text = printed(app);
    EXPECT_EQ(text, cp("(λy$A. 7)Θ"));
    termptr back = parsed(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(shape(back.get()), shape(app));
}

TEST(matchparen, findsthecloserorfails)
{
    struct mcase { std::string_view text; bool ok; std::size_t position; };
    const mcase cases[] = {
        {"(x)y", true, 2}, {"((x)y)z", true, 5}, {"(x", false, 0}, {"((x)", false, 0},
        {"()", true, 1}, {"(", false, 0}, {"(a(b)c(d(e)))f", true, 12},
    };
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
    termptr t = parsed("(x)y");
    std::string text = "->  ";
    printterm(t.get(), text);
    EXPECT_EQ(text, "->  (x)y");
}

// Deep terms both ways: a numeral nests through arguments, a left comb through function
// parts. Neither may use the call stack per level.
std::string numeraltext(std::size_t count)
{
    std::string text = cp("λf.λx.");
    text.reserve(text.size() + 3 * count + 1);
    for (std::size_t i = 0; i < count; ++i)
        text += "(f)";
    return text + "x";
}

std::string combtext(std::size_t count)
{
    std::string text(count, '(');
    text += 'x';
    for (std::size_t i = 0; i < count; ++i)
        text += ")x";
    return text;
}

TEST_F(notation, millionleveldeeptermsroundtrip)
{
    constexpr std::size_t depth = 1'000'000;
    for (const std::string& text : {numeraltext(depth), combtext(depth)}) {
        termptr t = parsed(text);
        ASSERT_TRUE(t);
        EXPECT_TRUE(checktree(t.get()));
        EXPECT_EQ(countnodes(t.get()), text[0] == '(' ? 2 * depth + 1 : 2 * depth + 3);
        EXPECT_EQ(printed(t.get()), text);

        termrec* copy = nullptr;
        copyterm(t.get(), copy);
        termptr copyowner(copy);
        t.reset();
        EXPECT_TRUE(checktree(copy));
        EXPECT_EQ(printed(copy), text);
    }
}

// The reader's limit: a term of exactly the limit's nodes is built, one of a node more is
// refused with nothing built, a million levels deep either way; a text that is no term is
// refused as such, however many nodes it would have.
TEST_F(notation, readtermbuildsuptothelimitandnodeabove)
{
    for (const std::string& text : {numeraltext(1'000'000), combtext(1'000'000)}) {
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
        EXPECT_EQ(printed(root), text);

        for (const std::string& broken : {text + " ", "(" + text, text.substr(0, text.size() - 1)}) {
            readterm(broken, 1, root, nodes, outcome);
            EXPECT_EQ(outcome, readoutcome::noterm);
            EXPECT_EQ(livenodes(), live + size);
        }
    }
}

TEST_F(notation, deeptextrefusedatitsend)
{
    std::string text = numeraltext(1'000'000);
    text += ' ';
    termrec* root = nullptr;
    bool ok = true;
    parseterm(text, root, ok);
    EXPECT_FALSE(ok);
    std::string comb = combtext(1'000'000);
    comb.insert(comb.size() / 2, "(");
    parseterm(comb, root, ok);
    EXPECT_FALSE(ok);
}

} // namespace
