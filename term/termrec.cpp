#include "term/termrec.h"

#include <new>
#include <vector>

#include "term/check.h"
#include "term/nodepool.h"
#include "term/pool.h"

// Room for far more records than the largest term has nodes: the address space is only
// reserved, and memory comes as records are used.
constinit poolholder<poolrec<termrec>> nodeholder(std::size_t{1} << 27);
constinit poolholder<poolrec<termlink>> linkholder(std::size_t{1} << 28);

namespace {

nodepoolrec& nodepool()
{
    return nodeholder.pool;
}

poolrec<termlink>& linkpool()
{
    return linkholder.pool;
}

}  // namespace

termrec* newnodewith(const summaryrec& summary)
{
    termrec* node = newnode();
    node->summary = summary;
    return node;
}

void sweepnames()
{
    try {
        std::vector<bool> used(namecount(), false);
        nodepool().foreachlive([&used](const termrec& node) { used[node.name.number()] = true; });
        keepnames(used);
    } catch (const std::bad_alloc&) {
        // the names stay, and the sweep stays due: the next click tries again
    }
}

void trimpools()
{
    nodepool().trim();
    linkpool().trim();
}

// clang-format off
std::size_t livenodes() { return nodepool().count(); }
std::size_t livelinks() { return linkpool().count(); }
// clang-format on

// Children go before their parent. Each link is cut as it is followed, so the walk needs
// no stack: a node whose links are both cut is finished and the walk climbs to its parent.
void disposeterm(termrec* node)
{
    termrec* top = node;
    termrec* cur = node;
    for (;;) {
        if (cur->first != nullptr) {
            termrec* child = cur->first;
            cur->first = nullptr;
            cur = child;
        } else if (cur->second != nullptr) {
            termrec* child = cur->second;
            cur->second = nullptr;
            cur = child;
        } else {
            termrec* up = cur->parent;
            bool last = cur == top;
            freenode(cur);
            if (last)
                return;
            cur = up;
        }
    }
}

namespace {

// Fills target from source's kind and name; children are linked by the caller.
void fillnode(termrec* target, const termrec* source, termrec* parent)
{
    target->parent = parent;
    if (source->isvar) {
        target->isvar = true;
        target->name = source->name;
        target->free = true;
        target->binders = nullptr;
    } else if (source->isabs) {
        target->isabs = true;
        target->name = source->name;
    } else {
        target->isapp = true;
    }
}

}  // namespace

// Source and copy are walked side by side: down through first, then second, and up
// through the parent links of both when a subtree is finished.
void copyterm(const termrec* source, termrec*& copy)
{
    termrec* root = newnode();
    fillnode(root, source, nullptr);

    const termrec* src = source;
    termrec* dst = root;
    for (;;) {
        if (src->first != nullptr) {
            termrec* child = newnode();
            fillnode(child, src->first, dst);
            dst->first = child;
            src = src->first;
            dst = child;
            continue;
        }
        // src is finished: climb while it is a second, or a first with no second
        for (;;) {
            if (src == source) {
                copy = root;
                return;
            }
            // dst stands for src in the copy: the same kind, one level below the same place
            const termrec* up = src->parent;
            betacheck(up != nullptr && (up->first == src || up->second == src));
            betacheck(dst->parent != nullptr && dst->isapp == src->isapp &&
                      dst->isabs == src->isabs);
            if (up->first == src && up->second != nullptr) {
                termrec* child = newnode();
                fillnode(child, up->second, dst->parent);
                dst->parent->second = child;
                src = up->second;
                dst = child;
                break;
            }
            src = up;
            dst = dst->parent;
        }
    }
}

std::size_t countnodes(const termrec* node)
{
    std::size_t count = 0;
    const termrec* top = node;
    const termrec* cur = node;
    for (;;) {
        ++count;
        if (cur->first != nullptr) {
            cur = cur->first;
            continue;
        }
        for (;;) {
            if (cur == top)
                return count;
            const termrec* up = cur->parent;
            if (up->first == cur && up->second != nullptr) {
                cur = up->second;
                break;
            }
            cur = up;
        }
    }
}

namespace {

bool nodeisvalid(const termrec* node)
{
    int kinds = int(node->isvar) + int(node->isapp) + int(node->isabs);
    if (kinds != 1)
        return false;
    if (node->isvar)
        return !node->name.empty() && node->first == nullptr && node->second == nullptr;
    if (node->isabs)
        return !node->name.empty() && node->first != nullptr && node->second == nullptr;
    return node->name.empty() && node->first != nullptr && node->second != nullptr &&
           node->first != node->second;
}

}  // namespace

bool checktree(const termrec* root)
{
    return root != nullptr && root->parent == nullptr && checksubtree(root);
}

// Down first links and up parent links, as printterm walks, with each child's parent link
// checked before the walk goes down to it: the climb follows only links already checked.
// No memory is taken, so the check also runs just after an allocation failed.
bool checksubtree(const termrec* root)
{
    if (root == nullptr)
        return false;
    const termrec* node = root;
    for (;;) {
        if (!nodeisvalid(node))
            return false;
        for (const termrec* child : {node->first, node->second})
            if (child != nullptr && (child->parent != node || child == root))
                return false;
        if (node->first != nullptr) {
            node = node->first;
            continue;
        }
        // a variable: on to the argument of the nearest application whose function part is done
        for (;;) {
            if (node == root)
                return true;
            const termrec* up = node->parent;
            if (up->first == node && up->second != nullptr) {
                node = up->second;
                break;
            }
            node = up;
        }
    }
}
