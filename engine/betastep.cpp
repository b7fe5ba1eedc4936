#include "engine/betastep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/names.h"
#include "engine/rename.h"
#include "engine/scopes.h"
#include "engine/summary.h"
#include "term/check.h"
#include "term/scratch.h"
#include "term/termwalk.h"

// A step is the literal sequence (analyse the argument and the body, rename, substitute,
// release, splice) cut down to what can change the result.
//
// Renaming renames nothing unless some variable of the body named x lies below an
// abstraction of the body whose name is a free name of the argument: only such an
// abstraction gets into a clash list, and the mending rule acts only on abstractions above
// substituted occurrences, which are variables named x. So the step walks the body for the
// occurrences that the redex binds and for such a variable; only when it finds one does it
// run the scope analysis and the renaming as they stand. The last occurrence takes the
// argument itself instead of a copy.
//
// The walks go only where the name masks kept beside the nodes (summary.h) say that what
// they look for may be: the body's walk only into parts where x may be free, or where a
// variable named x may lie below an abstraction whose name may be free in the argument;
// the argument's walk for its free names, needed only when the masks leave a capture
// possible, only into parts where such a name may be free.
//
// The fast path leaves the scope data of the argument and the body as earlier analyses
// left it: nothing reads a binder list or a free flag before markscopes rebuilds it.

namespace {

// Puts replacement where node stood in node's parent (not nil).
void replacenode(termrec* node, termrec* replacement)
{
    termrec* parent = node->parent;
    if (parent->first == node)
        parent->first = replacement;
    else
        parent->second = replacement;
    replacement->parent = parent;
}

// A set of names by their numbers: a flag per name number answers a search at once, and
// the list of the names in the set clears the flags again.
class nameset {
public:
    void clear()
    {
        for (const std::uint32_t number : numbers)
            present[number] = 0;
        numbers.clear();
    }

    bool empty() const { return numbers.empty(); }

    bool has(namefield name) const
    {
        return name.number() < present.size() && present[name.number()] != 0;
    }

