#include "engine/alphaequal.h"

#include <cstdint>
#include <vector>

#include "term/check.h"
#include "term/namefield.h"

namespace {

// For each name number, the depth (counted in abstractions, from 1) of the innermost
// abstraction of that name around the place the walk has reached, 0 for none: one table
// for each side. Every entry is 0 between calls, since each abstraction left gives back
// the entry it found; so a call touches only the names of its terms.
struct sidetablerec {
    std::vector<std::uint32_t> depth;
};

sidetablerec lefttable, righttable;

// What entering an abstraction replaced, so that leaving it can put it back.
struct savedrec {
    std::uint32_t leftname;
    std::uint32_t leftdepth;
    std::uint32_t rightname;
    std::uint32_t rightdepth;
};

std::vector<savedrec> saved;

// Room in the table for every name number handed out so far: all that the terms hold.
void makeroom(sidetablerec& table)
{
    if (table.depth.size() < namecount())
        table.depth.resize(namecount(), 0);
}

std::uint32_t& depthof(sidetablerec& table, std::uint32_t name)
{
    betacheck(name < table.depth.size());
    return table.depth[name];
}

// Gives back every entry that the abstractions still open took over.
void unwind()
{
    while (!saved.empty()) {
        const savedrec& s = saved.back();
        lefttable.depth[s.leftname] = s.leftdepth;
        righttable.depth[s.rightname] = s.rightdepth;
        saved.pop_back();
    }
}

}  // namespace

bool alphaequal(const termrec* a, const termrec* b)
{
    betacheck(saved.empty());
    makeroom(lefttable);
    makeroom(righttable);
    const termrec* topa = a;
    for (;;) {
        // a and b stand at the same place of the two trees
        if (a->isvar != b->isvar || a->isabs != b->isabs) {
            unwind();
            return false;
        }
        if (a->isvar) {
            const std::uint32_t da = depthof(lefttable, a->name.number());
            const std::uint32_t db = depthof(righttable, b->name.number());
            // a free variable matches only its own name; a bound one, its binder's depth
            const bool same = (da == 0 && db == 0) ? a->name == b->name : da == db;
            if (!same) {
                unwind();
                return false;
            }
        } else {
            if (a->isabs) {
                const std::uint32_t depth = static_cast<std::uint32_t>(saved.size()) + 1;
                std::uint32_t& la = depthof(lefttable, a->name.number());
                std::uint32_t& lb = depthof(righttable, b->name.number());
                saved.push_back({a->name.number(), la, b->name.number(), lb});
                la = depth;
                lb = depth;
            }
            a = a->first;
            b = b->first;
            continue;
        }
        // a's subtree is done: climb while it is a second or a body, leaving abstractions
        for (;;) {
            if (a == topa) {
                betacheck(saved.empty());
                return true;
            }
            const termrec* upa = a->parent;
            const termrec* upb = b->parent;
            if (upa->isapp && upa->first == a) {
                a = upa->second;
                b = upb->second;
                break;
            }
            a = upa;
            b = upb;
            if (a->isabs) {
                const savedrec& s = saved.back();
                lefttable.depth[s.leftname] = s.leftdepth;
                righttable.depth[s.rightname] = s.rightdepth;
                saved.pop_back();
            }
        }
    }
}
