#include "engine/betastep.h"

#include <limits>

#include "engine/rename.h"
#include "engine/scopes.h"
#include "engine/termwalk.h"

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
    termrec* abstraction = redex->first;
    termrec* argument = redex->second;

    markscopes(argument, argument);
    abdvarrec* free = nullptr;
    freevars(argument, free);
    markscopes(abstraction->first, abstraction->first);
    renamecaptures(abstraction->first, abstraction->name, free);
    disposenames(free);
    substitute(abstraction->first, abstraction->name, argument);
    disposeterm(argument);

    // The body, or the copy that took its place, goes where the redex stood.
    termrec* body = abstraction->first;
    if (redex->parent == nullptr) {
        root = body;
        body->parent = nullptr;
    } else {
        replacenode(redex, body);
    }
    freenode(abstraction);
    freenode(redex);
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

bool checkedstep(termrec*& root, termrec* redex, std::size_t& termsize)
{
    const std::size_t after = sizeafterstep(redex, termsize);
    if (after > termsizelimit)
        return false;
    betastep(root, redex);
    termsize = after;
    return true;
}