    void add(namefield name)
    {
        if (has(name))
            return;
        if (name.number() >= present.size())
            present.resize(namecount(), 0);
        present[name.number()] = 1;
        numbers.push_back(name.number());
    }

private:
    std::vector<std::uint32_t> numbers;
    std::vector<unsigned char> present;  // by name number
};

// A part of the term still to be walked, with the walk's scope state where it begins.
struct pendingrec {
    noderef node;
    std::uint32_t open;     // abstractions open above it
    std::uint32_t shadows;  // of those, the ones named x
    bool holds;             // an occurrence may lie below it
    namemask binding;       // of those, the names of the ones named by a free name of the argument
};

// What the walks of one step find, and their scratch space.
struct stepscanrec {
    bool exact = false;                  // freenames holds the argument's free names
    nameset freenames;                   // when exact: the argument's free names
    namemask freemask = 0;               // the argument's free names (all of them, maybe more)
    scratchvector<noderef> occurrences;  // the variables that the redex binds, in print order
    scratchvector<noderef> above;        // nodes of the body that an occurrence may lie below
    // a variable named x lies below an abstraction named by a free name
    bool captures = false;
    namemask capturemask = 0;     // the names of such abstractions
    scratchvector<noderef> open;  // the walk's enclosing abstractions, outermost first
    // the argument's walk: open abstractions by the bit of their name
    std::array<std::uint32_t, std::numeric_limits<namemask>::digits> openbits{};
    scratchvector<pendingrec> pending;  // arguments of applications still to be walked
    scratchvector<noderef> releasing;   // disposecounted: subtrees still to release
    // renameandnote: the body's abstractions with their names before renaming
    std::vector<std::pair<const termrec*, namefield>> named;
};

// Scratch space kept from step to step, so that a step allocates nothing of its own once
// the vectors have room for the term.
stepscanrec& scratch()
{
    static stepscanrec scan;
    return scan;
}

// Room for the walks of a step on a term of nodes nodes (a bound for each list and stack),
// made before a step on a term larger than the room, for twice its size, so that no walk
// moves its vectors. Only the address space is taken: memory comes as far as the walks go.
// Where even the address space is short, the walks make room as they go.
void sizescratch(stepscanrec& scan, std::size_t termsize)
{
    if (scan.occurrences.capacity() >= termsize)
        return;
    const std::size_t nodes = std::max<std::size_t>(2 * termsize, 4096);
    try {
        sizescratch(scan.occurrences, nodes);
        sizescratch(scan.above, nodes);
        sizescratch(scan.open, nodes);
        sizescratch(scan.pending, nodes);
        sizescratch(scan.releasing, nodes);
        sizesummaryscratch(nodes);
    } catch (const std::bad_alloc&) {
        // the walks make room as they go, and fail there when there is none
    }
}

// Whether an abstraction of the argument's walk that is still open binds name: the bit
// counts answer most cases, the open abstractions themselves the rest.
bool boundinwalk(const stepscanrec& scan, namefield name, namemask bit)
{
    if (scan.openbits[bitindex(bit)] == 0)
        return false;
    for (std::size_t i = scan.open.size(); i-- > 0;)
        if (samename(scan.open[i]->name, name))
            return true;
    return false;
}

// freenames := the free names of the argument whose masks are among within, by a walk that
// leaves out the parts where none can be; freemask := their masks.
// The walk keeps the arguments still to be visited on a stack rather than climbing parent
// links: in a tree of mixed shape that is about twice as fast.
void findfreenames(termrec* argument, namemask within, stepscanrec& scan)
{
    scan.exact = true;
    scan.freenames.clear();
    scan.freemask = 0;
    summarize(argument);
    if ((summaryof(argument).freenames & within) == 0)
        return;
    scan.open.clear();
    scan.openbits.fill(0);
    scan.pending.clear();
    termrec* node = argument;
    for (;;) {
        if (node->isvar) {
            const namemask bit = namebit(node->name);
            if ((bit & within) != 0 && !boundinwalk(scan, node->name, bit)) {
                scan.freenames.add(node->name);
                scan.freemask |= bit;
            }
        } else {
            if (node->isabs) {
                scan.open.push_back(node);
                ++scan.openbits[bitindex(namebit(node->name))];
            } else {
                termrec* second = node->second;
                summarize(second);
                if ((summaryof(second).freenames & within) != 0)
                    scan.pending.push_back(
                        {second, static_cast<std::uint32_t>(scan.open.size()), 0, false, 0});
            }
            termrec* first = node->first;
            summarize(first);
            if ((summaryof(first).freenames & within) != 0) {
                node = first;
                continue;
            }
        }
        if (scan.pending.empty())
            return;
        const pendingrec next = scan.pending.back();
        scan.pending.pop_back();
        node = next.node;
        while (scan.open.size() > next.open) {
            --scan.openbits[bitindex(namebit(scan.open.back()->name))];
            scan.open.pop_back();
        }
    }
}

// Walks the body of the abstraction in print order. An occurrence that the redex binds is
// a variable named x with no abstraction named x above it in the body; every node above one
// has the mask of x among its free names, so the walk goes where that mask is. It goes as
// well where a variable named x may lie below an abstraction named by a free name of the
// argument: where the mask of x is among the names and such an abstraction is open or may
// be below. Without the argument's free names by name (exact false) an abstraction counts
// as named by one when the mask of its name is among freemask: a capture found then is
// only possible, and capturemask gathers the masks of all the abstractions that made one
// possible, for the caller to find those free names and walk again.
//
// The walk goes down first parts and keeps the second parts it wants in scan.pending, each
// with the scope where it begins. It lives for one walk, on the stack; run is inlined into
// scanbody, so that the scope state stays in registers (called, it costs 2 % more
// instructions on the workloads).
class bodyscan {
public:
    bodyscan(const termrec* abstraction, stepscanrec& found)
        : scan(found), x(abstraction->name), xbit(namebit(x)), freemask(found.freemask),
          seekcapture(freemask != 0), start(abstraction->first.number())
    {
        scan.occurrences.clear();
        scan.above.clear();
        scan.captures = false;
        scan.capturemask = 0;
        scan.pending.clear();
    }

