#include "term/namefield.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "term/codepage.h"

namespace {

// The texts by number, and the numbers by text. A deque keeps each string where it was
// put, so references to them and the views of the index stay valid. One-byte names, most
// names of most terms, are found through a table by their byte.
//
// A sweep (sweepnames) gives back the numbers of the names that no node holds; they are
// handed out again, lowest first, before the table grows. Its counts say when the names
// entered since the last sweep make another worth its walk over the nodes.
struct nametablerec {
    std::deque<std::string> texts{std::string()};
    std::deque<std::string> utf8{std::string()};
    std::vector<std::string_view> utf8forms{std::string_view("")};
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    std::uint32_t bytes[256] = {};
    std::vector<std::uint32_t> unused;  // numbers given back, highest first
    std::size_t held = 0;               // bytes of the texts of the names in use
    std::size_t kept = 0;               // names in use after the last sweep
    std::size_t keptbytes = 0;          // and their bytes
    std::size_t entered = 0;            // names entered since the last sweep
    std::size_t enteredbytes = 0;       // and their bytes
};

// Never destroyed: a tree held by a global may be printed or released after other
// globals are gone.
nametablerec& table()
{
    static nametablerec& names = []() -> nametablerec& {
        auto* made = new nametablerec;
        nameutf8forms = made->utf8forms.data();
        return *made;
    }();
    return names;
}

// Names up to this long get their UTF-8 form when they are entered.
constexpr std::size_t eagerutf8 = 64;

// A sweep is due once the names entered since the last one are as many, or take as many
// bytes, as those it kept, and at least these many.
constexpr std::size_t sweepnames_atleast = 4096;
constexpr std::size_t sweepbytes_atleast = std::size_t{1} << 20;

// Room for one more element of v, made by doubling.
template <class Vector>
void roomforone(Vector& v)
{
    if (v.size() == v.capacity())
        v.reserve(2 * v.size() + 1);
}

// One more number, with empty texts, listed as given back. When an allocation fails,
// the table is as it was.
void addslot(nametablerec& names)
{
    roomforone(names.unused);
    roomforone(names.utf8forms);
    names.texts.emplace_back();
    try {
        names.utf8.emplace_back();
    } catch (...) {
        names.texts.pop_back();
        throw;
    }
    names.utf8forms.emplace_back();  // room made above
    nameutf8forms = names.utf8forms.data();
    names.unused.push_back(static_cast<std::uint32_t>(names.texts.size() - 1));
}

// Enters text, not in the table yet, under the lowest number given back, or a new one.
// What can fail comes first: when an allocation fails, the table is as it was.
std::uint32_t enter(nametablerec& names, std::string_view text)
{
    std::string copy(text);
    std::string utf8 = text.size() <= eagerutf8 ? cp1253toutf8(text) : std::string();
    if (names.unused.empty())
        addslot(names);
    const std::uint32_t number = names.unused.back();
    std::string& held = names.texts[number];
    held.swap(copy);
    try {
        names.numbers.emplace(held, number);
    } catch (...) {
        std::string().swap(held);
        throw;
    }
    names.unused.pop_back();
    if (text.size() <= eagerutf8) {
        names.utf8[number].swap(utf8);
        names.utf8forms[number] = names.utf8[number];
    }
    names.held += text.size();
    ++names.entered;
    names.enteredbytes += text.size();
    if (names.entered >= std::max(names.kept, sweepnames_atleast) ||
        names.enteredbytes >= std::max(names.keptbytes, sweepbytes_atleast))
        namesweepdue = true;
    return number;
}

}  // namespace

std::uint32_t internname(std::string_view text)
{
    nametablerec& names = table();
    if (text.size() == 1) {
        std::uint32_t& number = names.bytes[static_cast<unsigned char>(text[0])];
        if (number == 0)
            number = enter(names, text);
        return number;
    }
    if (text.empty())
        return 0;
    auto it = names.numbers.find(text);
    return it != names.numbers.end() ? it->second : enter(names, text);
}

const std::string& nametext(std::uint32_t number)
{
    return table().texts[number];
}

std::string_view makenameutf8(std::uint32_t number)
{
    nametablerec& names = table();
    names.utf8[number] = cp1253toutf8(names.texts[number]);
    names.utf8forms[number] = names.utf8[number];
    return names.utf8forms[number];
}

std::size_t namecount()
{
    return table().texts.size();
}

std::size_t namebytes()
{
    return table().held;
}

void keepnames(const std::vector<bool>& used)
{
    nametablerec& names = table();
    names.unused.reserve(names.texts.size());  // the one step that may fail
    names.unused.clear();
    // The list is made again, highest number first, so that the lowest comes back first. A
    // number without a text was given back before. One-byte names stay: there are at most
    // 256, and the byte table finds them.
    for (auto number = static_cast<std::uint32_t>(names.texts.size()); number-- > 1;) {
        std::string& text = names.texts[number];
        if (!text.empty()) {
            if ((number < used.size() && used[number]) || text.size() == 1)
                continue;
            names.numbers.erase(std::string_view(text));
            names.held -= text.size();
            std::string().swap(text);
            std::string().swap(names.utf8[number]);
            names.utf8forms[number] = std::string_view();
        }
        names.unused.push_back(number);
    }
    names.kept = names.texts.size() - names.unused.size();
    names.keptbytes = names.held;
    names.entered = 0;
    names.enteredbytes = 0;
    namesweepdue = false;
}
