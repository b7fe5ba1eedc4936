// Names held by number: every distinct name is kept once, in a table, and a node holds
// the name's number. Two names are equal exactly when their numbers are, so the engine
// compares names as integers, and a node spends four bytes on its name however long it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The number of text in the name table, entered when it is not there yet; 0 is the empty name.
std::uint32_t internname(std::string_view text);

// The text of a name number. The string stays where it is for as long as the process runs;
// its text changes only when keepnames gives the number back.
const std::string& nametext(std::uint32_t number);

// The UTF-8 forms of the names by number (names are held in the code page), for the
// writer of transcript lines; each made once, when the name is entered, or for a long name
// when it is first asked for (a null view until then), so that reading a term with a huge
// name does not hold it twice. Moves when a name is entered.
inline const std::string_view* nameutf8forms = nullptr;

// Makes the UTF-8 form of a long name and gives it.
std::string_view makenameutf8(std::uint32_t number);

// The text of a name number as UTF-8.
inline std::string_view nameutf8(std::uint32_t number)
{
    const std::string_view form = nameutf8forms[number];
    return form.data() != nullptr ? form : makenameutf8(number);
}

// The number of name numbers handed out so far, the empty name's and those given back by
// keepnames included.
std::size_t namecount();

// The bytes of the texts of the names in the table.
std::size_t namebytes();

// Set when enough names have been entered since the last keepnames to make a sweep worth
// its walk over the nodes (sweepnamesifdue in term/termrec.h).
inline bool namesweepdue = false;

// Gives back the numbers of the names that used does not mark (by number), to be handed
// out again; one-byte names and the empty name stay. Their texts are released: nothing
// may hold such a number or its text. Throws std::bad_alloc, with nothing changed, when
// there is no room for the list of the numbers given back.
void keepnames(const std::vector<bool>& used);

// A name as a node holds it: the name's number.
class namefield {
public:
    namefield() = default;
    explicit namefield(std::string_view text) : number_(internname(text)) {}

    namefield& operator=(std::string_view text)
    {
        number_ = internname(text);
        return *this;
    }
    namefield& operator=(const std::string& text) { return *this = std::string_view(text); }
    namefield& operator=(const char* text) { return *this = std::string_view(text); }
    void assign(std::string_view text) { number_ = internname(text); }
    void clear() { number_ = 0; }

    std::uint32_t number() const { return number_; }
    const std::string& str() const { return nametext(number_); }
    operator const std::string&() const { return nametext(number_); }
    operator std::string_view() const { return nametext(number_); }

    bool empty() const { return number_ == 0; }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }
    char operator[](std::size_t i) const { return str()[i]; }
    std::string::const_iterator begin() const { return str().begin(); }
    std::string::const_iterator end() const { return str().end(); }

    friend bool operator==(namefield a, namefield b) { return a.number_ == b.number_; }
    friend bool operator==(namefield a, const std::string& b) { return a.str() == b; }
    friend bool operator==(namefield a, std::string_view b) { return a.str() == b; }
    friend bool operator==(namefield a, const char* b) { return a.str() == b; }
    friend std::string operator+(const std::string& a, namefield b) { return a + b.str(); }
    friend std::string operator+(namefield a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const char* a, namefield b) { return a + b.str(); }
    friend std::string operator+(namefield a, const char* b) { return a.str() + b; }
    friend std::ostream& operator<<(std::ostream& os, namefield a) { return os << a.str(); }

private:
    std::uint32_t number_ = 0;
};
