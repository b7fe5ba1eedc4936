// The outline of a term: its nodes in print order, each with its depth and its marks, for
// the faces that draw a term as a tree (the tool's --tree, the page's tree view).
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "term/termrec.h"
#include "term/termwalk.h"

// Marks of a node in the outline, as bits.
enum : unsigned {
    outlineredex = 1,        // the application that the next step contracts
    outlineabstraction = 2,  // that redex's abstraction
    outlineargument = 4,     // that redex's argument
    outlinecopy = 8,         // what the last step put in place of an occurrence
    outlinerenamed = 16      // an abstraction whose name the last step changed
};

// The marks of a term, as nodes: the next redex (nil: none) and what the last step put in,
// each list in print order (stepnotesrec's lists).
struct outlinemarksrec {
    const termrec* redex = nullptr;
    std::span<const termrec* const> copies;
    std::span<const termrec* const> renamed;
};

// Calls visit(node, level, own, within) for every node of the tree at root, in print order:
// level is its depth (the root's is 0), own the marks of the node itself, within the marks
// of the marked subtrees that hold it, itself included (a renamed binder marks only its
// own head). Without recursion: the walk climbs parent links, and the marked subtrees
// open around a node are kept on a small stack.
template <class Visit>
void outlineterm(const termrec* root, const outlinemarksrec& marks, Visit&& visit)
{
    const termrec* const abstraction = marks.redex != nullptr ? marks.redex->first.get() : nullptr;
    const termrec* const argument = marks.redex != nullptr ? marks.redex->second.get() : nullptr;
    std::size_t copy = 0;
    std::size_t renamed = 0;
    std::uint32_t level = 0;
    unsigned within = 0;
    // the marked nodes that the walk is below, with the marks open before each
    std::vector<std::pair<const termrec*, unsigned>> open;
    auto enter = [&](const termrec* node) {
        unsigned own = 0;
        if (node == marks.redex)
            own |= outlineredex;
        else if (node == abstraction)
            own |= outlineabstraction;
        else if (node == argument)
            own |= outlineargument;
        if (copy < marks.copies.size() && marks.copies[copy] == node) {
            own |= outlinecopy;
            ++copy;
        }
        if (renamed < marks.renamed.size() && marks.renamed[renamed] == node) {
            own |= outlinerenamed;
            ++renamed;
        }
        const unsigned spread = own & (outlineabstraction | outlineargument | outlinecopy);
        visit(node, level, own, within | own);
        if (node->first != nullptr) {
            if (spread != 0) {
                open.emplace_back(node, within);
                within |= spread;
            }
            ++level;
        }
        return walkstep::down;
    };
    auto leave = [&](const termrec* node) {
        --level;
        if (!open.empty() && open.back().first == node) {
            within = open.back().second;
            open.pop_back();
        }
    };
    walkterm(root, enter, leave);
}
