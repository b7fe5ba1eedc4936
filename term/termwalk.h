// The one walk over a tree: a subtree in print order, without recursion.
#pragma once

#include "term/check.h"
#include "term/termrec.h"

// What a walk does after reaching a node.
enum class walkstep {
    down,  // go below the node (an abstraction's body, an application's two parts)
    over,  // leave the node's subtree out
    stop   // end the walk at once
};

namespace walkdetail {

// The walk of walkterm and walkonward. Starting at node, which lies in top's subtree (or, when
// toroot, anywhere in the tree), enter(node) is called on reaching each node and says what to
// do next; between(app) when the walk has finished an application's function part and goes
// on to its argument; leave(node) when it has finished the subtree of a node that it went
// below. The climb goes up parent links while the finished node is a second, or a first with
// no second, and ends at top, or with toroot at the root.
template <bool toroot, class Node, class Enter, class Between, class Leave>
bool walk(Node* top, Node* node, Enter& enter, Between& between, Leave& leave)
{
    for (;;) {
        const walkstep step = enter(node);
        if (step == walkstep::stop)
            return false;
        if (step == walkstep::down && node->first != nullptr) {
            node = node->first;
            continue;
        }
        for (;;) {
            if (!toroot && node == top)
                return true;
            Node* up = node->parent;
            if (toroot && up == nullptr)
                return true;
            betacheck(up != nullptr && (up->first == node || up->second == node));
            if (up->first == node && up->second != nullptr) {
                between(up);
                node = up->second;
                break;
            }
            node = up;
            leave(node);
        }
    }
}

// A step that does nothing.
struct nothing {
    template <class Node>
    void operator()(Node*) const
    {}
};

}  // namespace walkdetail

// Visits the subtree at top in print order. enter(node) is called on reaching each node and
// says what to do next; leave(node) is called when the walk has finished the subtree of a
// node that it went below. enter may replace a variable node other than top by another
// node in its parent (it updates its argument to the replacement, which is not entered).
// Returns false when enter stopped the walk. The walk climbs parent links instead of
// keeping a stack, so terms of any depth are visited in constant space.
template <class Node, class Enter, class Leave>
bool walkterm(Node* top, Enter&& enter, Leave&& leave)
{
    walkdetail::nothing between;
    return walkdetail::walk<false>(top, top, enter, between, leave);
}

// walkterm without a leave step.
template <class Node, class Enter>
bool walkterm(Node* top, Enter&& enter)
{
    walkdetail::nothing leave;
    walkdetail::nothing between;
    return walkdetail::walk<false>(top, top, enter, between, leave);
}

// walkterm with between(app) called when the walk leaves an application's function part for
// its argument (where the notation writes ")").
template <class Node, class Enter, class Between, class Leave>
bool walkterm(Node* top, Enter&& enter, Between&& between, Leave&& leave)
{
    return walkdetail::walk<false>(top, top, enter, between, leave);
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

// The walk of the whole tree that holds start, begun at start: once start's subtree is done,
// the climb goes on where print order goes on, up to the root. Returns false when enter
// stopped the walk.
template <class Node, class Enter, class Between>
bool walkonward(Node* start, Enter&& enter, Between&& between)
{
    walkdetail::nothing leave;
    return walkdetail::walk<true>(static_cast<Node*>(nullptr), start, enter, between, leave);
}
