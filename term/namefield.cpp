#include "term/namefield.h"

#include <deque>
#include <unordered_map>
#include <vector>

#include "term/codepage.h"

namespace {

// The texts by number, and the numbers by text. A deque keeps each string where it was
// put, so references to them and the views of the index stay valid. One-byte names, most
// names of most terms, are found through a table by their byte.
struct nametablerec {
    std::deque<std::string> texts{std::string()};
    std::deque<std::string> utf8{std::string()};
    std::vector<std::string_view> utf8forms{std::string_view("")};
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    std::uint32_t bytes[256] = {};
};

// Never destroyed: a tree held by a global may be printed or released after other
// globals are gone.
nametablerec& table()
{
    static nametablerec& names = [] () -> nametablerec& {
        auto* made = new nametablerec;
        nameutf8forms = made->utf8forms.data();
        return *made;
    }();
    return names;
}

// Names up to this long get their UTF-8 form when they are entered.
constexpr std::size_t eagerutf8 = 64;

std::uint32_t enter(nametablerec& names, std::string_view text)
{
    const auto number = static_cast<std::uint32_t>(names.texts.size());
    names.texts.emplace_back(text);
    if (text.size() <= eagerutf8) {
        names.utf8.push_back(cp1253toutf8(text));
        names.utf8forms.push_back(names.utf8.back());
    } else {
        names.utf8.emplace_back();
        names.utf8forms.emplace_back();
    }
    nameutf8forms = names.utf8forms.data();
    names.numbers.emplace(names.texts.back(), number);
    return number;
}

} // namespace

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
