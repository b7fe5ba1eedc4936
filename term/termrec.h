// The term tree: one record for variables, abstractions and applications.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "term/namefield.h"
#include "term/pool.h"

struct termlink;
struct termrec;

// Every node lives in one pool (termrec.cpp), which numbers its records from its start;
// this is where the records begin, set when the pool first makes room.
inline termrec* nodebase = nullptr;

// A link to a node held as the node's number in the pool, 0 for nil: four bytes instead of
// eight. It reads and writes like a pointer.
class noderef {
public:
    noderef() = default;
    noderef(std::nullptr_t) {}
    noderef(termrec* node) : number_(numberof(node)) {}
    noderef& operator=(termrec* node)
    {
        number_ = numberof(node);
        return *this;
    }
    noderef& operator=(std::nullptr_t)
    {
        number_ = 0;
        return *this;
    }

    termrec* get() const;
    operator termrec*() const { return get(); }
    termrec* operator->() const { return get(); }
    std::uint32_t number() const { return number_; }
    // The link to the node of number number (0: nil).
    static noderef numbered(std::uint32_t number)
    {
        noderef link;
        link.number_ = number;
        return link;
    }

    friend bool operator==(noderef a, noderef b) { return a.number_ == b.number_; }
    friend bool operator==(noderef a, std::nullptr_t) { return a.number_ == 0; }
    friend bool operator==(noderef a, const termrec* b) { return a.get() == b; }
    friend bool operator==(noderef a, termrec* b) { return a.get() == b; }

private:
    static std::uint32_t numberof(const termrec* node);

    std::uint32_t number_ = 0;
};

// A set of names as a mask: one bit for each name, several names sharing a bit.
using namemask = std::uint32_t;

// Three name masks of a subtree, which the engine keeps from step to step (engine/summary.h
// gives their meaning and upkeep); all zero, "not known", when the node is made, so every
// node that the parser or copyterm builds starts without them.
struct summaryrec {
    namemask names = 0;      // the variables' names
    namemask binders = 0;    // the abstractions' names
    namemask freenames = 0;  // the free variables' names
};

// One node of a term tree. Exactly one of isvar, isapp, isabs is true. Forty bytes: the
// links are pool numbers, the name a name number, the masks 32 bits each.
struct termrec {
    namefield name;  // variable: its name; abstraction: the name it binds; application: empty
    noderef first;   // abstraction: body; application: function part (owned)
    noderef second;  // application: argument (owned)
    noderef parent;  // back link; nil at the root (owns nothing)
    bool isvar = false;
    bool isapp = false;
    bool isabs = false;
    bool free = true;  // variable only: no enclosing binder of its name in the last analysed region
    summaryrec summary;  // the engine's masks of the subtree
    // variable only: enclosing binders, one per name, outermost first (owned cells)
    termlink* binders = nullptr;
};
static_assert(sizeof(termrec) <= 40);

inline termrec* noderef::get() const
{
    return number_ == 0 ? nullptr : nodebase + number_;
}

inline std::uint32_t noderef::numberof(const termrec* node)
{
    return node == nullptr ? 0 : static_cast<std::uint32_t>(node - nodebase);
}

// The number of a node (not nil) in the pool, as its links hold it.
inline std::uint32_t nodenumber(const termrec* node)
{
    return static_cast<std::uint32_t>(node - nodebase);
}

// List cell referring to a node; owns nothing but itself.
struct termlink {
    termrec* node = nullptr;
    termlink* next = nullptr;
};

// The pools of the nodes and of the list cells (termrec.cpp). They are never destroyed: a
// tree held by a global may be released after every other global is gone. A union does not
// destroy its member; being constant-initialised (BETA_POOLCONSTINIT, term/pool.h), the
// pools are there before any global is constructed, and reaching them costs no test.
template <class Pool>
union poolholder {
    Pool pool;
    constexpr explicit poolholder(std::size_t most) : pool(most) {}
    ~poolholder() {}
};
extern BETA_POOLCONSTINIT poolholder<poolrec<termrec>> nodeholder;
extern BETA_POOLCONSTINIT poolholder<poolrec<termlink>> linkholder;

// Makes one empty node (no kind yet) and counts it as live.
inline termrec* newnode()
{
    termrec* node = nodeholder.pool.make();
    if (nodebase == nullptr) [[unlikely]]
        nodebase = nodeholder.pool.base();  // the pool has just made room for the first time
    return node;
}

// Makes one node equal to source, links, masks and all, and counts it as live: for the
// copying walks, which set the links and the scope data themselves.
inline termrec* newnodefrom(const termrec& source)
{
    return nodeholder.pool.make(source);
}

// Makes one list cell.
inline termlink* newlink(termrec* node, termlink* next)
{
    return linkholder.pool.make(termlink{node, next});
}

// Releases one list cell; the node it refers to stays.
inline void freelink(termlink* cell)
{
    linkholder.pool.release(cell);
}

// Releases one node with its name and its binder cells; its children are not touched.
inline void freenode(termrec* node)
{
    termlink* cell = node->binders;
    while (cell != nullptr) {
        termlink* next = cell->next;
        freelink(cell);
        cell = next;
    }
    nodeholder.pool.release(node);
}

// Makes sure that count more nodes can be made without the pool growing, so that making
// them cannot fail. Throws std::bad_alloc when there is no room.
inline void makenoderoom(std::size_t count)
{
    nodeholder.pool.makeroom(count);
}

// Gives back the numbers of the names that no node holds (keepnames, term/namefield.h),
// after a walk over every node. Without room for the walk's marks, the names stay.
void sweepnames();

// sweepnames, once enough names have been entered since the last sweep to make it worth
// its walk: a long session of new terms, or a reduction that keeps inventing names, holds
// only the names in use. Only where nothing holds a name number outside the nodes:
// between steps.
inline void sweepnamesifdue()
{
    if (namesweepdue) [[unlikely]]
        sweepnames();
}

// Gives the memory of the free nodes and list cells at the end of their pools back to the
// system: after a large term has gone, between steps.
void trimpools();

// Nodes and list cells made and not yet released, for leak checks in tests.
std::size_t livenodes();
std::size_t livelinks();
// The nodes that the pool can hold without growing, live ones included.
std::size_t noderoom();

// Releases node and every node below it, without recursion. The reference to node
// that its parent or the root holder has is left as it is.
void disposeterm(termrec* node);

// copy := a new tree equal to the subtree at source, without recursion; its root has
// nil parent, its variables start unanalysed (free true, no binders).
void copyterm(const termrec* source, termrec*& copy);

// The number of nodes of the subtree at node.
std::size_t countnodes(const termrec* node);

// True when the tree at root keeps every invariant of the term tree: one kind per node,
// the children and names each kind must have, parent links that point back, nil parent at root.
bool checktree(const termrec* root);

// checktree for the subtree at node, whatever node's own parent link is.
bool checksubtree(const termrec* node);

// Owner of a whole tree: releases it with disposeterm.
struct termdeleter {
    void operator()(termrec* node) const
    {
        if (node != nullptr)
            disposeterm(node);
    }
};
using termptr = std::unique_ptr<termrec, termdeleter>;