    [[gnu::always_inline]] void run()
    {
        termrec* node = base + start;
        bool holds = false;
        if (!wanted(node, holds))
            return;
        for (;;) {
            if (node->isvar) {
                visitvariable(node);
            } else {
                if (holds)
                    scan.above.push_back(noderef::numbered(nodenumber(node)));
                if (node->isabs)
                    open(node);
                else
                    putoff(node);
                termrec* first = base + node->first.number();
                if (wanted(first, holds)) {
                    node = first;
                    continue;
                }
            }
            if (!resume(node, holds))
                return;
        }
    }

private:
    // Whether the walk goes into node, given the scope above it; holdsoccurrence := an
    // occurrence may lie below it. Once a capture is certain the walk looks for occurrences
    // alone.
    bool wanted(termrec* node, bool& holdsoccurrence) const
    {
        summarize(node);
        const summaryrec& s = summaryof(node);
        holdsoccurrence = shadows == 0 && (s.freenames & xbit) != 0;
        if (holdsoccurrence)
            return true;
        return seekcapture && !(scan.exact && scan.captures) && (s.names & xbit) != 0 &&
               (binding != 0 || (s.binders & freemask) != 0);
    }

    // A variable named x is an occurrence where no abstraction named x is open, and a
    // capture where an abstraction named by a free name is.
    void visitvariable(const termrec* node)
    {
        if (!samename(node->name, x))
            return;
        if (shadows == 0)
            scan.occurrences.push_back(noderef::numbered(nodenumber(node)));
        if (binding != 0) {
            scan.captures = true;
            scan.capturemask |= binding;
        }
    }

    // The abstraction opens: it shadows x, or it binds a name that the argument may bring.
    void open(const termrec* abstraction)
    {
        shadows += samename(abstraction->name, x);
        const namemask bit = seekcapture ? namebit(abstraction->name) : 0;
        if ((bit & freemask) != 0 && (!scan.exact || scan.freenames.has(abstraction->name)))
            binding |= bit;
    }

    // The application's argument, when wanted, is walked after its function part.
    void putoff(const termrec* application)
    {
        termrec* second = base + application->second.number();
        bool holdssecond = false;
        if (wanted(second, holdssecond))
            scan.pending.push_back({application->second, 0, shadows, holdssecond, binding});
    }

    // node := the part put off last, with the scope where it begins; false when none is left.
    bool resume(termrec*& node, bool& holds)
    {
        if (scan.pending.empty())
            return false;
        const pendingrec& next = scan.pending.back();
        node = base + next.node.number();
        shadows = next.shadows;
        binding = next.binding;
        holds = next.holds;
        scan.pending.pop_back();
        return true;
    }

