#include "engine/rename.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "term/integer.h"
#include "term/termwalk.h"

// Capture avoidance. The new names are those of the numbering below wherever they capture
// nothing; the numbering alone does not guarantee that, so the renaming mends it thus.
//
// Words. x is the bound name and F the free names of the argument. An occurrence that the
// substitution replaces is a variable named x whose free flag is set (the redex binds it).
// Renaming an abstraction B from old to C captures when, in B's body with the names as they
// stand at that moment,
//   1. a variable named C is free in the body (no abstraction named C lies between it and
//      B), unless it is an occurrence that the substitution replaces and x is not in F
//      (it is replaced whatever encloses it, and nothing free in the copies is named x); or
//   2. a variable named old that B binds lies below an abstraction named C.
// Either way a variable of the body would change its binder. Mending never adds a check
// against F at the time of a rename: a new name that is in F is either renamed again by a
// later occurrence, as the numbering does by itself, or caught by rule B below.
//
// The rule.
//   A. Each time the visit of renamecaptures renames a clashing abstraction to a name C
//      other than its own, and the rename would capture, C is moved on with nextname until
//      it captures nothing (or comes back to the abstraction's own name, which is kept).
//      Repeated cells of one abstraction in a clash list are renamed once, since they carry
//      the same name.
//   B. After the visit, every abstraction of the body that bears a name of F and encloses
//      an occurrence that the substitution replaces (those that the binder lists left out
//      because an inner abstraction of the same name shadowed them, and those whose new
//      name is in F) is renamed, in print order: C starts at nextname of its own name and
//      moves on with nextname while C is in F or the rename would capture.
// Between them no rename changes what a variable of the body refers to, and no abstraction
// above a substituted occurrence bears a free name of the argument, so no capture is left.
// Neither step acts unless the plain numbering would give a result with a captured
// variable: a capture in the body is never undone by later renames, and B acts only where
// an argument's variable would be captured. Where the numbering is right, its names stand.

namespace {

// Names in byte order: bytes compared as unsigned values (memcmp does), a proper prefix
// before the longer name; so y10 sorts before y9.
int comparenames(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (order != 0)
        return order < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The distinct names of a free-name list with the number of cells of each. A few names are
// searched in a vector; past that a hash map takes over.
class freecount {
public:
    explicit freecount(const abdvarrec* list)
    {
        for (; list != nullptr; list = list->next) {
            if (const std::size_t* cells = find(list->name)) {
                ++*const_cast<std::size_t*>(cells);
                continue;
            }
            names.emplace_back(list->name, 1);
            if (!index.empty() || names.size() > smallcount) {
                if (index.empty())
                    for (std::size_t i = 0; i < names.size(); ++i)
                        index.emplace(names[i].first, i);
                else
                    index.emplace(names.back().first, names.size() - 1);
            }
        }
    }

    bool empty() const { return names.empty(); }

    std::size_t count(std::string_view name) const
    {
        const std::size_t* cells = find(name);
        return cells == nullptr ? 0 : *cells;
    }

private:
    static constexpr std::size_t smallcount = 16;

    const std::size_t* find(std::string_view name) const
    {
        if (!index.empty()) {
            auto it = index.find(name);
            return it == index.end() ? nullptr : &names[it->second].second;
        }
        for (auto& entry : names)
            if (entry.first == name)
                return &entry.second;
        return nullptr;
    }

    std::vector<std::pair<std::string_view, std::size_t>> names;  // views into the list's cells
    std::unordered_map<std::string_view, std::size_t> index;      // name -> position in names
};

// One clashing abstraction with the number of clash cells that stand for it and its new name.
struct clashgroup {
    termrec* abstraction;
    std::size_t cells;
    std::string newname;
};

// The sorted clash list of one occurrence, one group per abstraction. A clash list holds,
// for each name of F, the first binder bearing it; sorted, equal names stand together and
// belong to one abstraction, so the list is each clashing binder in name order, repeated
// as often as its name occurs in F.
void findclashes(termlink* binders, const freecount& free, std::vector<clashgroup>& groups)
{
    groups.clear();
    for (termlink* cell = binders; cell != nullptr; cell = cell->next) {
        const std::string& name = cell->node->name;
        const std::size_t cells = free.count(name);
        if (cells == 0)
            continue;
        const bool taken = std::any_of(groups.begin(), groups.end(), [&](const clashgroup& g) {
            return g.abstraction->name == name;
        });
        if (!taken)
            groups.push_back({cell->node, cells, {}});
    }
    std::sort(groups.begin(), groups.end(), [](const clashgroup& a, const clashgroup& b) {
        return comparenames(a.abstraction->name, b.abstraction->name) < 0;
    });
}

// An entry of numbergroups' work list.
struct workentry {
    std::string name;
    std::size_t copies;  // pending copies; 0 for a name handed out
    std::size_t group;
};

// Steps candidate through the work list from entry i on, as freshnames does: returns the
// entry before which it stops (work.size() at the end), after passed of that entry's copies.
std::size_t stepcandidate(const std::vector<workentry>& work, std::size_t i, std::string& candidate,
                          std::size_t& passed)
{
    std::size_t at = i;
    for (; at < work.size(); ++at) {
        const std::size_t copies = std::max<std::size_t>(work[at].copies, 1);
        passed = 0;
        while (passed < copies) {
            const int order = comparenames(work[at].name, candidate);
            if (order < 0) {
                passed = copies;
            } else if (order == 0) {
                nextname(candidate);
                ++passed;
            } else {
                return at;
            }
        }
    }
    return at;
}

// Enters the name handed out where stepcandidate stopped, splitting a run it stopped inside;
// i moves with the entry it stands for.
void insertname(std::vector<workentry>& work, std::size_t at, std::size_t passed,
                const std::string& candidate, std::size_t& i)
{
    if (at < work.size() && passed > 0) {
        workentry rest = work[at];
        rest.copies -= passed;
        work[at].copies = passed;
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(rest));
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(at) + 1, workentry{candidate, 0, 0});
    } else {
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(at), workentry{candidate, 0, 0});
        if (at == i)
            ++i;  // the new entry went in before this one
    }
}

