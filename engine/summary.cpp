#include "engine/summary.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/names.h"
#include "term/scratch.h"
#include "term/termwalk.h"

namespace {

// While a summary is made, the free names of each subtree are kept by name, so that an
// abstraction can take its own name out of them; past this many a subtree keeps only their
// masks, as it does for a part that was summarised before.
constexpr std::size_t exactfreenames = 8;

// The nodes whose summaries are being made lie on the path from the walk's top to its
// node, linked by their parents. Each one's masks gather in its own summary as its
// children are done (freenames holding only the free names not known by name until the
// node is done); its subtree's free names known by name lie in the name stack from where
// it was when the walk entered the node: a child's names come after its parent's start,
// so when the child is done they are simply part of the parent's. Those starts are the
// walk's only stack, four bytes a level: a term nested a million levels deep keeps four
// megabytes.
struct summarizerec {
    scratchvector<std::uint32_t> setbegins;  // by level of the path: its name stack's start
    scratchvector<namefield> freeset;
    // copysummarized: arguments still to copy
    scratchvector<std::pair<const termrec*, termrec*>> pending;
};

summarizerec& scratch()
{
    static summarizerec work;
    return work;
}

// Takes out of freeset[begin, end) every name equal to name (name empty: only repeats).
void dropnames(scratchvector<namefield>& set, std::size_t begin, namefield name)
{
    std::size_t kept = begin;
    for (std::size_t i = begin; i < set.size(); ++i) {
        const namefield n = set[i];
        bool drop = n == name;
        for (std::size_t j = begin; j < kept && !drop; ++j)
            drop = set[j] == n;
        if (!drop)
            set[kept++] = n;
    }
    set.resize(kept);
}

// The child of node that the walk takes in next, taken children in so far; nil when none
// is left.
termrec* nextchild(const termrec* node, int taken)
{
    if (taken == 0)
        return node->first;
    if (taken == 1 && !node->isabs)
        return node->second;
    return nullptr;
}

// Takes child's masks into own, its parent's summary: those of a child summarized before,
// or those of a variable, summarized where it stands. False when child is neither, and the
// walk must go down into it.
bool takeinchild(summaryrec& own, termrec* child, scratchvector<namefield>& set)
{
    if (summarized(child)) {
        const summaryrec& s = summaryof(child);
        own.names |= s.names;
        own.binders |= s.binders;
        own.freenames |= s.freenames;
        return true;
    }
    if (child->isvar) {
        // done where it stands: its name, free, joins the parent's
        const namemask bit = namebit(child->name);
        set.push_back(child->name);
        summaryof(child) = {bit, 0, bit};
        own.names |= bit;
        return true;
    }
    return false;
}

// Completes own, node's summary, once its children are in: its own name, and its free
// names from the names stacked since setbegin, which an abstraction takes its name out of.
// Past exactfreenames the names go into the mask alone and leave the stack. Gives the free
// names that own knew only as a mask before, which the parent takes in as a mask.
namemask completesummary(const termrec* node, summaryrec& own, scratchvector<namefield>& set,
                         std::size_t setbegin)
{
    if (node->isvar) {
        own.names = namebit(node->name);
        set.push_back(node->name);
    } else {
        if (node->isabs)
            own.binders |= namebit(node->name);
        dropnames(set, setbegin, node->isabs ? node->name : namefield());
    }
    if (set.size() - setbegin > exactfreenames) {
        for (std::size_t i = setbegin; i < set.size(); ++i)
            own.freenames |= namebit(set[i]);
        set.resize(setbegin);
    }
    const namemask opaque = own.freenames;  // free names not known by name
    for (std::size_t i = setbegin; i < set.size(); ++i)
        own.freenames |= namebit(set[i]);
    return opaque;
}

}  // namespace

