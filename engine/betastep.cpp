#include "engine/betastep.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/names.h"
#include "engine/rename.h"
#include "engine/scopes.h"
#include "engine/termwalk.h"

// A step is the literal sequence (analyse the argument and the body, rename, substitute,
// release, splice) cut down to what can change the result. Renaming renames nothing unless
// some variable of the body named x has, among the body's abstractions above it, one whose
// name is a free name of the argument: only such an abstraction gets into a clash list, and
// the mending rule acts only on abstractions above substituted occurrences, which are
// variables named x. So one walk of the body finds the occurrences that the redex binds and
// the names of the abstractions above any variable named x; only when one of those names
// is free in the argument does the step run the scope analysis and the renaming as they
// stand. The last occurrence takes the argument itself instead of a copy.
//
// The fast path leaves the scope data of the argument and the body as earlier analyses
// left it: nothing reads a binder list or a free flag before markscopes rebuilds it.

namespace {

// Puts replacement where node stood in node's parent (not nil).
void replacenode(termrec* node, termrec* replacement)
{
    termrec* parent = node->parent;
    if (parent->first == node)
        parent->first = replacement;
    else
        parent->second = replacement;
    replacement->parent = parent;
}

// A set of names, each held as a pointer to a name in the tree that must not change while
// the set is in use. A few names are searched in a vector; past that a hash map takes over.
// A table of head bytes answers most searches for names that are not there.
class nameset {
public:
    void clear()
    {
        names.clear();
        index.clear();
        for (std::uint64_t& word : heads)
            word = 0;
    }

    bool empty() const { return names.empty(); }
    std::size_t size() const { return names.size(); }

