/*
 * Checks the engine's name masks against contents worked out from the tree itself. summaryfault
 * visits nodes children first from a stack of frames, and each frame counts the children it has
 * already pushed. The contents of finished children wait on the done stack; an abstraction takes
 * one of them and an application takes two. Each finished node that has a summary is compared with
 * its own content and with its children's summaries. The first mismatch is reported by its
 * position in finishing order.
 */
#include "tests/support/summarycheck.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/summary.h"

namespace summarycheck {

namespace {

// What a subtree holds, found from its nodes: masks of its names and abstraction names,
// and its free names themselves.
struct contentrec {
    namemask names = 0;
    namemask binders = 0;
    std::vector<std::string> free;  // sorted, no repeats
};

// set_union keeps free sorted and without repeats when both inputs already are; for example, {x,y}
// merged with {y,z} gives {x,y,z}.
void takein(contentrec& into, const contentrec& from)
{
    into.names |= from.names;
    into.binders |= from.binders;
    std::vector<std::string> both;
    std::set_union(into.free.begin(), into.free.end(), from.free.begin(), from.free.end(),
                   std::back_inserter(both));
    into.free = std::move(both);
}

namemask maskof(const std::vector<std::string>& names)
{
    namemask mask = 0;
    for (const std::string& n : names)
        mask |= namebit(n);
    return mask;
}

// The summary may hold extra bits; only missing bits count. With mask 0b110, part 0b100 holds and
// part 0b001 does not.
bool holds(namemask mask, namemask part)
{
    return (mask & part) == part;
}

}  // namespace

// Children before their parent, from an explicit stack: terms of the tests nest deep.
std::string summaryfault(const termrec* root)
{
    struct framerec {
        const termrec* node;
        int taken;
    };
    std::vector<framerec> frames{{root, 0}};
    std::vector<contentrec> done;  // contents of the finished children of the open frames
    std::size_t position = 0;      // of the node in the order that the checks finish nodes
    while (!frames.empty()) {
        framerec& f = frames.back();
        const termrec* node = f.node;
        // A variable has no children, an abstraction has one (first), and an application has two,
        // first and then second.
        const int children = node->isvar ? 0 : (node->isabs ? 1 : 2);
        if (f.taken < children) {
            // The first child is pushed and finished before the second, so the second child's
            // content ends up on top of done.
            const termrec* child = f.taken == 0 ? node->first : node->second;
            ++f.taken;
            frames.push_back({child, 0});
            continue;
        }
        contentrec content;
        if (node->isvar) {
            // names collects variable occurrences only; an abstraction's name goes into binders.
            content.names = namebit(node->name);
            content.free.push_back(node->name);
        } else if (node->isabs) {
            // The body's content is taken over; the abstraction's own name is added to binders and
            // removed from free, because it binds that name.
            content = std::move(done.back());
            done.pop_back();
            content.binders |= namebit(node->name);
            content.free.erase(std::remove(content.free.begin(), content.free.end(), node->name),
                               content.free.end());
        } else {
            // The second child's content is on top, so it is popped before the first.
            contentrec second = std::move(done.back());
            done.pop_back();
            content = std::move(done.back());
            done.pop_back();
            takein(content, second);
        }
        // Counts from 1, so the first node finished is reported as node 1.
        ++position;
        if (summarized(node)) {
            const summaryrec& s = summaryof(node);
            if (!holds(s.names, content.names) || !holds(s.binders, content.binders) ||
                !holds(s.freenames, maskof(content.free)))
                return "node " + std::to_string(position) +
                       " (finished order) lacks masks of its subtree";
            // Only names and binders are compared with a child, because an abstraction parent
            // drops from its free names the name that its child has free.
            for (const termrec* child : {node->first, node->second})
                if (child != nullptr && summarized(child) &&
                    (!holds(s.names, summaryof(child).names) ||
                     !holds(s.binders, summaryof(child).binders)))
                    return "node " + std::to_string(position) +
                           " (finished order) lacks masks of a child";
        }
        // The root's content is left on done when the loop ends.
        done.push_back(std::move(content));
        frames.pop_back();
    }
    return {};
}

}  // namespace summarycheck
