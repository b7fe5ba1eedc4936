/*
 * Converts termrec trees into dbterm trees and reduces them without names: a bound variable holds
 * the number of abstractions between it and its binder, while a free one keeps its name. fromterm
 * builds through build with a scope of binder names. step finds the leftmost-outermost redex with
 * findredex and rewrites it in place with shift and substitute. equal compares two trees node by
 * node, and show prints a tree with L. for an abstraction and quoted free names.
 */
#include "tests/support/debruijn.h"

#include <utility>
#include <vector>

namespace debruijn {

namespace {

dbptr make(dbterm::kind what)
{
    auto t = std::make_unique<dbterm>();
    t->what = what;
    return t;
}

dbptr build(const termrec* node, std::vector<const std::string*>& scope)
{
    if (node->isvar) {
        // Scans from the innermost binder outward, so the nearest abstraction of that name wins;
        // in λx.λy.x the scope is x, y and x gets index 1.
        for (std::size_t i = scope.size(); i-- > 0;)
            if (*scope[i] == node->name) {
                dbptr t = make(dbterm::kind::bound);
                t->index = static_cast<int>(scope.size() - 1 - i);
                return t;
            }
        dbptr t = make(dbterm::kind::free);
        t->name = node->name;
        return t;
    }
    if (node->isabs) {
        dbptr t = make(dbterm::kind::abs);
        // Pushed before the body and popped after it, so the scope holds just the binders that
        // enclose the node being built.
        scope.push_back(&node->name.str());
        t->first = build(node->first, scope);
        scope.pop_back();
        return t;
    }
    dbptr t = make(dbterm::kind::app);
    t->first = build(node->first, scope);
    t->second = build(node->second, scope);
    return t;
}

dbptr clone(const dbterm* t)
{
    dbptr c = make(t->what);
    c->index = t->index;
    c->name = t->name;
    if (t->first)
        c->first = clone(t->first.get());
    if (t->second)
        c->second = clone(t->second.get());
    return c;
}

// Adds by to every index that reaches at least cutoff.
void shift(dbterm* t, int by, int cutoff)
{
    switch (t->what) {
    case dbterm::kind::bound:
        if (t->index >= cutoff)
            t->index += by;
        break;
    case dbterm::kind::free:
        break;
    case dbterm::kind::abs:
        // Below an abstraction the same outer binder has an index one larger, so the cutoff rises
        // and indices bound inside are left alone.
        shift(t->first.get(), by, cutoff + 1);
        break;
    case dbterm::kind::app:
        shift(t->first.get(), by, cutoff);
        shift(t->second.get(), by, cutoff);
        break;
    }
}

// Replaces index j (counted at t) by s, shifted by the abstractions passed.
void substitute(dbptr& t, int j, const dbterm* s, int depth)
{
    switch (t->what) {
    case dbterm::kind::bound:
        if (t->index == j) {
            // The copy is raised by the number of abstractions passed, so its indices that point
            // outside it still reach the same binders.
            t = clone(s);
            shift(t.get(), depth, 0);
        }
        break;
    case dbterm::kind::free:
        break;
    case dbterm::kind::abs:
        substitute(t->first, j + 1, s, depth + 1);
        break;
    case dbterm::kind::app:
        substitute(t->first, j, s, depth);
        substitute(t->second, j, s, depth);
        break;
    }
}

dbptr* findredex(dbptr& t)
{
    if (t->what == dbterm::kind::abs)
        return findredex(t->first);
    if (t->what != dbterm::kind::app)
        return nullptr;
    // Returns the owning pointer rather than the node, so step can overwrite the redex inside its
    // parent.
    if (t->first->what == dbterm::kind::abs)
        return &t;
    if (dbptr* r = findredex(t->first))
        return r;
    return findredex(t->second);
}

}  // namespace

dbptr fromterm(const termrec* node)
{
    std::vector<const std::string*> scope;
    return build(node, scope);
}

bool equal(const dbterm* a, const dbterm* b)
{
    if (a->what != b->what)
        return false;
    switch (a->what) {
    case dbterm::kind::bound:
        return a->index == b->index;
    case dbterm::kind::free:
        return a->name == b->name;
    case dbterm::kind::abs:
        return equal(a->first.get(), b->first.get());
    case dbterm::kind::app:
        return equal(a->first.get(), b->first.get()) && equal(a->second.get(), b->second.get());
    }
    return false;
}

// (λ.M)N -> M with index 0 replaced by N and the indices above it lowered by one.
bool step(dbptr& term)
{
    dbptr* r = findredex(term);
    if (r == nullptr)
        return false;
    dbptr body = std::move((*r)->first->first);
    dbptr argument = std::move((*r)->second);
    // The argument is raised first because the lowering at the end also reaches the copies put
    // into the body. Example: in λ.(λ.1)0 the argument 0 becomes 1, the body 1 does not match
    // index 0, and lowering gives λ.0, as λy.(λx.y)y -> λy.y.
    shift(argument.get(), 1, 0);
    substitute(body, 0, argument.get(), 0);
    shift(body.get(), -1, 0);
    *r = std::move(body);
    return true;
}

std::string show(const dbterm* t)
{
    switch (t->what) {
    case dbterm::kind::bound:
        return std::to_string(t->index);
    case dbterm::kind::free:
        return "'" + t->name + "'";
    case dbterm::kind::abs:
        return "L." + show(t->first.get());
    case dbterm::kind::app:
        return "(" + show(t->first.get()) + ")" + show(t->second.get());
    }
    return {};
}

}  // namespace debruijn
