#include "engine/redex.h"

#include "term/notation.h"
#include "term/termwalk.h"

// The walk goes in print order and ends at the first application whose function part is
// an abstraction; such an application's parts are not searched, so it is the outermost.
void findredex(termrec* node, termrec*& redex, bool& found)
{
    termrec* hit = nullptr;
    walkterm(node, [&hit](termrec* n) {
        if (n->isvar)
            return walkstep::over;
        if (n->isabs)
            return walkstep::down;
        if (n->first->isabs) {
            hit = n;
            return walkstep::stop;
        }
        return walkstep::down;
    });
    found = hit != nullptr;
    if (found)
        redex = hit;
}

// The walk of findredex over the whole tree, started at node: once node's subtree is done,
// it goes on where print order goes on.
void findredexfrom(termrec* node, termrec*& redex, bool& found)
{
    termrec* hit = nullptr;
    walkonward(
        node,
        [&hit](termrec* n) {
            if (n->isvar || n->isabs)
                return walkstep::down;
            if (n->first->isabs) {
                hit = n;
                return walkstep::stop;
            }
            return walkstep::down;
        },
        [](termrec*) {});
    found = hit != nullptr;
    if (found)
        redex = hit;
}

// The walk of findredexfrom adding up what printtermutf8 writes for each node it passes.
void findredexcounting(termrec* node, std::size_t at, termrec*& redex, bool& found,
                       std::size_t& redexat)
{
    termrec* hit = nullptr;
    walkonward(
        node,
        [&](termrec* n) {
            if (n->isabs) {
                at += lambdautf8.size() + nameutf8(n->name.number()).size() + 1;
                return walkstep::down;
            }
            if (n->isvar) {
                at += nameutf8(n->name.number()).size();
                return walkstep::down;
            }
            if (n->first->isabs) {
                hit = n;
                return walkstep::stop;
            }
            at += 1;  // "("
            return walkstep::down;
        },
        [&at](termrec*) { at += 1; });  // ")"
    found = hit != nullptr;
    if (found) {
        redex = hit;
        redexat = at;
    }
}

termrec* resumepoint(termrec* spliced)
{
    termrec* parent = spliced->parent;
    if (parent != nullptr && parent->first == spliced && spliced->isabs)
        return parent;
    return spliced;
}
