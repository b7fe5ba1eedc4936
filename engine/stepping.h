// The arrow button without a window: which transcript lines one click adds and when
// stepping ends. The window and the command-line tool both play their clicks through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/betastep.h"
#include "engine/explain.h"
#include "term/notation.h"
#include "term/termrec.h"

// Kinds of transcript line. The front end writes the input and rejection lines from the
// line exactly as typed, and a step line as steplineprefix followed by the printed term.
enum class linekind { input, step, normalform, rejection, toolarge };

inline constexpr std::string_view steplineprefix = "->  ";
inline constexpr std::string_view normalformline = "NORMAL FORM";
inline constexpr std::string_view rejectionsuffix = "  : isn't a lambda-term";
inline constexpr std::string_view toolargeline = "TERM TOO LARGE";

// Where the marks of a term line lie, as byte ranges of the line (UTF-8): the redex that
// the next click contracts, and on a step line what the step that made it put in.
struct linemarksrec {
    bool hasredex = false;  // the term has a redex; head, body and argument are set
    rangerec head;          // "λx." of the redex's abstraction
    rangerec body;          // the abstraction's body
    rangerec argument;      // the redex's argument
    // what the step put in place of the bound variable: the argument's copies
    std::vector<rangerec> copies;
    std::vector<rangerec> renamed;  // the "λx." of each abstraction whose name the step changed
};

// Where the parts of a redex's form (λx.M)N lie in a step line.
struct redexformrec {
    std::size_t at = 0;       // the "(" that begins it
    std::size_t bodyat = 0;   // M
    std::size_t bodyend = 0;  // the ")" after M
    std::size_t end = 0;      // the end of N
};

// What a transcript line of a kind is made of, in this order: the input line exactly as
// typed, the step line of the current term (steplineutf8), and a text of the system's own.
// This is the one place where a kind becomes text: each front end joins the pieces in its
// own string type, so that the typed line reaches the transcript unconverted.
struct lineformrec {
    bool typed = false;      // the input line as typed
    bool step = false;       // steplineprefix and the printed term
    std::string_view fixed;  // what follows
};

constexpr lineformrec lineform(linekind kind)
{
    switch (kind) {
    case linekind::input:
        return {true, false, {}};
    case linekind::rejection:
        return {true, false, rejectionsuffix};
    case linekind::step:
        return {false, true, {}};
    case linekind::normalform:
        return {false, false, normalformline};
    case linekind::toolarge:
        return {false, false, toolargeline};
    }
    return {};
}

// Where the term under reduction is: before its first step (the next click reads the input
// line) or after it. The numbers are those the page is told (webstepstate).
enum class stepstatus : std::int32_t {
    nostep = 0,  // from the start or New term until a click makes a step
    stepped = 1  // from the first step on, until New term
};

// State of the term under reduction.
struct steprec {
    termptr currentterm;       // root of the term being reduced
    termrec* redex = nullptr;  // the redex found by the last search
    // where the next search may start instead of the root; nil: the root
    termrec* resumeat = nullptr;
    stepstatus stepstate = stepstatus::nostep;
    std::size_t termsize = 0;  // nodes of currentterm

    // The step line as UTF-8, kept from click to click when keepline is set, so that each
    // line is made from the one before: the text before and after the contracted redex is
    // copied as it stands and only what took the redex's place is printed.
    bool keepline = false;  // set by a caller that writes the line of every step
    bool linemade = false;  // line is the step line of currentterm
    std::string line;       // steplineprefix and the term, as UTF-8
    // when linemade and resumeat is set: where resumeat's form begins in line
    std::size_t resumeatpos = 0;
    std::string middle;                // scratch: the form of what took the redex's place
    std::vector<std::size_t> shadows;  // scratch: depths of abstractions that rebind the bound name

    // Marking, for a front end that marks its lines (set before the first click of a term).
    // The search of the next click is made when a line is marked, in the line just made,
    // and that click takes it instead of searching again.
    bool marking = false;  // steps note what they put in; the first click marks the input line
    // the next click's search is made: redex holds its redex, nil for none
    bool searchedahead = false;
    redexformrec aheadform;  // when searchedahead and a redex was found: where it lies in line
    stepnotesrec notes;      // what the last step put in
    // the copies and renamed binders of the last step, as ranges of line, and the next redex once
    // searched ahead
    linemarksrec stepmarks;
    // the input line's marks, as ranges of the printed term; set by the first click
    linemarksrec inputmarks;

    // Explaining, for a front end that says what each step did (set before the first click).
    bool explaining = false;
    stepexplainrec explained;  // what the last step did, made with it
};

// The lines that one click adds, in order, and whether the arrow button stays.
struct clickrec {
    linekind lines[2] = {};
    int count = 0;
    bool arrowstays = false;
};

// One click of the arrow button. On the first click of a term (stepstate nostep) input is the
// input line in the code page, or nullptr when the typed line has a character outside it;
// later clicks ignore it. A term of more than termsizelimit nodes is refused as it is read,
// with the input line and "TERM TOO LARGE". When an allocation fails, std::bad_alloc comes
// out and the term is as it was before the click; on a first click, currentterm is then
// either nil (the reading failed) or the term as read (its first step failed), and
// stepstate stays nostep. With maystep false a click that finds a redex leaves it alone and
// adds no step line (the first click still adds the input line), for callers that stop
// after a number of steps but still want "NORMAL FORM" when no redex is left.
clickrec onestepclick(steprec& state, const std::string* input, bool maystep = true);

// Forgets the term: what New term does to the stepping state.
void abandonterm(steprec& state);

// After abandonterm: gives back to the system what was kept for the next steps and grew
// with the largest term, so that a process that stepped a large term shrinks again: the
// free tail of the pools, the steps' scratch space and the kept step line.
void trimmemory(steprec& state);

// Appends the step line for the current term (prefix and printed term) to text.
void appendstepline(const steprec& state, std::string& text);

// The step line for the current term (prefix and printed term) as UTF-8, byte for byte
// appendstepline's text converted by cp1253toutf8. With keepline it is kept and made
// afresh from the one before at each step; valid until the next click.
const std::string& steplineutf8(steprec& state);

// steplineutf8 that also gives where the line's marks lie (state.marking must be set): the
// redex that the next click contracts, searched for now in place of that click's search,
// and what the last step put in; marks := them, valid until the next click. The ranges
// come from the walks that print and search, or, for a line made from the one before, from
// what was printed anew; linear in the line.
const std::string& steplineutf8(steprec& state, const linemarksrec*& marks);

// The text of a line of kind as UTF-8, made as lineform says; typed is the input line as
// typed (its bytes are kept, UTF-8 or not).
std::string linetextutf8(linekind kind, std::string_view typed, steprec& state);