// The numbering of freshnames over a work list whose pending entries are runs: one entry
// stands for copies consecutive pending entries of the same name. A stepping that meets a
// run compares each copy in turn; once a copy sorts before the candidate, so do the others,
// and the candidate moves only on an equal name, so a run costs a few comparisons however
// long it is. An insertion inside a run splits it. Gives each group its new name.
void numbergroups(std::vector<clashgroup>& groups)
{
    std::vector<workentry> work;
    work.reserve(3 * groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        work.push_back({groups[g].abstraction->name, groups[g].cells, g});

    bool haveprevious = false;
    std::string previousname, previousnew;
    for (std::size_t i = 0; i < work.size(); ++i) {
        if (work[i].copies == 0)
            continue;
        const std::string name = work[i].name;
        const std::size_t group = work[i].group;
        if (haveprevious && name == previousname) {
            groups[group].newname = previousnew;
            continue;
        }
        std::string candidate = name;
        if (haveprevious && name[0] == previousname[0]) {
            candidate = previousnew;
            nextname(candidate);
        }
        std::size_t passed = 0;
        const std::size_t at = stepcandidate(work, i, candidate, passed);
        insertname(work, at, passed, candidate, i);
        groups[group].newname = candidate;
        previousname = name;
        previousnew = std::move(candidate);
        haveprevious = true;
    }
}

// The journal of the renames of one renamecaptures call; empty between calls.
std::vector<std::pair<termrec*, namefield>>& renamejournal()
{
    static std::vector<std::pair<termrec*, namefield>> journal;
    return journal;
}

// The renames of one renamecaptures call, with the mending rule described at the top.
class renamer {
public:
    renamer(termrec* subtree, const std::string& x, const freecount& names)
        : body(subtree), boundname(x), free(names), boundisfree(names.count(x) > 0)
    {}

    // Rule A: the rename of a clashing abstraction to the name that the numbering gave.
    void rename(termrec* abstraction, std::string newname)
    {
        while (newname != abstraction->name && captures(abstraction, newname))
            nextname(newname);
        if (newname == abstraction->name)
            return;
        apply(abstraction, newname);
        if (free.count(newname) > 0)
            candidates.push_back(abstraction);
    }

    // Notes an abstraction that the visit reaches bearing a name of F.
    void reached(termrec* abstraction)
    {
        if (free.count(abstraction->name) > 0)
            candidates.push_back(abstraction);
    }

    // Rule B: the abstractions still bearing a name of F above a substituted occurrence.
    void renameouter()
    {
        // Only an abstraction that bore a name of F when the visit reached it, or was given
        // one, can bear one now; when none does, there is nothing to do.
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const termrec* a) { return free.count(a->name) > 0; }))
            return;
        // One walk keeps the enclosing abstractions with a name of F that are not yet
        // marked; a substituted occurrence marks them all.
        std::vector<std::pair<termrec*, std::size_t>> open, marked;  // with print position
        std::size_t position = 0;
        walkterm(
            body,
            [&](termrec* node) {
                if (node->isabs) {
                    ++position;
                    if (free.count(node->name) > 0)
                        open.emplace_back(node, position);
                    return walkstep::down;
                }
                if (node->isvar) {
                    if (node->free && node->name == boundname) {
                        marked.insert(marked.end(), open.begin(), open.end());
                        open.clear();
                    }
                    return walkstep::over;
                }
                return walkstep::down;
            },
            [&](termrec* node) {
                if (!open.empty() && open.back().first == node)
                    open.pop_back();
            });
        std::sort(marked.begin(), marked.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& entry : marked) {
            termrec* abstraction = entry.first;
            std::string newname = abstraction->name;
            do
                nextname(newname);
            while (free.count(newname) > 0 || captures(abstraction, newname));
            apply(abstraction, newname);
        }
    }

