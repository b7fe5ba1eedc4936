#include "engine/redex.h"

#include "engine/termwalk.h"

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