    // The position of name in the set, or -1.
    int find(const std::string& name) const
    {
        const auto head = static_cast<unsigned char>(name[0]);
        if ((heads[head >> 6] >> (head & 63) & 1) == 0)
            return -1;
        if (!index.empty()) {
            auto it = index.find(name);
            return it == index.end() ? -1 : it->second;
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            if (samename(*names[i], name))
                return static_cast<int>(i);
        return -1;
    }

    void add(const std::string& name)
    {
        if (find(name) >= 0)
            return;
        const auto head = static_cast<unsigned char>(name[0]);
        heads[head >> 6] |= std::uint64_t{1} << (head & 63);
        names.push_back(&name);
        if (names.size() > smallcount) {
            if (index.empty())
                for (std::size_t i = 0; i < names.size(); ++i)
                    index.emplace(*names[i], static_cast<int>(i));
            else
                index.emplace(name, static_cast<int>(names.size() - 1));
        }
    }

private:
    static constexpr std::size_t smallcount = 16;

    std::vector<const std::string*> names;
    std::unordered_map<std::string_view, int> index;  // name -> position, past smallcount names
    std::uint64_t heads[4] = {};                       // head bytes of the names, one bit each
};

// A part of the term still to be walked, with the walk's scope state where it begins.
struct pendingrec {
    termrec* node;
    std::uint32_t open;     // abstractions open above it
    std::uint32_t shadows;  // of those, the ones named x (body) or with a name of the set (argument)
};

// What one walk of a redex's body finds.
struct bodyscanrec {
    std::vector<termrec*> occurrences;   // the variables that the redex binds, in print order
    nameset enclosing;                    // names of the body's abstractions above a variable named x
    std::vector<const termrec*> open;     // the walk's enclosing abstractions, outermost first
    std::vector<int> bound;               // the argument's walk: open abstractions by name of enclosing
    std::vector<pendingrec> pending;      // arguments of applications still to be walked
};

// Scratch space kept from step to step, so that a step allocates nothing of its own once
// the vectors have grown.
bodyscanrec& scratch()
{
    static bodyscanrec scan;
    return scan;
}

// Walks the body of the abstraction once, in print order. An occurrence that the redex
// binds is a variable named x with no abstraction named x above it in the body. The names
// of the abstractions above a variable named x are taken in once each: open[0, taken) are
// in. The walk keeps the arguments still to be visited on a stack rather than climbing
// parent links: in a tree of mixed shape that is about twice as fast.
void scanbody(const termrec* abstraction, bodyscanrec& scan)
{
    scan.occurrences.clear();
    scan.enclosing.clear();
    scan.open.clear();
    scan.pending.clear();
    const std::string& x = abstraction->name;
    std::size_t taken = 0;
    std::uint32_t shadows = 0;  // abstractions named x among the open ones
    termrec* node = abstraction->first;
    for (;;) {
        if (node->isabs) {
            scan.open.push_back(node);
            shadows += samename(node->name, x);
            node = node->first;
            continue;
        }
        if (!node->isvar) {
            scan.pending.push_back({node->second, static_cast<std::uint32_t>(scan.open.size()), shadows});
            node = node->first;
            continue;
        }
        if (samename(node->name, x)) {
            if (shadows == 0)
                scan.occurrences.push_back(node);
            for (; taken < scan.open.size(); ++taken)
                scan.enclosing.add(scan.open[taken]->name);
        }
        if (scan.pending.empty())
            return;
        const pendingrec next = scan.pending.back();
        scan.pending.pop_back();
        node = next.node;
        scan.open.resize(next.open);
        shadows = next.shadows;
        if (taken > next.open)
            taken = next.open;
    }
}

// Whether a name of the set occurs free in the argument (no abstraction of that name above
// it within the argument): only then can an abstraction of the body capture. open holds
// the positions in the set of the open abstractions that bear a name of the set.
bool namefreein(termrec* argument, const nameset& names, bodyscanrec& scan)
{
    if (names.empty())
        return false;
    std::vector<int>& bound = scan.bound;
    bound.assign(names.size(), 0);
    std::vector<const termrec*>& open = scan.open;
    open.clear();
    scan.pending.clear();
    termrec* node = argument;
    for (;;) {
        if (node->isabs) {
            const int i = names.find(node->name);
            if (i >= 0) {
                ++bound[i];
                open.push_back(node);
            }
            node = node->first;
            continue;
        }
        if (!node->isvar) {
            scan.pending.push_back({node->second, static_cast<std::uint32_t>(open.size()), 0});
            node = node->first;
            continue;
        }
        const int i = names.find(node->name);
        if (i >= 0 && bound[i] == 0)
            return true;
        if (scan.pending.empty())
            return false;
        const pendingrec next = scan.pending.back();
        scan.pending.pop_back();
        node = next.node;
        while (open.size() > next.open) {
            --bound[names.find(open.back()->name)];
            open.pop_back();
        }
    }
}

// Scope analysis and renaming of the literal step, for a redex whose argument has a free
// name that an abstraction of the body might capture.
void renameforargument(termrec* abstraction, termrec* argument)
{
    markscopes(argument, argument);
    abdvarrec* free = nullptr;
    freevars(argument, free);
    markscopes(abstraction->first, abstraction->first);
    renamecaptures(abstraction->first, abstraction->name, free);
    disposenames(free);
}

// Contracts the redex whose body scanbody has just walked; spliced := the node that took
// the redex's place.
void contract(termrec*& root, termrec* redex, bodyscanrec& scan, termrec*& spliced)
{
    termrec* abstraction = redex->first;
    termrec* argument = redex->second;
    if (namefreein(argument, scan.enclosing, scan))
        renameforargument(abstraction, argument);

    const std::size_t count = scan.occurrences.size();
    if (count == 0) {
        disposeterm(argument);
    } else {
        for (std::size_t i = 0; i + 1 < count; ++i) {
            termrec* copy = nullptr;
            copyterm(argument, copy);
            replacenode(scan.occurrences[i], copy);
            freenode(scan.occurrences[i]);  // with its binder cells
        }
        replacenode(scan.occurrences[count - 1], argument);
        freenode(scan.occurrences[count - 1]);
    }

    // The body, or what took its place, goes where the redex stood.
    termrec* body = abstraction->first;
    if (redex->parent == nullptr) {
        root = body;
        body->parent = nullptr;
    } else {
        replacenode(redex, body);
    }
    freenode(abstraction);
    freenode(redex);
    spliced = body;
}

// The size after the step, from the number of occurrences: the redex, its abstraction,
// the occurrences and the argument go, and each occurrence brings a copy of the argument.
// One occurrence moves the argument, and the argument is counted only when it is copied
// or dropped.
std::size_t sizeafter(std::size_t termsize, std::size_t occurrences, const termrec* argument)
{
    if (occurrences == 1)
        return termsize > 3 ? termsize - 3 : 0;
    const std::size_t argumentsize = countnodes(argument);
    const std::size_t removed = 2 + argumentsize + occurrences;
    const std::size_t kept = termsize > removed ? termsize - removed : 0;
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    if (occurrences > 0 && argumentsize > (most - kept) / occurrences)
        return most;
    return kept + occurrences * argumentsize;
}

} // namespace

void substitute(termrec* subtree, const std::string& name, const termrec* argument)
{
    const std::string x = name;
    auto replace = [&](termrec*& node) {
        termrec* copy = nullptr;
        copyterm(argument, copy);
        replacenode(node, copy);
        freenode(node);  // with its binder cells
        node = copy;     // the walk goes on from the copy without entering it
    };
    if (subtree->isvar) {
        if (subtree->free && subtree->name == x && subtree->parent != nullptr)
            replace(subtree);
        return;
    }
    walkterm(subtree, [&](termrec*& node) {
        if (!node->isvar)
            return walkstep::down;
        if (node->free && node->name == x)
            replace(node);
        return walkstep::over;
    });
}

void betastep(termrec*& root, termrec* redex)
{
    bodyscanrec& scan = scratch();
    scanbody(redex->first, scan);
    termrec* spliced = nullptr;
    contract(root, redex, scan, spliced);
}

// The body's occurrences of x that the redex binds are those outside every abstraction of
// the body that rebinds x; renaming changes no count, so one walk of the body and one of
// the argument give the size.
std::size_t sizeafterstep(termrec* redex, std::size_t termsize)
{
    const termrec* abstraction = redex->first;
    const std::string& x = abstraction->name;
    std::size_t occurrences = 0;
    walkterm(static_cast<const termrec*>(abstraction->first), [&](const termrec* node) {
        if (node->isvar) {
            occurrences += node->name == x;
            return walkstep::over;
        }
        if (node->isabs && node->name == x)
            return walkstep::over;
        return walkstep::down;
    });
    const std::size_t argumentsize = countnodes(redex->second);
    const std::size_t removed = 2 + argumentsize + occurrences;  // redex, abstraction, argument, occurrences
    const std::size_t kept = termsize > removed ? termsize - removed : 0;
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    if (occurrences > 0 && argumentsize > (most - kept) / occurrences)
        return most;
    return kept + occurrences * argumentsize;
}

bool checkedstep(termrec*& root, termrec* redex, std::size_t& termsize, termrec*& spliced)
{
    bodyscanrec& scan = scratch();
    scanbody(redex->first, scan);
    const std::size_t after = sizeafter(termsize, scan.occurrences.size(), redex->second);
    if (after > termsizelimit)
        return false;
    contract(root, redex, scan, spliced);
    termsize = after;
    return true;
}

bool checkedstep(termrec*& root, termrec* redex, std::size_t& termsize)
{
    termrec* spliced = nullptr;
    return checkedstep(root, redex, termsize, spliced);
}