private:
    // Whether renaming the abstraction to newname (not its own name) captures (rules 1, 2).
    // When it does not, bound holds the variables that the abstraction binds.
    bool captures(const termrec* abstraction, const std::string& newname)
    {
        // From the second check on, the names that variables bear decide what to look for,
        // so that many renames in a row do not each walk a body where nothing is bound or
        // free under the names in question.
        if (++checks > 1)
            countvariables();
        const std::string& old = abstraction->name;
        bool seekfree = true;  // rule 1 at all
        bound.clear();
        if (counted) {
            seekfree = variablesnamed(newname) > 0;
            if (!seekfree && variablesnamed(old) == 0)
                return false;  // nothing to capture, and the abstraction binds nothing
        }
        std::size_t undernew = 0, underold = 0;
        bool captured = false;
        walkterm(
            abstraction->first.get(),
            [&](termrec* node) {
                if (node->isvar) {
                    if (seekfree && undernew == 0 && node->name == newname &&
                        !(node->free && node->name == boundname && !boundisfree))
                        captured = true;
                    else if (underold == 0 && node->name == old) {
                        captured = undernew > 0;
                        bound.push_back(node);
                    }
                    return captured ? walkstep::stop : walkstep::over;
                }
                if (node->isabs) {
                    const bool isnew = node->name == newname, isold = node->name == old;
                    // Below an abstraction named newname no variable is free for rule 1;
                    // below one named old, the abstraction binds nothing for rule 2.
                    if ((!seekfree || undernew + isnew > 0) && underold + isold > 0)
                        return walkstep::over;
                    undernew += isnew;
                    underold += isold;
                }
                return walkstep::down;
            },
            [&](termrec* node) {
                if (node->isabs) {
                    undernew -= node->name == newname;
                    underold -= node->name == old;
                }
            });
        return captured;
    }

    // Renames the abstraction and the variables that the last check found it binds. Each
    // node's old name goes into the journal first, so that undo can put it back, also when
    // giving the new name runs out of memory.
    void apply(termrec* abstraction, const std::string& newname)
    {
        const std::size_t renamed = bound.size() + 1;
        if (journal.capacity() - journal.size() < renamed)
            journal.reserve(std::max(journal.size() + renamed, 2 * journal.capacity()));
        for (termrec* variable : bound)
            give(variable, newname);
        if (counted && !bound.empty()) {
            variablecount[abstraction->name] -= bound.size();
            variablecount[newname] += bound.size();
        }
        give(abstraction, newname);
    }

