/*
 * Checks the renaming routines: the successor of a name, the byte-order sort of binder lists, the
 * clash list drawn from a free list, the work list, fresh names, renaming one binder, and whole
 * steps that rename. Lists are built from abstraction nodes made outside any tree and held by an
 * abstractions object, so list cells and nodes are freed separately. Randomised cases compare
 * freshnames and sortbinders with the literal routines by node identity as well as by name.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/rename.h"
#include "engine/scopes.h"
#include "term/termwalk.h"
#include "term/codepage.h"
#include "term/notation.h"
#include "tests/support/literal.h"
#include "tests/support/plainroutines.h"
#include "tests/support/randomterms.h"
#include "tests/support/termtest.h"

namespace {

TEST(renaming, nextnamegivesthesuccessor)
{
    struct Case {
        std::string_view name;
        std::string_view next;
    };
    // clang-format off
    const Case cases[] = {
        {"y", "y1"},        {"y9", "y10"},   {"y007", "y8"},        {"y$A", "y11"},
        {"y 7", "y8"},      {"y  +7", "y8"}, {"x1", "x2"},          {"x01", "x2"},
        {"x-0", "x1"},      {"x -00", "x1"}, {"x0x1F", "x32"},      {"xX10", "x17"},
        {"x0", "x1"},       {" ", " 1"},     {"+", "+1"},           {"ω", "ω1"},
        {"x2147483646", "x2147483647"},      {"x2147483647", "x0"}, {"x$7FFFFFFF", "x0"},
        {"x0002147483647", "x0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names are held in a single-byte code page: cp converts the case's UTF-8 in, and
        // cp1253toutf8 converts the result back.
        std::string name = cp(c.name);
        // The cases show the rule: a trailing number is read and one is added, even with leading
        // zeros, spaces or a sign before it, or in hex after $, 0x or X, so y007 gives y8 and y$A
        // gives y11. A name without a number gets 1 appended, and the successor of 2147483647 is
        // 0.
        nextname(name);
        EXPECT_EQ(cp1253toutf8(name), c.next);
    }
}

TEST(renaming, thesuccessorofthelargestsuffixreadsbackasaname)
{
    std::string name = cp("λx2147483647.x2147483647");
    termptr term = parsedcp(name);
    std::string next = term->name;
    nextname(next);
    // The wrapped successor x0 must differ from the name, keep its first byte, and parse back as
    // the bound name of an abstraction.
    EXPECT_NE(next, term->name);
    EXPECT_EQ(next[0], term->name[0]);
    // The text is built in the code page, with lambdabyte standing for λ, because parsedcp reads
    // code-page text.
    termptr back = parsedcp(std::string(1, lambdabyte) + next + "." + next);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, next);
}

// Abstraction nodes outside any tree, for the list routines.
struct abstractions {
    // Every node made is kept here and freed when the object goes out of scope, after the lists
    // built on the nodes have been disposed; a node may appear in a list more than once.
    std::vector<termrec*> nodes;
    termrec* make(const std::string& name)
    {
        termrec* node = newnode();
        node->isabs = true;
        node->name = name;
        nodes.push_back(node);
        return node;
    }
    ~abstractions()
    {
        for (termrec* node : nodes)
            freenode(node);
    }
};

termlink* linksof(const std::vector<termrec*>& nodes)
{
    termlink* list = nullptr;
    // The list is built back to front so it reads in the vector's order; namesof does the same
    // with names.
    for (std::size_t i = nodes.size(); i-- > 0;)
        list = newlink(nodes[i], list);
    return list;
}

abdvarrec* namesof(const std::vector<std::string>& names)
{
    abdvarrec* list = nullptr;
    for (std::size_t i = names.size(); i-- > 0;)
        list = newnamecell(names[i], list);
    return list;
}

TEST(renaming, sortbindersputsnamesinbyteorder)
{
    abstractions a;
    termrec* y10 = a.make("y10");
    // y10 appears twice as the same node, so the sort must keep a duplicate entry rather than
    // merge it.
    termlink* list = linksof({a.make("y9"), y10, a.make("y"), a.make("y1"), a.make("x"), y10,
                              a.make("y007"), a.make("\xE1")});
    sortbinders(list);
    // The order is by bytes, not by number: y007 < y1 < y10 < y9. The byte 0xE1 sorts after every
    // ASCII name, so bytes are compared as unsigned.
    EXPECT_EQ(joinedcp(list), "x,y,y007,y1,y10,y10,y9,\xE1");
    disposelinks(list);

    termlink* single = linksof({a.make("z")});
    sortbinders(single);
    EXPECT_EQ(joinedcp(single), "z");
    disposelinks(single);
}

TEST(renaming, clashingbindersfollowthefreelist)
{
    abstractions a;
    termrec* y = a.make("y");
    termrec* z = a.make("z");
    termlink* binders = linksof({a.make("x"), y, z});
    abdvarrec* free = namesof({"z", "w", "y", "z"});
    termlink* clash = nullptr;
    // The clash list follows the free list, not the binders: free z,w,y,z gives z,y,z. w is
    // dropped because no binder has that name, x is dropped because it is not free, and z appears
    // once for each free occurrence.
    clashingbinders(binders, free, clash);
    ASSERT_NE(clash, nullptr);
    EXPECT_EQ(joinedcp(clash), "z,y,z");
    EXPECT_EQ(clash->node, z);
    EXPECT_EQ(clash->next->node, y);
    disposelinks(clash);

    // none starts out non-null, so these checks show that an empty binder list or an empty free
    // list writes nullptr instead of leaving the output untouched.
    termlink* none = binders;  // must be written
    clashingbinders(binders, nullptr, none);
    EXPECT_EQ(none, nullptr);
    none = binders;
    clashingbinders(nullptr, free, none);
    EXPECT_EQ(none, nullptr);
    disposelinks(binders);
    disposenames(free);
}

TEST(renaming, aworklisthasonependingentrypercell)
{
    abstractions a;
    termlink* list = linksof({a.make("y"), a.make("y"), a.make("z3")});
    dvarrec2* work = nullptr;
    // Each cell gives one entry, duplicates included, and every entry starts pending, shown as +
    // in the text.
    makeworklist(list, work);
    std::string text;
    for (const dvarrec2* e = work; e != nullptr; e = e->next)
        text += e->name + (e->pending ? "+" : "-") + " ";
    EXPECT_EQ(text, "y+ y+ z3+ ");
    disposeworklist(work);
    disposelinks(list);
}

// The sorted clash list and the new names for the first occurrence of x in the body of the
// redex at the root of text (λ written in UTF-8).
std::string freshnamesfor(std::string_view text)
{
    // text must be a redex whose function is an abstraction, because the argument and the body are
    // read from fixed positions without any check.
    termptr term = parsed(text);
    termrec* argument = term->second;
    termrec* body = term->first->first;
    markscopes(argument, argument);
    abdvarrec* free = nullptr;
    freevars(argument, free);
    markscopes(body, body);
    termrec* occurrence = nullptr;
    // The first variable with the redex's bound name is the occurrence; when there is none,
    // freshnames gets an empty binder list and the result is nil.
    walkterm(body, [&](termrec* node) {
        if (node->isvar && node->name == term->first->name) {
            occurrence = node;
            return walkstep::stop;
        }
        return walkstep::down;
    });
    termlink* clash = nullptr;
    abdvarrec* newnames = nullptr;
    freshnames(occurrence == nullptr ? nullptr : occurrence->binders, free, clash, newnames);
    std::string result = clash == nullptr ? "nil" : joinedcp(clash) + " -> " + joinedcp(newnames);
    if (clash != nullptr)
        disposelinks(clash);
    disposenames(newnames);
    disposenames(free);
    return cp1253toutf8(result);
}

TEST(renaming, freshnamesnumbersthesortedclashlist)
{
    struct Case {
        std::string_view redex;
        std::string_view result;
    };
    // Worked case: for (λx.λy.λy2.x)(y)y2 the sorted clash list y,y2 gives y1 to y; the next
    // candidate, y2, is free in the argument, so y2's entry gets y3. The numbers run on from the
    // previous new name, not from the binder's own suffix, so y,y5 gives y1,y2. A binder listed
    // twice, as in y,y, gets one new name for both entries.
    const Case cases[] = {
        {"(λx.λy.(x)y)y", "y -> y1"},
        {"(λx.λy9.x)y9", "y9 -> y10"},
        {"(λz.λx.λx1.z)(x)x1", "x,x1 -> x2,x3"},
        {"(λx.λy.λy2.x)(y)y2", "y,y2 -> y1,y3"},
        {"(λx.λy.λy5.x)(y)y5", "y,y5 -> y1,y2"},
        {"(λx.λy.λy1.λy2.x)((y)y1)y2", "y,y1,y2 -> y3,y4,y5"},
        {"(λx.λy.λz.((x)y)z)(y)z", "y,z -> y1,z1"},
        {"(λx.λy8.λy9.x)(y8)y9", "y8,y9 -> y10,y11"},
        {"(λx.λy9.λy10.x)(y9)y10", "y10,y9 -> y11,y12"},
        {"(λx.λy.x)(y)y", "y,y -> y1,y1"},
        {"(λx.λy.λy1.x)((y1)y)y1", "y,y1,y1 -> y2,y3,y3"},
        {"(λx.λy007.x)y007", "y007 -> y8"},
        {"(λx.λy$A.x)y$A", "y$A -> y11"},
        {"(λx.λy.y)y", "nil"},  // no occurrence: an empty binder list
        {"(λx.λz.x)y", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redex);
        EXPECT_EQ(freshnamesfor(c.redex), c.result);
    }
}

// Random binder lists (same names repeated on purpose, as earlier renames can leave them)
// and free lists with runs of one name, against the work list stepped entry by entry.
TEST(renaming, freshnamesagreeswiththeliteralworklist)
{
    // clang-format off
    const char* const pool[] = {"y", "y1", "y2", "y3", "y9", "y10", "y11", "y007", "y$A",
                                "y 1", "z",  "z1", "z9", "x",  "x1",  "x2147483647"};
    // clang-format on
    const std::uint32_t poolsize = sizeof pool / sizeof *pool;
    randomterms::generator random(20240611);
    for (int round = 0; round < 20000; ++round) {
        abstractions a;
        std::vector<termrec*> binders;
        const std::uint32_t count = 1 + random.below(6);
        for (std::uint32_t i = 0; i < count; ++i)
            binders.push_back(a.make(pool[random.below(poolsize)]));
        std::vector<std::string> names;
        const std::uint32_t freecount = random.below(12);
        // About a third of the free names copy a binder's name, so clashes are common.
        for (std::uint32_t i = 0; i < freecount; ++i)
            names.push_back(random.below(3) == 0 ? binders[random.below(count)]->name.str()
                                                 : pool[random.below(poolsize)]);
        termlink* list = linksof(binders);
        abdvarrec* free = namesof(names);

        termlink *clash = nullptr, *literalclash = nullptr;
        abdvarrec *newnames = nullptr, *literalnames = nullptr;
        // Clash lists are compared by node, because equal names from different binders would pass
        // a comparison by name.
        freshnames(list, free, clash, newnames);
        literal::freshnames(list, free, literalclash, literalnames);
        std::vector<const termrec*> got, want;
        for (const termlink* c = clash; c != nullptr; c = c->next)
            got.push_back(c->node);
        for (const termlink* c = literalclash; c != nullptr; c = c->next)
            want.push_back(c->node);
        SCOPED_TRACE(joinedcp(list) + " / " + joinedcp(free));
        EXPECT_EQ(got, want);
        EXPECT_EQ(joinedcp(newnames), joinedcp(literalnames));
        if (clash != nullptr)
            disposelinks(clash);
        if (literalclash != nullptr)
            disposelinks(literalclash);
        disposenames(newnames);
        disposenames(literalnames);
        disposelinks(list);
        disposenames(free);
        if (HasFailure())
            break;
    }
}

TEST(renaming, sortbindersagreeswiththebubblesort)
{
    const char* const pool[] = {"y", "y1", "y10", "y9", "y007", "x", "\xE1", "y 1", "z"};
    randomterms::generator random(77);
    for (int round = 0; round < 2000; ++round) {
        abstractions a;
        std::vector<termrec*> nodes;
        const std::uint32_t count = 1 + random.below(9);
        for (std::uint32_t i = 0; i < count; ++i)
            nodes.push_back(a.make(pool[random.below(sizeof pool / sizeof *pool)]));
        termlink* mine = linksof(nodes);
        termlink* theirs = linksof(nodes);
        sortbinders(mine);
        literal::sortbinders(theirs);
        // Comparing nodes rather than names also checks that equal names keep the same relative
        // order as the literal sort gives them.
        for (termlink *m = mine, *t = theirs; m != nullptr; m = m->next, t = t->next)
            EXPECT_EQ(m->node, t->node);
        disposelinks(mine);
        disposelinks(theirs);
    }
}

TEST(renaming, renamebinderrenamesthevariablesthatitbinds)
{
    termptr term = parsed("λy.((y)λy.y)λz.(y)z");
    // The inner λy shadows the outer one, so its y stays; the y under λz is bound by the root and
    // is renamed.
    renamebinder(term.get(), "w");
    EXPECT_EQ(printedutf8(term.get()), "λw.((w)λy.y)λz.(w)z");
    // term->first->first->second is the inner λy.y, and renaming it to its own name leaves the
    // term as it was.
    renamebinder(term->first->first->second, term->first->first->second->name);  // its own name
    EXPECT_EQ(printedutf8(term.get()), "λw.((w)λy.y)λz.(w)z");
}

// One step of each redex, with the names that the numbering gives.
TEST(renaming, renamesthecapturingabstractionsofthebody)
{
    struct Case {
        std::string_view text;
        std::string_view after;
    };
    // Clash lists are sorted by bytes before numbering, so in (λx.λy9.λy10.x)(y9)y10 the entry y10
    // takes y11 and y9 takes y12, which gives λy12.λy11.
    const Case cases[] = {
        {"(λx.λy.(x)y)y", "λy1.(y)y1"},
        {"(λx.λy9.x)y9", "λy10.y9"},
        {"(λf.λx.(f)(f)x)x", "λx1.(x)(x)x1"},
        {"(λz.λx.λx1.z)(x)x1", "λx2.λx3.(x)x1"},
        {"(λx.λy.λy2.x)(y)y2", "λy1.λy3.(y)y2"},
        {"(λx.λy.λy5.x)(y)y5", "λy1.λy2.(y)y5"},
        {"(λx.λy.λy1.λy2.x)((y)y1)y2", "λy3.λy4.λy5.((y)y1)y2"},
        {"(λx.λy.λz.((x)y)z)(y)z", "λy1.λz1.(((y)z)y1)z1"},
        {"(λx.λy8.λy9.x)(y8)y9", "λy10.λy11.(y8)y9"},
        {"(λx.λy9.λy10.x)(y9)y10", "λy12.λy11.(y9)y10"},
        {"(λx.λy.x)(y)y", "λy1.(y)y"},
        {"(λx.λy.(x)x)y", "λy1.(y)y"},
        {"(λx.λy.(x)x)(y)y1", "λy2.((y)y1)(y)y1"},
        {"(λx.λy.λx.(y)x)y", "λy1.λx.(y1)x"},
        {"(λx.λx.x)x", "λx1.x1"},
        {"(λx.λy007.x)y007", "λy8.y007"},
        {"(λx.λy$A.x)y$A", "λy11.y$A"},
        {"(λx.λy.y)y", "λy.y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        termptr term = parsed(c.text);
        EXPECT_EQ(stepprintedutf8(term), c.after);
    }
}

// Where the numbering alone would capture, the mending rule moves the name on.
TEST(renaming, mendswherethenumberingwouldcapture)
{
    struct Case {
        std::string_view text;
        std::string_view after;
        std::string_view why;
    };
    const Case cases[] = {
        {"(λx.λy.x)(y)y1", "λy2.(y)y1", "the new name y1 is a free name of the argument"},
        {"(λx.λy.(y1)x)y", "λy2.(y1)y", "y1 is free in the renamed abstraction's body"},
        {"(λx.λy1.λy.(y1)x)y", "λy1.λy2.(y1)y", "y1 is bound by an enclosing abstraction"},
        {"(λx.λy.λy1.(y)x)y", "λy2.λy1.(y2)y", "an inner λy1 would take the renamed y"},
        {"(λx.λy.λy.x)y", "λy1.λy1.y", "the outer λy, left out of the binder list"},
        {"(λx.λy.(λy.x)y)y", "λy1.(λy1.y)y1", "the outer λy binds a variable too"},
        {"(λx2.λx1.(x2)x1)(x1)x2", "λx3.((x1)x2)x3", "the new name x2 is the bound name and free"},
        {"(λx.λy.λx.(y)x)(y)y1", "λy1.λx.(y1)x", "nothing is substituted below: y1 stands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ": " + std::string(c.why));
        termptr term = parsed(c.text);
        EXPECT_EQ(stepprintedutf8(term), c.after);
    }
}

}  // namespace
