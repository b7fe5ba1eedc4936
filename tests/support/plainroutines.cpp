#include "tests/support/plainroutines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/betastep.h"
#include "term/termwalk.h"

void matchparen(std::string_view text, std::size_t& position, bool& ok)
{
    std::size_t depth = 1;
    std::size_t i = 1;
    while (depth > 0 && i < text.size()) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')')
            --depth;
        ++i;
    }
    ok = depth == 0;
    if (ok)
        position = i - 1;
}

// With a size of 0 no result passes the limit, so checkedstep always contracts.
void betastep(termrec*& root, termrec* redex)
{
    std::size_t termsize = 0;
    checkedstep(root, redex, termsize);
}

// The body's occurrences of x that the redex binds are those outside every abstraction of
// the body that rebinds x; renaming changes no count.
std::size_t sizeafterstep(const termrec* redex, std::size_t termsize)
{
    const termrec* abstraction = redex->first;
    const namefield x = abstraction->name;
    std::size_t occurrences = 0;
    walkterm(static_cast<const termrec*>(abstraction->first), [&](const termrec* node) {
        if (node->isvar) {
            occurrences += node->name == x;
            return walkstep::over;
        }
        if (node->isabs && node->name == x)
            return walkstep::over;
        return walkstep::down;
    });
    const std::size_t argumentsize = countnodes(redex->second);
    // redex, abstraction, argument, occurrences
    const std::size_t removed = 2 + argumentsize + occurrences;
    const std::size_t kept = termsize > removed ? termsize - removed : 0;
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    if (occurrences > 0 && argumentsize > (most - kept) / occurrences)
        return most;
    return kept + occurrences * argumentsize;
}

void clashingbinders(termlink* binders, const abdvarrec* free, termlink*& clash)
{
    termlink* head = nullptr;
    termlink** tail = &head;
    for (; binders != nullptr && free != nullptr; free = free->next)
        for (termlink* cell = binders; cell != nullptr; cell = cell->next)
            if (cell->node->name == free->name) {
                *tail = newlink(cell->node, nullptr);
                tail = &(*tail)->next;
                break;
            }
    clash = head;
}

namespace {

// Names in byte order: bytes compared as unsigned values (memcmp does), a proper prefix
// before the longer name; so y10 sorts before y9.
bool namebefore(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

}  // namespace

// A stable sort gives what the exchanging bubble sort gives: cells of equal names keep
// their order.
void sortbinders(termlink* list)
{
    std::vector<termrec*> nodes;
    for (termlink* cell = list; cell != nullptr; cell = cell->next)
        nodes.push_back(cell->node);
    std::stable_sort(nodes.begin(), nodes.end(), [](const termrec* a, const termrec* b) {
        return namebefore(a->name, b->name);
    });
    std::size_t i = 0;
    for (termlink* cell = list; cell != nullptr; cell = cell->next)
        cell->node = nodes[i++];
}

void makeworklist(termlink* list, dvarrec2*& work)
{
    dvarrec2* head = nullptr;
    dvarrec2** tail = &head;
    for (; list != nullptr; list = list->next) {
        *tail = new dvarrec2{nullptr, true, list->node->name};
        tail = &(*tail)->next;
    }
    work = head;
}

void disposeworklist(dvarrec2* work)
{
    while (work != nullptr) {
        dvarrec2* next = work->next;
        delete work;
        work = next;
    }
}

void renamebinder(termrec* abstraction, const std::string& newname)
{
    const std::string old = abstraction->name;
    // A copy: newname may be a name inside the body, which the rename changes.
    const std::string name = newname;  // NOLINT(performance-unnecessary-copy-initialization)
    walkterm(abstraction->first.get(), [&](termrec* node) {
        if (node->isvar) {
            if (node->name == old)
                node->name = name;
            return walkstep::over;
        }
        if (node->isabs && node->name == old)
            return walkstep::over;
        return walkstep::down;
    });
    abstraction->name = name;
}
