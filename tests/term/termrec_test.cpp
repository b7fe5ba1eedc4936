#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "term/namefield.h"
#include "term/notation.h"
#include "term/termrec.h"
#include "tests/support/termtest.h"

namespace {

// Enters count names that no node holds, each text prefix followed by its index.
void enternames(const std::string& prefix, int count)
{
    for (int i = 0; i < count; ++i)
        namefield(prefix + std::to_string(i));
}

// Names that no node holds give their numbers back; the names of live terms keep theirs,
// and their texts; the numbers given back are handed out again before the table grows.
TEST(names, asweepkeepsthenamesthatnodeshold)
{
    termptr kept = parsed("λk12345.(k12345)λl98765432.(o7)λκ.x");
    const std::string before = printedutf8(kept.get());
    const std::uint32_t keep = namefield("k12345").number();
    const std::uint32_t longer = namefield("l98765432").number();
    enternames("gone", 5000);
    ASSERT_TRUE(namesweepdue);
    const std::size_t count = namecount();
    sweepnamesifdue();
    EXPECT_FALSE(namesweepdue);
    EXPECT_EQ(printedutf8(kept.get()), before);
    EXPECT_EQ(namefield("k12345").number(), keep);
    EXPECT_EQ(namefield("l98765432").number(), longer);
    EXPECT_EQ(nameutf8(longer), "l98765432");
    enternames("new", 5000);
    EXPECT_EQ(namecount(), count);
    const namefield again("gone17");  // given back, then entered anew
    EXPECT_EQ(again.str(), "gone17");
    EXPECT_EQ(nameutf8(again.number()), "gone17");
    EXPECT_NE(again.number(), namefield("new17").number());
}

// A few huge names that no node holds make a sweep due on their bytes alone, and it gives
// their bytes back.
TEST(names, hugenamesthatnonodeholdsgoatthenextsweep)
{
    termptr kept = parsed("λx.x");
    sweepnamesifdue();
    const std::size_t bytes = namebytes();
    for (const char c : {'a', 'b', 'c'})
        namefield(std::string(std::size_t{1} << 20, c));
    EXPECT_EQ(namebytes(), bytes + 3 * (std::size_t{1} << 20));
    ASSERT_TRUE(namesweepdue);
    sweepnamesifdue();
    EXPECT_LE(namebytes(), bytes);
    EXPECT_EQ(printedutf8(kept.get()), "λx.x");
}

TEST(termtree, copyofavariablestartsunanalysed)
{
    termptr source = parsedcp("x");
    // Give the source some scope data: the copy must not take it over.
    termrec* binder = newnode();
    binder->isabs = true;
    binder->name = "x";
    source->free = false;
    source->binders = newlink(binder, nullptr);

    termrec* copy = nullptr;
    copyterm(source.get(), copy);
    termptr owner(copy);
    EXPECT_NE(copy, source.get());
    EXPECT_EQ(copy->name, "x");
    EXPECT_TRUE(copy->isvar);
    EXPECT_TRUE(copy->free);
    EXPECT_EQ(copy->binders, nullptr);
    EXPECT_EQ(copy->parent, nullptr);

    source.reset();  // releases the binder cell with the node
    freenode(binder);
}

TEST(termtree, copyofaredexhasitsownlinkednodes)
{
    termptr source = parsedcp(cp("(λx.x)y"));
    termrec* copy = nullptr;
    copyterm(source.get(), copy);
    termptr owner(copy);

    ASSERT_TRUE(checktree(copy));
    EXPECT_EQ(countnodes(copy), 4u);
    EXPECT_TRUE(copy->isapp);
    EXPECT_TRUE(copy->name.empty());
    EXPECT_EQ(copy->first->parent, copy);
    EXPECT_EQ(copy->second->parent, copy);
    EXPECT_EQ(copy->first->first->parent, copy->first);
    for (const termrec* n :
         std::initializer_list<const termrec*>{copy, copy->first, copy->first->first, copy->second})
        for (const termrec* s : std::initializer_list<const termrec*>{
                 source.get(), source->first, source->first->first, source->second})
            EXPECT_NE(n, s);

    // The copy survives the source, names and all.
    source.reset();
    EXPECT_EQ(printedcp(copy), cp("(λx.x)y"));
}

TEST(termtree, copyofasubtreehasnilparent)
{
    termptr source = parsedcp(cp("λz.((a)λb.b)(c)d"));
    termrec* copy = nullptr;
    copyterm(source->first, copy);
    termptr owner(copy);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_TRUE(checktree(copy));
    EXPECT_EQ(printedcp(copy), cp("((a)λb.b)(c)d"));
}

TEST(termtree, disposereleaseseverynode)
{
    const std::size_t before = livenodes();
    termrec* root = nullptr;
    bool ok = false;
    parseterm(cp("((λx.(x)x)λy.y)(a)b"), root, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(livenodes(), before + countnodes(root));
    disposeterm(root);
    EXPECT_EQ(livenodes(), before);
}

TEST(termtree, checktreecatchesbrokeninvariants)
{
    termptr t = parsedcp(cp("(λx.x)y"));
    ASSERT_TRUE(checktree(t.get()));
    termrec* abs = t->first;

    abs->isvar = true;  // two kinds at once
    EXPECT_FALSE(checktree(t.get()));
    abs->isvar = false;

    termrec* saved = abs->parent;
    abs->parent = nullptr;  // parent link not pointing back
    EXPECT_FALSE(checktree(t.get()));
    abs->parent = saved;

    abs->name.clear();  // abstraction without a name
    EXPECT_FALSE(checktree(t.get()));
    abs->name = "x";

    t->name = "a";  // application with a name
    EXPECT_FALSE(checktree(t.get()));
    t->name.clear();
    EXPECT_TRUE(checktree(t.get()));
}

// checksubtree looks at a subtree as it stands in its tree: its root's parent link aside.
TEST(termtree, checksubtreeacceptsalinkedsubtree)
{
    termptr t = parsedcp(cp("(λx.(x)x)y"));
    termrec* abs = t->first;
    EXPECT_FALSE(checktree(abs));
    EXPECT_TRUE(checksubtree(abs));
    abs->first->first->parent = abs;  // a parent link that does not point back
    EXPECT_FALSE(checksubtree(abs));
    abs->first->first->parent = abs->first;
    EXPECT_TRUE(checktree(t.get()));
}

#if defined(BETA_CHECKS)
// The build with the invariant checks stops a walk that climbs a broken parent link.
TEST(termtree, awalkoverabrokenparentlinkstopstheprogram)
{
    termptr t = parsedcp(cp("(λx.(x)x)y"));
    termrec* inner = t->first->first->first;
    termrec* saved = inner->parent;
    inner->parent = t.get();  // points past its application
    EXPECT_DEATH(
        {
            std::string text;
            printterm(t.get(), text);
        },
        "invariant broken");
    EXPECT_DEATH(
        {
            termrec* copy = nullptr;
            copyterm(t.get(), copy);
        },
        "invariant broken");
    inner->parent = saved;
}
#endif

}  // namespace
