// The one walk of the engine: a subtree in print order, without recursion.
#pragma once

#include "term/check.h"
#include "term/termrec.h"

// What a walk does after reaching a node.
enum class walkstep {
    down,  // go below the node (an abstraction's body, an application's two parts)
    over,  // leave the node's subtree out
    stop   // end the walk at once
};

// Visits the subtree at top in print order. enter(node) is called on reaching each node and
// says what to do next; leave(node) is called when the walk has finished the subtree of a
// node that it went below. enter may replace a variable node other than top by another
// node in its parent (it updates its argument to the replacement, which is not entered).
// Returns false when enter stopped the walk. The walk climbs parent links instead of
// keeping a stack, so terms of any depth are visited in constant space.
template <class Node, class Enter, class Leave>
bool walkterm(Node* top, Enter&& enter, Leave&& leave)
{
    Node* node = top;
    for (;;) {
        const walkstep step = enter(node);
        if (step == walkstep::stop)
            return false;
        if (step == walkstep::down && node->first != nullptr) {
            node = node->first;
            continue;
        }
        // node is finished: climb while it is a second, or a first with no second
        for (;;) {
            if (node == top)
                return true;
            Node* up = node->parent;
            betacheck(up != nullptr && (up->first == node || up->second == node));
            if (up->first == node && up->second != nullptr) {
                node = up->second;
                break;
            }
            node = up;
            leave(node);
        }
    }
}

// walkterm without a leave step.
template <class Node, class Enter>
bool walkterm(Node* top, Enter&& enter)
{
    return walkterm(top, enter, [](Node*) {});
}

// walkterm from a link held in a node.
template <class Enter, class Leave>
bool walkterm(noderef top, Enter&& enter, Leave&& leave)
{
    return walkterm(top.get(), enter, leave);
}

template <class Enter>
bool walkterm(noderef top, Enter&& enter)
{
    return walkterm(top.get(), enter);
}
