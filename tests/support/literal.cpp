/*
 * Carries out a beta step on termrec trees by plain recursive walks, using the list and name
 * helpers of engine/rename.h. betastep first marks variable scopes in the argument and in the body
 * (markscopes) and gathers the argument's free names (freevars). It then renames the body's
 * binders that would capture those names (renamecaptures), taking new names from freshnames and,
 * with mend, testing each against the capture rule in rules. Finally it replaces the free
 * occurrences of the bound name by copies of the argument and splices the body into the redex's
 * place. The free flag and binders list that markscopes writes on each variable are shared state
 * that the rename and substitute walks read, so marking must come first; renamecount counts each
 * rename that changed a name.
 */
#include "tests/support/literal.h"

#include <cstddef>
#include <vector>

#include "engine/rename.h"

namespace literal {

namespace {

// Unsigned byte order, a proper prefix first.
bool sortsbefore(const std::string& a, const std::string& b)
{
    // Bytes compare as unsigned, so a byte above 127 sorts after every ASCII letter; when the
    // shorter name is a prefix of the longer, the shorter sorts first, so x comes before x1.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

void markvariable(termrec* v, termrec* stop)
{
    // The old list is dropped first, so a second marking of the same variable starts afresh.
    if (v->binders != nullptr)
        disposelinks(v->binders);
    v->binders = nullptr;
    v->free = true;
    // A subtree that is only this variable has no abstraction to record.
    if (v == stop)
        return;
    // The walk goes up to and including stop, which must be v or an ancestor of v; abstractions
    // above stop are not seen, so free means free within the subtree rooted at stop.
    for (termrec* w = v->parent;; w = w->parent) {
        if (w->isabs) {
            if (w->name == v->name)
                v->free = false;
            // Of several enclosing abstractions with one name, only the first met on the way up,
            // the innermost, is recorded.
            bool listed = false;
            for (termlink* c = v->binders; c != nullptr; c = c->next)
                if (c->node->name == w->name)
                    listed = true;
            if (!listed)
                v->binders = newlink(w, v->binders);
        }
        if (w == stop)
            break;
    }
}

void visitmark(termrec* node, termrec* stop)
{
    if (node->isabs)
        visitmark(node->first, stop);
    else if (node->isapp) {
        visitmark(node->first, stop);
        visitmark(node->second, stop);
    } else
        markvariable(node, stop);
}

// cursor always points at an empty cell at the end of the list; each free variable, left to right
// and with repeats, fills that cell and hangs a new empty one after it, and given records that at
// least one was filled.
void visitfree(termrec* node, abdvarrec*& cursor, bool& given)
{
    if (node->isapp) {
        visitfree(node->first, cursor, given);
        visitfree(node->second, cursor, given);
    } else if (node->isabs) {
        visitfree(node->first, cursor, given);
    } else if (node->free) {
        cursor->name = node->name;
        cursor->next = newnamecell("", nullptr);
        cursor = cursor->next;
        given = true;
    }
}

void renamebody(termrec* node, const std::string& old, const std::string& newname)
{
    if (node->isvar) {
        if (node->name == old)
            node->name = newname;
    } else if (node->isabs) {
        // An inner abstraction that binds old again shadows it, so its body is left unchanged.
        if (node->name != old)
            renamebody(node->first, old, newname);
    } else {
        renamebody(node->first, old, newname);
        renamebody(node->second, old, newname);
    }
}

bool infree(const abdvarrec* free, const std::string& name)
{
    for (; free != nullptr; free = free->next)
        if (free->name == name)
            return true;
    return false;
}

// The capture rule, as in rename.cpp, by a plain walk of the whole body.
struct rules {
    const std::string& bound;
    const abdvarrec* free;

    bool capturesbelow(const termrec* node, const std::string& old, const std::string& newname,
                       int undernew, int underold) const
    {
        if (node->isvar) {
            // replaced holds for an occurrence that is free and named bound while bound is not
            // among the argument's free names; a newname match there does not count as a capture.
            const bool replaced = node->free && node->name == bound && !infree(free, bound);
            // An occurrence of newname under no inner λnewname would be bound by the renamed
            // abstraction.
            if (node->name == newname && undernew == 0 && !replaced)
                return true;
            // An occurrence of old that the renamed abstraction binds, lying under an inner
            // λnewname, would be caught by that inner abstraction; renaming y to y1 in
            // λy.λy1.(y)y1 meets y with undernew 1 and underold 0.
            return node->name == old && underold == 0 && undernew > 0;
        }
        if (node->isabs)
            return capturesbelow(node->first, old, newname, undernew + (node->name == newname),
                                 underold + (node->name == old));
        return capturesbelow(node->first, old, newname, undernew, underold) ||
               capturesbelow(node->second, old, newname, undernew, underold);
    }

    bool captures(const termrec* abstraction, const std::string& newname) const
    {
        return capturesbelow(abstraction->first, abstraction->name, newname, 0, 0);
    }

    bool enclosesreplaced(const termrec* node) const
    {
        // Reads the free flags that markscopes set.
        if (node->isvar)
            return node->free && node->name == bound;
        if (node->isabs)
            return enclosesreplaced(node->first);
        return enclosesreplaced(node->first) || enclosesreplaced(node->second);
    }

    void abstractions(termrec* node, std::vector<termrec*>& list) const
    {
        if (node->isabs) {
            list.push_back(node);
            abstractions(node->first, list);
        } else if (node->isapp) {
            abstractions(node->first, list);
            abstractions(node->second, list);
        }
    }
};

struct visitrec {
    const std::string& bound;
    const abdvarrec* free;
    bool mend;
    rules rule{bound, free};

    void visit(termrec* node)
    {
        if (node->isabs) {
            visit(node->first);
        } else if (node->isapp) {
            visit(node->first);
            visit(node->second);
        } else if (node->name == bound) {
            termlink* clash = nullptr;
            abdvarrec* newnames = nullptr;
            literal::freshnames(node->binders, free, clash, newnames);
            const termrec* previous = nullptr;
            abdvarrec* n = newnames;
            for (termlink* c = clash; c != nullptr; c = c->next, n = n->next) {
                // Without mend each clashing binder takes the offered name as it stands.
                if (!mend) {
                    literal::renamebinder(c->node, n->name);
                    continue;
                }
                // A binder listed twice in a row is renamed only once.
                if (c->node == previous)
                    continue;
                previous = c->node;
                std::string newname = n->name;
                // The offered name advances while it would cause a capture, but a name equal to
                // the binder's current one ends the search at once.
                while (newname != c->node->name && rule.captures(c->node, newname))
                    nextname(newname);
                literal::renamebinder(c->node, newname);
            }
            // clash and newnames belong to this variable alone and are released before the next
            // one.
            if (clash != nullptr)
                disposelinks(clash);
            disposenames(newnames);
        }
    }

    void renameouter(termrec* subtree)
    {
        std::vector<termrec*> all;
        rule.abstractions(subtree, all);
        std::vector<termrec*> marked;
        // All abstractions are chosen before the first rename, so the renames in the loop cannot
        // change the choice; an abstraction is chosen when its name is free in the argument and it
        // holds an occurrence that the substitution replaces.
        for (termrec* a : all)
            if (infree(free, a->name) && rule.enclosesreplaced(a))
                marked.push_back(a);
        for (termrec* a : marked) {
            std::string newname = a->name;
            // The name advances at least once, then keeps advancing while it is free in the
            // argument or would capture.
            do
                nextname(newname);
            while (infree(free, newname) || rule.captures(a, newname));
            literal::renamebinder(a, newname);
        }
    }
};

void substitutebelow(termrec* node, const std::string& name, const termrec* argument)
{
    if (node->isabs) {
        substitutebelow(node->first, name, argument);
    } else if (node->isapp) {
        substitutebelow(node->first, name, argument);
        substitutebelow(node->second, name, argument);
    } else if (node->name == name && node->free) {
        termrec* copy = nullptr;
        copyterm(argument, copy);
        termrec* parent = node->parent;
        // The body's root has the abstraction as its parent, so a body that is only the variable
        // is replaced too, through the abstraction's first.
        if (parent->first == node)
            parent->first = copy;
        else
            parent->second = copy;
        copy->parent = parent;
        freenode(node);
    }
}

}  // namespace

void findredex(termrec* node, termrec*& redex, bool& found)
{
    // found is set on every path, so a caller need not clear it; redex is written only when a
    // redex is found.
    if (node->isvar) {
        found = false;
    } else if (node->isabs) {
        findredex(node->first, redex, found);
    } else if (node->first->isabs) {
        redex = node;
        found = true;
    } else {
        findredex(node->first, redex, found);
        // The argument is searched only when the function part has no redex, which gives the
        // leftmost-outermost order.
        if (!found)
            findredex(node->second, redex, found);
    }
}

void markscopes(termrec* subtree, termrec* stop)
{
    visitmark(subtree, stop);
}

void freevars(termrec* subtree, abdvarrec*& list)
{
    abdvarrec* head = newnamecell("", nullptr);
    abdvarrec* cursor = head;
    bool given = false;
    visitfree(subtree, cursor, given);
    // With no free variable the list holds only the spare cell, which is freed, and the result is
    // null.
    if (!given) {
        freenamecell(head);
        list = nullptr;
        return;
    }
    // A walk from the head finds the cell before the spare one, and the spare is then cut off.
    abdvarrec* last = head;
    while (last->next != cursor)
        last = last->next;
    freenamecell(cursor);
    last->next = nullptr;
    list = head;
}

void sortbinders(termlink* list)
{
    if (list == nullptr || list->next == nullptr)
        return;
    // Bubble sort that swaps node pointers while the links stay put; each pass leaves its last
    // element in place and makes it the new end, and sorting stops once only the first element
    // remains before that end. Equal names are never swapped. Example: y, x1, x becomes x1, x, y
    // and then x, x1, y.
    termlink* boundary = nullptr;  // the end of the list at first
    while (boundary != list->next) {
        termlink* lastsecond = nullptr;
        for (termlink* a = list; a->next != boundary; a = a->next) {
            termlink* b = a->next;
            if (sortsbefore(b->node->name, a->node->name)) {
                termrec* t = a->node;
                a->node = b->node;
                b->node = t;
            }
            lastsecond = b;
        }
        boundary = lastsecond;
    }
}

void freshnames(termlink* binders, const abdvarrec* free, termlink*& clash, abdvarrec*& newnames)
{
    clashingbinders(binders, free, clash);
    if (clash == nullptr) {
        newnames = nullptr;
        return;
    }
    literal::sortbinders(clash);
    dvarrec2* work = nullptr;
    makeworklist(clash, work);
    abdvarrec* head = nullptr;
    abdvarrec** tail = &head;
    // One empty cell per clashing binder, filled in order below, one per pending entry of the work
    // list.
    for (termlink* c = clash; c != nullptr; c = c->next) {
        *tail = newnamecell("", nullptr);
        tail = &(*tail)->next;
    }
    abdvarrec* out = head;
    const dvarrec2* previous = nullptr;
    std::string previousnew;
    for (dvarrec2** link = &work; *link != nullptr;) {
        dvarrec2* e = *link;
        // Entries that are not pending, among them the names inserted below, are names already
        // taken and are passed over.
        if (!e->pending) {
            link = &e->next;
            continue;
        }
        std::string result;
        // A pending entry with the same name as the one before gets the same new name.
        if (previous != nullptr && e->name == previous->name) {
            result = previousnew;
        } else {
            std::string c = e->name;
            // When the first byte matches the previous entry's, the candidate starts after the
            // previous new name rather than from the entry's own name.
            if (previous != nullptr && e->name[0] == previous->name[0]) {
                c = previousnew;
                nextname(c);
            }
            // The scan starts at e itself, so a candidate equal to e's name is always advanced;
            // names that sort before c are passed, an equal name advances c, and the first greater
            // name ends the scan.
            dvarrec2** at = link;
            while (*at != nullptr) {
                if (sortsbefore((*at)->name, c)) {
                    at = &(*at)->next;
                } else if ((*at)->name == c) {
                    nextname(c);
                    at = &(*at)->next;
                } else {
                    break;
                }
            }
            *at = new dvarrec2{*at, false, c};
            // The candidate went in as a non-pending entry at its sorted place, so later
            // candidates count it as taken.
            result = c;
        }
        out->name = result;
        out = out->next;
        previous = e;
        previousnew = result;
        link = &e->next;
    }
    disposeworklist(work);
    newnames = head;
}

long renamecount = 0;

void renamebinder(termrec* abstraction, const std::string& newname)
{
    // Copies: newname may be a name inside the body, which the rename changes.
    const std::string old = abstraction->name;
    const std::string name = newname;  // NOLINT(performance-unnecessary-copy-initialization)
    // Counts only the renames that change the name.
    renamecount += old != name;
    renamebody(abstraction->first, old, name);
    abstraction->name = name;
}

void renamecaptures(termrec* subtree, const std::string& bound, const abdvarrec* free, bool mend)
{
    // visitrec keeps a reference to bound, so a local copy is held for both walks.
    const std::string x = bound;
    visitrec visit{x, free, mend};
    visit.visit(subtree);
    if (mend)
        visit.renameouter(subtree);
}

void substitute(termrec* subtree, const std::string& name, const termrec* argument)
{
    // A copy: name may be a variable's name that the substitution releases.
    const std::string x = name;  // NOLINT(performance-unnecessary-copy-initialization)
    substitutebelow(subtree, x, argument);
}

void betastep(termrec*& root, termrec* redex, bool mend)
{
    termrec* a = redex->first;
    termrec* n = redex->second;
    // Marked against the argument itself, so its flags describe the argument alone; freevars reads
    // those flags.
    literal::markscopes(n, n);
    abdvarrec* f = nullptr;
    literal::freevars(n, f);
    // Marked against the body rather than the abstraction, so the occurrences that a binds are
    // flagged free, which substitute relies on.
    literal::markscopes(a->first, a->first);
    // The renames run before the substitution, so the argument's copies are never walked by them.
    literal::renamecaptures(a->first, a->name, f, mend);
    disposenames(f);
    literal::substitute(a->first, a->name, n);
    // Only copies of n went into the body, so the argument itself is disposed of here.
    disposeterm(n);
    // Read only after substitute, because a body that was just the bound variable has been
    // replaced: (λx.x)y leaves a->first pointing at the copy of y.
    termrec* b = a->first;
    termrec* p = redex->parent;
    // A redex at the root has no parent, so the body becomes the new root.
    if (p == nullptr) {
        root = b;
    } else if (p->first == redex) {
        p->first = b;
    } else {
        p->second = b;
    }
    b->parent = p;
    freenode(a);
    freenode(redex);
}

}  // namespace literal