    stepscanrec& scan;
    termrec* const base = nodebase;  // links are followed by number: nothing moves a node here
    const namefield x;
    const namemask xbit;
    const namemask freemask;
    const bool seekcapture;
    const std::uint32_t start;  // the body's number
    std::uint32_t shadows = 0;  // open abstractions named x
    namemask binding = 0;       // names of the open abstractions named by a free name
};

void scanbody(const termrec* abstraction, stepscanrec& scan)
{
    bodyscan(abstraction, scan).run();
}

// The walks of a step, before anything changes: the body's walk with the masks of the
// argument's free names, and only where it finds a capture possible, the argument's walk
// for the free names with the masks that made it possible and the body's walk again with
// them. The argument's free names are often many nodes away, and mostly not needed.
void scanredex(termrec* redex, stepscanrec& scan)
{
    termrec* argument = redex->second;
    summarize(argument);
    scan.exact = false;
    scan.freemask = summaryof(argument).freenames;
    scanbody(redex->first, scan);
    if (!scan.captures)
        return;
    findfreenames(argument, scan.capturemask, scan);
    if (scan.freenames.empty())
        scan.captures = false;  // none of those names is free: the first walk found everything else
    else
        scanbody(redex->first, scan);
}

// disposeterm that counts the nodes it releases. A node goes as soon as its children are
// taken: with the subtrees still to release on a stack rather than found again by climbing
// parent links, no node is read after it has gone.
std::size_t disposecounted(termrec* top, stepscanrec& scan)
{
    scratchvector<noderef>& releasing = scan.releasing;
    releasing.clear();
    termrec* const base = nodebase;
    std::size_t count = 0;
    termrec* node = top;
    for (;;) {
        const std::uint32_t first = node->first.number();
        const std::uint32_t second = node->second.number();
        freenode(node);
        ++count;
        if (second != 0) {
            try {
                releasing.push_back(noderef::numbered(second));
            } catch (const std::bad_alloc&) {
                // No room to put it off: released now, by climbing instead of a stack.
                count += countnodes(base + second);
                disposeterm(base + second);
            }
        }
        if (first != 0) {
            node = base + first;
            continue;
        }
        if (releasing.empty())
            return count;
        node = base + releasing.back().number();
        releasing.pop_back();
    }
}

// Scope analysis and renaming of the literal step, for a redex whose argument has a free
// name that an abstraction of the body might capture.
void renameforargument(termrec* abstraction, termrec* argument)
{
    markscopes(argument, argument);
    abdvarrec* free = nullptr;
    freevars(argument, free);
    try {
        markscopes(abstraction->first, abstraction->first);
        renamecaptures(abstraction->first, abstraction->name, free);
    } catch (...) {
        disposenames(free);
        throw;
    }
    disposenames(free);
}

// The first copy of the argument, for a step that makes count copies of it, and room in
// the pool for the others; nodes := the argument's number of nodes. Copying the same tree
// again takes the same number of nodes and the same scratch space, so with this room the
// other copies cannot fail: they are made one at a time as the occurrences are replaced,
// each occurrence's node free again before the next copy is made, instead of all beside
// the occurrences. When an allocation fails nothing is left.
termrec* firstcopy(const termrec* argument, std::size_t count, std::size_t& nodes)
{
    termrec* copy = copysummarized(argument, nodes);
    if (count > 1) {
        try {
            // Each further copy comes after one more occurrence has been freed: it takes
            // one node less than its size of new room.
            if (nodes - 1 > std::numeric_limits<std::size_t>::max() / (count - 1))
                throw std::bad_alloc();
            makenoderoom((count - 1) * (nodes - 1));
        } catch (...) {
            disposeterm(copy);
            throw;
        }
    }
    return copy;
}

// The summaries of the body and of every node above it dropped, to be made again when a
// step needs them: what is left when making them anew runs out of memory.
void forgetupwards(termrec* body)
{
    forgetsummaries(body);
    for (termrec* up = body->parent; up != nullptr; up = up->parent)
        summaryof(up) = {};
}

// The masks of the body's nodes above an occurrence, after the substitution: made again
// from their children's, the lowest first, so that the bound name's mask goes where no
// variable of that name is left. An abstraction cannot take its own name's mask out of its
// body's free names, since another free name may share it; but its free names can only
// have been what they were, less the bound name, plus the argument's: the two together
// bound them.
void updateabove(stepscanrec& scan, namemask argumentfree)
{
    for (std::size_t i = scan.above.size(); i-- > 0;) {
        termrec* node = scan.above[i];
        summaryrec& s = summaryof(node);
        const summaryrec& first = summaryof(node->first);
        if (node->isabs) {
            s.names = first.names;
            s.binders = first.binders | namebit(node->name);
            s.freenames = first.freenames & (s.freenames | argumentfree);
        } else {
            const summaryrec& second = summaryof(node->second);
            s.names = first.names | second.names;
            s.binders = first.binders | second.binders;
            s.freenames = first.freenames | second.freenames;
        }
    }
}

// The masks after a step that renamed: the body's names may have changed anywhere, so its
// summaries are made afresh, and the nodes above it take in its masks of names, up to one
// that holds them all already: the masks of names of a node hold those of the nodes below
// it (summary.h). The free names above stay true: the step lost free variables at most.
void resummarize(termrec* body)
{
    forgetsummaries(body);
    summarize(body);
    const summaryrec& made = summaryof(body);
    for (termrec* up = body->parent; up != nullptr; up = up->parent) {
        summaryrec& s = summaryof(up);
        if (s.names == 0)
            continue;  // no summary, none to keep true
        if ((s.names & made.names) == made.names && (s.binders & made.binders) == made.binders)
            break;
        s.names |= made.names;
        s.binders |= made.binders;
    }
}

// renameforargument that also notes, in print order, the abstractions whose names it
// changed: the body's abstractions are listed with their names before, and compared after.
// Renaming walks the body several times over, so one more walk costs it little. The room
// for the notes is made first: once the names have changed, nothing may fail.
void renameandnote(termrec* abstraction, termrec* argument, stepscanrec& scan, stepnotesrec& notes)
{
    scan.named.clear();
    walkterm(static_cast<const termrec*>(abstraction->first), [&](const termrec* node) {
        if (node->isabs)
            scan.named.emplace_back(node, node->name);
        return node->isvar ? walkstep::over : walkstep::down;
    });
    notes.renamed.reserve(scan.named.size());
    notes.renamedfrom.reserve(scan.named.size());
    renameforargument(abstraction, argument);
    for (const auto& [node, name] : scan.named)
        if (node->name != name) {
            notes.renamed.push_back(node);
            notes.renamedfrom.push_back(name);
        }
}

// Puts the argument in place of each occurrence: copy (made by firstcopy) and copies made
// in the room it made for all but the last, which takes the argument itself.
void substitute(termrec* argument, termrec* copy, const stepscanrec& scan, stepnotesrec* notes)
{
    const std::size_t count = scan.occurrences.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (i > 0) {
            std::size_t again = 0;
            copy = copysummarized(argument, again);  // room made by firstcopy
        }
        replacenode(scan.occurrences[i], copy);
        freenode(scan.occurrences[i]);  // with its binder cells
        if (notes != nullptr)
            notes->copies.push_back(copy);
    }
    replacenode(scan.occurrences[count - 1], argument);
    freenode(scan.occurrences[count - 1]);
    if (notes != nullptr)
        notes->copies.push_back(argument);
}

