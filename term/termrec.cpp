#include "term/termrec.h"

#include <new>
#include <vector>

#include "term/check.h"
#include "term/nodepool.h"
#include "term/pool.h"
#include "term/termwalk.h"

// Room for far more records than the largest term has nodes: the address space is only
// reserved, and memory comes as records are used.
BETA_POOLCONSTINIT poolholder<poolrec<termrec>> nodeholder(std::size_t{1} << 27);
BETA_POOLCONSTINIT poolholder<poolrec<termlink>> linkholder(std::size_t{1} << 28);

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
std::size_t noderoom() { return nodepool().room(); }
// clang-format on

// Children go before their parent. Each link is cut as it is followed, so the walk needs
// no stack: a node whose links are both cut is finished and the walk climbs to its parent.
// Not walkterm: a node is freed as the walk leaves it, before its parent link is followed.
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

// The copy is built as the source is walked: dst is the copy of the node whose subtree the
// walk is in, and each new node goes into its first part, or its second once that is taken.
void copyterm(const termrec* source, termrec*& copy)
{
    termrec* root = nullptr;
    termrec* dst = nullptr;
    walkterm(
        source,
        [&](const termrec* src) {
            termrec* child = newnode();
            fillnode(child, src, dst);
            if (dst == nullptr)
                root = child;
            else if (dst->first == nullptr)
                dst->first = child;
            else
                dst->second = child;
            if (src->first != nullptr)
                dst = child;
            return walkstep::down;
        },
        [&dst](const termrec* src) {
            betacheck(dst->isapp == src->isapp && dst->isabs == src->isabs);
            dst = dst->parent;
        });
    copy = root;
}

std::size_t countnodes(const termrec* node)
{
    std::size_t count = 0;
    walkterm(node, [&count](const termrec*) {
        ++count;
        return walkstep::down;
    });
    return count;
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
    return walkterm(root, [root](const termrec* node) {
        if (!nodeisvalid(node))
            return walkstep::stop;
        for (const termrec* child : {node->first, node->second})
            if (child != nullptr && (child->parent != node || child == root))
                return walkstep::stop;
        return walkstep::down;
    });
}
