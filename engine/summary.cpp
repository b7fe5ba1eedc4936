#include "engine/summary.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/names.h"
#include "term/termwalk.h"
#include "term/scratch.h"

namespace {

// While a summary is made, the free names of each subtree are kept by name, so that an
// abstraction can take its own name out of them; past this many a subtree keeps only their
// masks, as it does for a part that was summarised before.
constexpr std::size_t exactfreenames = 8;

// A node whose summary is being made. Its masks gather in the node's own summary as its
// children are done (freenames holding only the free names not known by name until the
// node is done); its subtree's free names known by name lie in the name stack from
// setbegin on: a child's names come after its parent's start, so when the child is done
// they are simply part of the parent's. Twelve bytes: a term nested a million levels deep
// keeps a million frames.
struct framerec {
    noderef node;
    std::uint32_t setbegin;  // a term has fewer nodes than 2^32
    std::uint32_t taken;     // children taken in so far
};

struct summarizerec {
    scratchvector<framerec> frames;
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

}  // namespace

// A walk after the children: each node's masks are its children's, with its own name
// added; an abstraction takes its name out of the free names known by name. The nodes on
// the walk's stack hold masks that are not whole yet: when the walk fails for want of
// memory, they are made nodes without a summary again.
void summarizenew(termrec* top)
{
    summarizerec& work = scratch();
    scratchvector<framerec>& frames = work.frames;
    scratchvector<namefield>& set = work.freeset;
    frames.clear();
    set.clear();
    summaryof(top) = {};
    frames.push_back({top, 0, 0});
    try {
        for (;;) {
            framerec& f = frames.back();
            termrec* node = f.node;
            summaryrec& own = summaryof(node);
            if (node->isvar) {
                own.names = namebit(node->name);
                set.push_back(node->name);
            } else {
                termrec* child = nullptr;
                if (f.taken == 0)
                    child = node->first;
                else if (f.taken == 1 && !node->isabs)
                    child = node->second;
                if (child != nullptr) {
                    ++f.taken;
                    if (summarized(child)) {
                        const summaryrec& s = summaryof(child);
                        own.names |= s.names;
                        own.binders |= s.binders;
                        own.freenames |= s.freenames;
                    } else {
                        summaryof(child) = {};
                        frames.push_back({child, static_cast<std::uint32_t>(set.size()), 0});
                    }
                    continue;
                }
                if (node->isabs) {
                    own.binders |= namebit(node->name);
                    dropnames(set, f.setbegin, node->name);
                } else {
                    dropnames(set, f.setbegin, namefield());
                }
            }
            if (set.size() - f.setbegin > exactfreenames) {
                for (std::size_t i = f.setbegin; i < set.size(); ++i)
                    own.freenames |= namebit(set[i]);
                set.resize(f.setbegin);
            }
            const namemask opaque = own.freenames;  // free names not known by name
            for (std::size_t i = f.setbegin; i < set.size(); ++i)
                own.freenames |= namebit(set[i]);
            if (frames.size() == 1)
                return;
            frames.pop_back();
            summaryrec& parent = summaryof(frames.back().node);
            parent.names |= own.names;
            parent.binders |= own.binders;
            parent.freenames |= opaque;
        }
    } catch (...) {
        for (const framerec& f : frames)
            summaryof(f.node) = {};
        throw;
    }
}

// A walk over a term of nodes nodes keeps at most that many frames, names and arguments.
void sizesummaryscratch(std::size_t nodes)
{
    summarizerec& work = scratch();
    sizescratch(work.frames, nodes);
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