// The body, or what took its place, goes where the redex stood; the redex and its
// abstraction are released. Returns the body.
termrec* splicebody(termrec*& root, termrec* redex)
{
    termrec* abstraction = redex->first;
    termrec* body = abstraction->first;
    if (redex->parent == nullptr) {
        root = body;
        body->parent = nullptr;
    } else {
        replacenode(redex, body);
    }
    freenode(abstraction);
    freenode(redex);
    return body;
}

// Contracts the redex whose argument and body scanredex has just walked; spliced := the
// node that took the redex's place. Returns the number of nodes of the argument when it was
// copied or dropped, 0 when it was moved. With notes, notes what the step put in.
//
// All that can run out of memory comes before the tree changes: the room for the notes, the
// first copy of the argument with room for the others, then the renaming, which
// renamecaptures undoes when it fails. When either throws, the tree is as it was and nothing
// made is left; what follows allocates nothing that it needs.
std::size_t contract(termrec*& root, termrec* redex, stepscanrec& scan, termrec*& spliced,
                     stepnotesrec* notes)
{
    termrec* abstraction = redex->first;
    termrec* argument = redex->second;
    if (notes != nullptr) {
        notes->copies.clear();
        notes->renamed.clear();
        notes->renamedfrom.clear();
        if (!notes->copiesalways && !scan.captures)
            notes = nullptr;  // nothing to note
        else
            notes->copies.reserve(scan.occurrences.size());
    }
    const std::size_t count = scan.occurrences.size();
    std::size_t nodes = 0;
    termrec* copy = nullptr;
    if (count > 1)
        copy = firstcopy(argument, count - 1, nodes);  // renaming does not touch the argument
    if (scan.captures) {
        try {
            if (notes != nullptr)
                renameandnote(abstraction, argument, scan, *notes);
            else
                renameforargument(abstraction, argument);
        } catch (...) {
            if (copy != nullptr)
                disposeterm(copy);
            throw;
        }
    }

    const summaryrec brought = summaryof(argument);  // made by scanredex
    if (count == 0)
        nodes = disposecounted(argument, scan);
    else
        substitute(argument, copy, scan, notes);
    if (!scan.captures && count > 0)
        updateabove(scan, brought.freenames);
    termrec* body = splicebody(root, redex);
    if (scan.captures) {
        try {
            resummarize(body);
        } catch (const std::bad_alloc&) {
            forgetupwards(body);  // the step is made; only what speeds up the next is lost
        }
    }
    spliced = body;
    return nodes;
}

