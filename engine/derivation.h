// The check of a derivation: a student's lines, each one leftmost-outermost step of the
// line before up to the names of bound variables, judged line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "term/notation.h"
#include "term/termrec.h"

// What a line of a derivation is.
enum class verdictkind {
    ignored,       // blank, or a "#" comment: no verdict
    first,         // the first term: right by itself
    step,          // the leftmost-outermost step of the term before: right
    normalform,    // "NORMAL FORM" after a term without a redex: right
    noterm,        // not a term: column and expected say where the reading stopped
    toolarge,      // the line, or the tool's own step, is larger than termsizelimit
    otherredex,    // the step of another redex: from and to give its columns in line before
    severalsteps,  // steps of the leftmost-outermost path at once: steps says how many
    nostep,        // the term of the line before again
    capture,       // the leftmost-outermost step with a free variable captured: variable
    unreachable,   // none of the above within the bound: steps says how many were tried
    pastnormal,    // a term after a term without a redex
    earlynormal    // "NORMAL FORM" after a term that still has a redex
};

// True for the verdicts of a right line (and of an ignored one).
constexpr bool isright(verdictkind kind)
{
    return kind == verdictkind::ignored || kind == verdictkind::first ||
           kind == verdictkind::step || kind == verdictkind::normalform;
}

// The verdict on one line. Columns count characters from 1 on the whole line as written
// (the "->  " included), one byte each in the code page.
struct verdictrec {
    verdictkind kind = verdictkind::ignored;
    std::size_t before = 0;  // wrong lines: the line number of the term before, 0 for none
    std::size_t from = 0;    // otherredex: the columns of that redex in line before
    std::size_t to = 0;
    std::uint64_t steps = 0;       // severalsteps: how many; unreachable: the steps tried
    std::string variable;          // capture: the name of the captured variable (code page)
    readstoprec stop;              // noterm: where the reading stopped
    bool outsidecodepage = false;  // noterm: stop.column is a character the code page lacks
    bool hasexpected = false;      // expected holds the tool's own line
    std::string expected;          // the tool's line in place of a wrong one (code page)
};

// What the check keeps from line to line.
struct derivationrec {
    std::uint64_t steplimit = 1000;  // on a wrong line: the most steps, and other redexes, tried
    std::size_t lines = 0;           // lines given so far, ignored ones included
    std::size_t terms = 0;           // term lines found right
    bool claimed = false;            // a right "NORMAL FORM" line has come
    bool failed = false;             // a wrong line has come: later lines are not judged
    termptr previous;                // the tree of the last right term line
    std::size_t previoussize = 0;    // its nodes
    std::size_t previousline = 0;    // its line number
    std::string previoustext;        // its line, code page, the "->  " left out
    std::size_t previousprefix = 0;  // the bytes left out
};

// Judges the next line of a derivation (code page, without its ending) and counts it.
// After the first wrong line, later lines are counted and given verdict ignored. Work is
// linear in the line and the line before for a right line; a wrong one is worth up to
// steplimit steps, and up to steplimit other redexes each stepped in a copy of the term
// before. When an allocation fails,
// std::bad_alloc comes out and the derivation cannot go on.
void checkline(derivationrec& state, std::string_view line, verdictrec& verdict);

// The verdict on a line that cannot be read in the code page: not a term, stopped at column.
void checkbadline(derivationrec& state, std::size_t column, verdictrec& verdict);

// The verdict for the end of the derivation: ignored when it held a term and every line
// was right; otherwise (no term at all) noterm at line 1, column 1.
void checkend(const derivationrec& state, verdictrec& verdict);
