#include "engine/redex.h"

#include "engine/termwalk.h"
#include "term/notation.h"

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

// The walk of findredex with the root as its top, started at node: once node's subtree is
// done, the climb takes the second part of each application whose first part it leaves,
// which is where print order goes on.
void findredexfrom(termrec* node, termrec*& redex, bool& found)
{
    termrec* cur = node;
    for (;;) {
        if (cur->isabs) {
            cur = cur->first;
            continue;
        }
        if (!cur->isvar) {
            if (cur->first->isabs) {
                redex = cur;
                found = true;
                return;
            }
            cur = cur->first;
            continue;
        }
        // cur is finished: climb while it is a second, or a first with no second
        for (;;) {
            termrec* up = cur->parent;
            if (up == nullptr) {
                found = false;
                return;
            }
            if (up->first == cur && up->second != nullptr) {
                cur = up->second;
                break;
            }
            cur = up;
        }
    }
}

// The walk of findredexfrom adding up what printtermutf8 writes for each node it passes.
void findredexcounting(termrec* node, std::size_t at, termrec*& redex, bool& found,
                       std::size_t& redexat)
{
    termrec* cur = node;
    for (;;) {
        if (cur->isabs) {
            at += lambdautf8.size() + nameutf8(cur->name.number()).size() + 1;
            cur = cur->first;
            continue;
        }
        if (!cur->isvar) {
            if (cur->first->isabs) {
                redex = cur;
                redexat = at;
                found = true;
                return;
            }
            at += 1;  // "("
            cur = cur->first;
            continue;
        }
        at += nameutf8(cur->name.number()).size();
        // cur is finished: climb while it is a second, or a first with no second
        for (;;) {
            termrec* up = cur->parent;
            if (up == nullptr) {
                found = false;
                return;
            }
            if (up->first == cur && up->second != nullptr) {
                at += 1;  // ")"
                cur = up->second;
                break;
            }
            cur = up;
        }
    }
}

termrec* resumepoint(termrec* spliced)
{
    termrec* parent = spliced->parent;
    if (parent != nullptr && parent->first == spliced && spliced->isabs)
        return parent;
    return spliced;
}