public:
    // Gives every renamed node its name from before the first rename, newest rename first.
    void undo()
    {
        for (std::size_t i = journal.size(); i-- > 0;)
            journal[i].first->name = journal[i].second;
        journal.clear();
    }

private:
    // Gives node the name, its old name kept in the journal, for which room is there.
    void give(termrec* node, const std::string& name)
    {
        journal.emplace_back(node, node->name);
        node->name = name;
    }

    std::size_t variablesnamed(const std::string& name) const
    {
        auto it = variablecount.find(name);
        return it == variablecount.end() ? 0 : it->second;
    }

    // The current names of the body's variables with their numbers.
    void countvariables()
    {
        if (counted)
            return;
        counted = true;
        walkterm(static_cast<const termrec*>(body), [&](const termrec* node) {
            if (!node->isvar)
                return walkstep::down;
            ++variablecount[node->name];
            return walkstep::over;
        });
    }

    termrec* body;
    const std::string& boundname;
    const freecount& free;
    const bool boundisfree;
    std::vector<termrec*> bound;       // the variables that the last checked abstraction binds
    std::vector<termrec*> candidates;  // abstractions that bore a name of F at some time
    // Each renamed node with its name before, newest last; the room is kept from call to call.
    std::vector<std::pair<termrec*, namefield>>& journal = renamejournal();
    std::size_t checks = 0;
    bool counted = false;
    std::unordered_map<std::string, std::size_t> variablecount;
};

// The walk of renamecaptures with its renames.
void renameall(termrec* subtree, const std::string& x, const freecount& names, renamer& renames,
               std::vector<clashgroup>& groups)
{
    walkterm(subtree, [&](termrec* node) {
        if (node->isabs)
            renames.reached(node);
        if (!node->isvar)
            return walkstep::down;
        // Tested under the name that the node bears now, which a rename of this very
        // call may have given it.
        if (node->name == x) {
            findclashes(node->binders, names, groups);
            if (!groups.empty()) {
                numbergroups(groups);
                for (clashgroup& g : groups)
                    renames.rename(g.abstraction, std::move(g.newname));
            }
        }
        return walkstep::over;
    });
    renames.renameouter();
}

}  // namespace

void renamecaptures(termrec* subtree, const std::string& bound, const abdvarrec* free)
{
    const freecount names(free);
    if (names.empty())
        return;
    // A copy: bound may be the name of a node that a rename of this call changes.
    const std::string x = bound;  // NOLINT(performance-unnecessary-copy-initialization)
    renamer renames(subtree, x, names);
    std::vector<clashgroup> groups;
    try {
        renameall(subtree, x, names, renames, groups);
    } catch (...) {
        renames.undo();  // the body as it was
        throw;
    }
    renamejournal().clear();
}

void freshnames(termlink* binders, const abdvarrec* free, termlink*& clash, abdvarrec*& newnames)
{
    const freecount names(free);
    std::vector<clashgroup> groups;
    findclashes(binders, names, groups);
    numbergroups(groups);
    termlink* clashhead = nullptr;
    termlink** clashtail = &clashhead;
    abdvarrec* namehead = nullptr;
    abdvarrec** nametail = &namehead;
    for (const clashgroup& g : groups)
        for (std::size_t k = 0; k < g.cells; ++k) {
            *clashtail = newlink(g.abstraction, nullptr);
            clashtail = &(*clashtail)->next;
            *nametail = newnamecell(g.newname, nullptr);
            nametail = &(*nametail)->next;
        }
    clash = clashhead;
    newnames = namehead;
}

// The suffix is read by the notation's integer rule. Past the largest suffix,
// 2147483647, the numbering starts again at 0: the head byte followed by "0" keeps the
// head byte, differs from the name passed in and reads back as a name. A suffix that the
// rule refuses (never one of a parsed term) counts as 0.
void nextname(std::string& name)
{
    if (name.size() <= 1) {
        name += '1';
        return;
    }
    std::int32_t value = 0;
    if (!readinteger(std::string_view(name).substr(1), value) || value < 0)
        value = 0;
    name.resize(1);
    if (value == std::numeric_limits<std::int32_t>::max())
        name += '0';
    else
        name += std::to_string(value + 1);
}