// A walk after the children: each node's masks are its children's, with its own name
// added; an abstraction takes its name out of the free names known by name. The walk
// climbs by the parent links, and the child it comes from tells which child is next. The
// nodes on the path hold masks that are not whole yet: when the walk fails for want of
// memory, they are made nodes without a summary again.
void summarizenew(termrec* top)
{
    summarizerec& work = scratch();
    scratchvector<std::uint32_t>& setbegins = work.setbegins;
    scratchvector<namefield>& set = work.freeset;
    setbegins.clear();
    set.clear();
    summaryof(top) = {};
    termrec* node = top;
    int taken = 0;  // children of node taken in so far
    try {
        setbegins.push_back(0);
        for (;;) {
            summaryrec& own = summaryof(node);
            termrec* child = node->isvar ? nullptr : nextchild(node, taken);
            if (child != nullptr) {
                ++taken;
                if (!takeinchild(own, child, set)) {
                    summaryof(child) = {};
                    setbegins.push_back(static_cast<std::uint32_t>(set.size()));
                    node = child;
                    taken = 0;
                }
                continue;
            }
            const namemask opaque = completesummary(node, own, set, setbegins.back());
            if (node == top)
                return;
            setbegins.pop_back();
            termrec* parent = node->parent;
            taken = node == parent->first ? 1 : 2;
            summaryrec& up = summaryof(parent);
            up.names |= own.names;
            up.binders |= own.binders;
            up.freenames |= opaque;
            node = parent;
        }
    } catch (...) {
        for (termrec* n = node; n != top; n = n->parent)
            summaryof(n) = {};
        summaryof(top) = {};
        throw;
    }
}

// A walk over a term of nodes nodes keeps at most that many set starts, names and arguments.
void sizesummaryscratch(std::size_t nodes)
{
    summarizerec& work = scratch();
    sizescratch(work.setbegins, nodes);
    sizescratch(work.freeset, nodes);
    sizescratch(work.pending, nodes);
}

void releasesummaryscratch()
{
    scratch() = summarizerec();
}

void forgetsummaries(termrec* node)
{
    walkterm(node, [](termrec* n) {
        summaryof(n) = {};
        return walkstep::down;
    });
}

namespace {

// A new node like source, in the way copyterm fills one: variables unanalysed; children
// are linked by the caller. The summary comes along with the rest of the record.
termrec* copynode(const termrec* source, noderef parent)
{
    termrec* node = newnodefrom(*source);
    node->first = nullptr;
    node->second = nullptr;
    node->parent = parent;
    node->free = true;
    node->binders = nullptr;
    return node;
}

// Copies below the node to, the copy of from made already: down the function parts and
// bodies, the arguments kept on a stack with the copy of their parent, so that the nodes
// are made in print order. Each is linked in as it is made. The links are followed and
// made by number: the pool's records do not move while a copy is made.
void copybelow(const termrec* from, termrec* to,
               scratchvector<std::pair<const termrec*, termrec*>>& pending, std::size_t& count)
{
    const termrec* const base = nodebase;
    for (;;) {
        const std::uint32_t first = from->first.number();
        if (first != 0) {
            const std::uint32_t second = from->second.number();
            if (second != 0)
                pending.emplace_back(base + second, to);
            from = base + first;
            termrec* child = copynode(from, noderef::numbered(nodenumber(to)));
            to->first = noderef::numbered(nodenumber(child));
            to = child;
            ++count;
            continue;
        }
        if (pending.empty())
            return;
        const auto [next, parent] = pending.back();
        pending.pop_back();
        termrec* child = copynode(next, noderef::numbered(nodenumber(parent)));
        parent->second = noderef::numbered(nodenumber(child));
        ++count;
        from = next;
        to = child;
    }
}

}  // namespace

// When an allocation fails, the part made is released.
termrec* copysummarized(const termrec* source, std::size_t& nodes)
{
    scratchvector<std::pair<const termrec*, termrec*>>& pending = scratch().pending;
    pending.clear();
    std::size_t count = 1;
    termrec* root = copynode(source, nullptr);
    try {
        copybelow(source, root, pending, count);
    } catch (...) {
        disposeterm(root);
        throw;
    }
    nodes = count;
    return root;
}