// The size after the step, from the number of occurrences and the argument's: the redex,
// its abstraction, the occurrences and the argument go, and each occurrence brings a copy
// of the argument.
std::size_t sizeafter(std::size_t termsize, std::size_t occurrences, std::size_t argumentsize)
{
    const std::size_t removed = 2 + argumentsize + occurrences;
    const std::size_t kept = termsize > removed ? termsize - removed : 0;
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    if (occurrences > 0 && argumentsize > (most - kept) / occurrences)
        return most;
    return kept + occurrences * argumentsize;
}

// The tree where a step put what took the redex's place: in the sanitizer build, the
// spliced part keeps every invariant of the tree and is linked in where the redex was.
void checkspliced(const termrec* root, const termrec* spliced)
{
    betacheck(checksubtree(spliced));
    betacheck(spliced->parent == nullptr
                  ? spliced == root
                  : spliced->parent->first == spliced || spliced->parent->second == spliced);
}

}  // namespace

// The limit stops growth: a step is refused only when its result is larger than both the
// limit and the term it starts from, so a term at or above the limit can still shrink.
// The argument is counted beforehand only where the size could pass the limit. One
// occurrence moves it: the size falls by 3. None drops it, and the size falls by more. With
// k occurrences the term can grow at most to k times its size (the argument is smaller than
// the term), so below that the copies count it.
bool checkedstep(termrec*& root, termrec* redex, std::size_t& termsize, termrec*& spliced,
                 stepnotesrec* notes)
{
    stepscanrec& scan = scratch();
    sizescratch(scan, termsize);
    scanredex(redex, scan);
    const std::size_t occurrences = scan.occurrences.size();
    if (occurrences <= 1 || termsize <= termsizelimit / occurrences) {
        const std::size_t argumentsize = contract(root, redex, scan, spliced, notes);
        termsize = sizeafter(termsize, occurrences, argumentsize);
        checkspliced(root, spliced);
        return true;
    }
    const std::size_t after = sizeafter(termsize, occurrences, countnodes(redex->second));
    if (after > termsizelimit && after > termsize)
        return false;
    contract(root, redex, scan, spliced, notes);
    termsize = after;
    checkspliced(root, spliced);
    return true;
}

bool checkedstep(termrec*& root, termrec* redex, std::size_t& termsize)
{
    termrec* spliced = nullptr;
    return checkedstep(root, redex, termsize, spliced);
}

void releasestepscratch()
{
    scratch() = stepscanrec();
    releasesummaryscratch();
}

bool laststepmayrename()
{
    return scratch().captures;
}

std::size_t laststepoccurrences()
{
    return scratch().occurrences.size();
}
