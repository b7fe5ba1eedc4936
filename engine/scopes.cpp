#include "engine/scopes.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "term/termwalk.h"

namespace {

std::size_t namecellcount = 0;  // name-list cells made and not yet released

// The abstractions enclosing the walk's position, one entry per abstraction on the path,
// kept as a stack. The visible entries (for each name the innermost abstraction bearing
// it) are also chained from the outermost to the innermost: exactly a variable's binder
// list. Entering an abstraction unlinks the entry that it shadows and appends its own;
// leaving undoes both, in reverse order, so the shadowed entry goes back where it was.
class scopestack {
public:
    void enter(const termrec* abstraction)
    {
        int shadowed = -1;
        for (int e = tail; e >= 0; e = entries[e].prev)
            if (entries[e].node->name == abstraction->name) {
                shadowed = e;
                break;
            }
        if (shadowed >= 0)
            unlink(shadowed);
        entries.push_back({abstraction, -1, -1, shadowed});
        const int added = static_cast<int>(entries.size()) - 1;
        entries[added].prev = tail;
        if (tail >= 0)
            entries[tail].next = added;
        else
            head = added;
        tail = added;
    }

    void leave()
    {
        const int last = static_cast<int>(entries.size()) - 1;
        const int shadowed = entries[last].shadowed;
        unlink(last);  // the innermost entry is the tail: whatever came after is gone
        if (shadowed >= 0)
            relink(shadowed);
        entries.pop_back();
    }

    // free and binders of a variable below every entry.
    void mark(termrec* variable) const
    {
        termlink* list = nullptr;
        try {
            for (int e = tail; e >= 0; e = entries[e].prev) {
                termrec* abstraction = const_cast<termrec*>(entries[e].node);
                if (abstraction->name == variable->name)
                    variable->free = false;
                list = newlink(abstraction, list);
            }
        } catch (...) {
            if (list != nullptr)
                disposelinks(list);
            throw;
        }
        variable->binders = list;
    }

private:
    struct entryrec {
        const termrec* node;
        int prev, next;  // neighbours among the visible entries
        int shadowed;    // the visible entry of the same name before this one came; -1 none
    };

    void unlink(int e)
    {
        const entryrec& x = entries[e];
        (x.prev >= 0 ? entries[x.prev].next : head) = x.next;
        (x.next >= 0 ? entries[x.next].prev : tail) = x.prev;
    }

    // Puts back an entry taken out by unlink, when everything unlinked since is back too.
    void relink(int e)
    {
        const entryrec& x = entries[e];
        (x.prev >= 0 ? entries[x.prev].next : head) = e;
        (x.next >= 0 ? entries[x.next].prev : tail) = e;
    }

    std::vector<entryrec> entries;
    int head = -1, tail = -1;
};

}  // namespace

abdvarrec* newnamecell(std::string name, abdvarrec* next)
{
    abdvarrec* cell = new abdvarrec{std::move(name), next};
    ++namecellcount;
    return cell;
}

void freenamecell(abdvarrec* cell)
{
    delete cell;
    --namecellcount;
}

std::size_t livenamecells()
{
    return namecellcount;
}

// One downward walk that carries the enclosing abstractions of the region, instead of a
// walk up from every variable: each variable costs the number of names bound around it,
// not its depth.
void markscopes(termrec* subtree, termrec* stop)
{
    scopestack scopes;
    if (subtree != stop) {
        // The region's abstractions above the subtree, entered from the outermost.
        std::vector<const termrec*> above;
        for (const termrec* w = subtree->parent;; w = w->parent) {
            if (w->isabs)
                above.push_back(w);
            if (w == stop)
                break;
        }
        for (std::size_t i = above.size(); i-- > 0;)
            scopes.enter(above[i]);
    }
    walkterm(
        subtree,
        [&](termrec* node) {
            if (node->isvar) {
                if (node->binders != nullptr)
                    disposelinks(node->binders);
                node->binders = nullptr;
                node->free = true;
                if (node != stop)
                    scopes.mark(node);
                return walkstep::over;
            }
            if (node->isabs)
                scopes.enter(node);
            return walkstep::down;
        },
        [&](termrec* node) {
            if (node->isabs)
                scopes.leave();
        });
}

void freevars(termrec* subtree, abdvarrec*& list)
{
    abdvarrec* head = nullptr;
    abdvarrec** tail = &head;
    try {
        walkterm(subtree, [&](termrec* node) {
            if (!node->isvar)
                return walkstep::down;
            if (node->free) {
                *tail = newnamecell(node->name, nullptr);
                tail = &(*tail)->next;
            }
            return walkstep::over;
        });
    } catch (...) {
        disposenames(head);
        throw;
    }
    list = head;
}

void disposenames(abdvarrec* list)
{
    while (list != nullptr) {
        abdvarrec* next = list->next;
        freenamecell(list);
        list = next;
    }
}

void disposelinks(termlink* list)
{
    while (list != nullptr) {
        termlink* next = list->next;
        freelink(list);
        list = next;
    }
}
