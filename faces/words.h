// The words that the front ends say beside the transcript: what a step did, what a term is
// known as, where a refused line stopped. Every phrase comes from the one table below; the
// sentences are UTF-8, made from the engine's records (names in the code page).
#pragma once

#include <string>
#include <string_view>

#include "engine/explain.h"
#include "term/notation.h"

// The phrases. {} marks where a name or number goes, in the order the sentence gives them.
struct wordsrec {
    std::string_view appliedto;        // "λx applied to N: "
    std::string_view occurrence;       // 1 {}
    std::string_view occurrences;      // more or 0
    std::string_view dropped;          // after 0 occurrences
    std::string_view renamed;          // "; λx renamed λx1"
    std::string_view because;          // ", since x"
    std::string_view isfree;           // " is free in the argument"
    std::string_view cut;              // a shortened argument, then its length
    std::string_view characters;       // the length of a shortened argument
    std::string_view knownas;          // before what a term is known as
    std::string_view also;             // between two things a term is known as
    std::string_view numeral;          // the Church numeral {}
    std::string_view truth;            // Church true
    std::string_view falsity;          // Church false
    std::string_view definition;       // a user's definition {}
    std::string_view stopped;          // "reading stopped at column {}"
    std::string_view expected;         // ", where {} was expected"
    std::string_view notcodepage;      // a typed line with a character outside the code page
    std::string_view expect[6];        // by readexpect: term, name, digit, dot, close, end
    std::string_view palette[11][2];   // a palette button's name and what to call its term
};

// clang-format off
inline constexpr wordsrec words = {
    " applied to ",
    "1 occurrence replaced",
    " occurrences replaced",
    " (the argument is dropped)",
    " renamed ",
    ", since ",
    " is free in the argument",
    "\xE2\x80\xA6",  // …
    " characters",
    "this term is ",
    " and ",
    "the Church numeral ",
    "Church true",
    "Church false",
    "your definition ",
    "reading stopped at column ",
    ", where ",
    "the line holds a character that the notation cannot hold",
    {"a term was expected (a name, \"(\" or \xCE\xBB)",
     "the name of the abstraction was expected",
     "a digit was expected",
     "\".\" was expected",
     "\")\" was expected",
     "the end of the line was expected"},
    {{"lb", ""},
     {"ib", "I"},
     {"kb", "K"},
     {"sb", "S"},
     {"yb", "Y"},
     {"thb", "\xCE\x98"},  // Θ
     {"ob", "\xCF\x89"},   // ω
     {"nextb", "successor"},
     {"addb", "add"},
     {"multb", "mult"},
     {"expb", "exp"}},
};
// clang-format on

// What one step did: "λy applied to x: 2 occurrences replaced; λx renamed λx1, since x is
// free in the argument". An argument longer than argumentshown is cut and its length given.
std::string explainwords(const stepexplainrec& explained);

// What a term is known as ("this term is the Church numeral 3 and ..."); empty when nothing.
std::string recognitionwords(const recognitionrec& found);

// Where a refused line stopped and what was expected there.
std::string readstopwords(const readstoprec& stop);
