#include "engine/stepping.h"

#include <new>
#include <string_view>
#include <vector>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "term/codepage.h"
#include "term/notation.h"

namespace {

void addline(clickrec& click, linekind kind)
{
    click.lines[click.count++] = kind;
}

// The parts of the form of the redex that begins at position at of a step line, for a
// bound name whose UTF-8 form is x. The ")" that closes the "(" at at ends the body; the
// argument runs to the end of the piece that holds the redex: to the first ")" after it
// that closes no "(" after it, or to the end of the line. Scanning the bytes for
// parentheses (never part of a name, nor of any UTF-8 sequence of more than one byte)
// costs less than walking the nodes.
redexformrec redexform(const std::string& line, std::size_t at, std::string_view x)
{
    redexformrec form{at, at + 1 + lambdautf8.size() + x.size() + 1, 0, line.size()};
    const char* const text = line.data();
    std::size_t depth = 0;
    for (std::size_t i = at; i < line.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (depth == 0) {
                form.end = i;
                break;
            }
            if (--depth == 0 && form.bodyend == 0)
                form.bodyend = i;
        }
    }
    return form;
}

// Appends to out the body's text with every occurrence of x that the redex binds replaced
// by the argument's text: what the step made of the redex when it renamed nothing, since
// each copy of the argument prints as the argument. The body's text is read as the
// notation lays it out: "λname." opens an abstraction whose scope runs to the end of its
// piece, and a variable's name runs to the next ")" or to the end of the body; an
// occurrence is a variable named x outside the scope of every abstraction named x.
// shadows is scratch space. With copies, copies := where each copy of the argument lies
// in what was appended.
void substitutetext(std::string_view body, std::string_view x, std::string_view argument,
                    std::vector<std::size_t>& shadows, std::string& out,
                    std::vector<rangerec>* copies)
{
    const std::size_t start = out.size();
    if (copies != nullptr)
        copies->clear();
    std::size_t depth = 0;
    shadows.clear();         // depths at which an abstraction named x is open
    std::size_t copied = 0;  // the body's text before this is in out
    std::size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            while (!shadows.empty() && shadows.back() == depth)
                shadows.pop_back();  // the piece that held the abstraction ends
            --depth;
            ++i;
        } else if (body.compare(i, lambdautf8.size(), lambdautf8) == 0) {
            const std::size_t nameat = i + lambdautf8.size();
            const std::size_t dot = body.find('.', nameat);
            if (body.substr(nameat, dot - nameat) == x)
                shadows.push_back(depth);
            i = dot + 1;
        } else {
            std::size_t nameend = body.find(')', i);
            if (nameend == std::string_view::npos)
                nameend = body.size();
            if (shadows.empty() && body.substr(i, nameend - i) == x) {
                out.append(body.substr(copied, i - copied));
                if (copies != nullptr)
                    copies->push_back({out.size() - start, out.size() - start + argument.size()});
                out.append(argument);
                copied = nameend;
            }
            i = nameend;
        }
    }
    out.append(body.substr(copied));
}

// The ranges of the "λx." heads of renamed abstractions whose forms begin at the given
// ranges, moved by shift.
void renamedheads(const std::vector<const termrec*>& renamed, const std::vector<rangerec>& forms,
                  std::size_t shift, std::vector<rangerec>& heads)
{
    heads.resize(forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const std::size_t begin = forms[i].begin + shift;
        heads[i] = {begin,
                    begin + lambdautf8.size() + nameutf8(renamed[i]->name.number()).size() + 1};
    }
}

// The search from where the last step was (or the start), following where it is in the
// kept line: at is where the redex's form begins there.
void searchcounting(steprec& state, bool& found, std::size_t& at)
{
    if (state.resumeat == nullptr)
        findredexcounting(state.currentterm.get(), steplineprefix.size(), state.redex, found, at);
    else
        findredexcounting(state.resumeat, state.resumeatpos, state.redex, found, at);
}

// Makes the next click's search now, in the line just made for the current term, and
// keeps its outcome and where the redex's form lies for that click.
void searchahead(steprec& state)
{
    if (state.searchedahead)
        return;
    bool found = false;
    std::size_t at = 0;
    searchcounting(state, found, at);
    state.resumeat = found ? state.redex : nullptr;
    state.resumeatpos = at;
    if (found)
        state.aheadform = redexform(state.line, at, nameutf8(state.redex->first->name.number()));
    else
        state.redex = nullptr;
    state.searchedahead = true;
}

// The ranges of the parts of the redex searched ahead, moved back by shift.
void redexmarks(const steprec& state, std::size_t shift, linemarksrec& marks)
{
    marks.hasredex = state.searchedahead && state.redex != nullptr;
    if (!marks.hasredex) {
        marks.head = marks.body = marks.argument = rangerec{};
        return;
    }
    const redexformrec& form = state.aheadform;
    marks.head = {form.at + 1 - shift, form.bodyat - shift};
    marks.body = {form.bodyat - shift, form.bodyend - shift};
    marks.argument = {form.bodyend + 1 - shift, form.end - shift};
}

// Finds this click's redex: the one searched ahead, or searched now from where the last
// step was. redexat is where its form begins in the kept line when counting.
bool searchredex(steprec& state, bool counting, std::size_t& redexat)
{
    bool found = false;
    if (state.searchedahead) {
        state.searchedahead = false;
        found = state.redex != nullptr;
        redexat = state.resumeatpos;
    } else if (counting) {
        searchcounting(state, found, redexat);
    } else if (state.resumeat == nullptr) {
        findredex(state.currentterm.get(), state.redex, found);
    } else {
        findredexfrom(state.resumeat, state.redex, found);
    }
    state.resumeat = found ? state.redex : nullptr;
    state.resumeatpos = redexat;
    return found;
}

// Contracts the redex found, in place; false when the step would make the term too large.
// spliced is what took the redex's place.
bool contractredex(steprec& state, bool counting, termrec*& spliced)
{
    termrec* root = state.currentterm.release();
    bool done = false;
    try {
        // A line made from the one before finds the copies in the text unless the step renames.
        state.notes.copiesalways = !counting;
        if (state.explaining)
            explainredex(state.redex, state.explained);
        done = checkedstep(root, state.redex, state.termsize, spliced,
                           state.marking || state.explaining ? &state.notes : nullptr);
        if (done && state.explaining)
            explainstep(state.notes, laststepoccurrences(), state.explained);
    } catch (...) {
        state.currentterm.reset(root);  // the tree as it was; the same redex is found again
        throw;
    }
    state.currentterm.reset(root);
    state.redex = nullptr;  // released by the step, or left for nobody
    return done;
}

// Replaces the redex's stretch of the kept line (form, which began at redexat) with what
// took its place: the body's text with copies of the argument's text, or, when the step
// may have renamed, spliced printed afresh. Without the memory for it the line is left to
// be printed afresh.
void rewritekeptline(steprec& state, termrec* spliced, std::size_t redexat,
                     const redexformrec& form, std::string_view bound)
{
    try {
        state.middle.clear();
        std::vector<rangerec>& copies = state.stepmarks.copies;
        state.stepmarks.renamed.clear();
        if (laststepmayrename()) {
            std::size_t unused = 0;
            if (state.marking) {
                // what the step put in lies in what took the redex's place
                nodemarkrec copied{state.notes.copies, {}}, renamed{state.notes.renamed, {}};
                nodemarkrec* const lists[] = {&copied, &renamed};
                printtermutf8(spliced, state.middle, nullptr, unused, lists);
                copies = std::move(copied.ranges);
                renamedheads(state.notes.renamed, renamed.ranges, redexat, state.stepmarks.renamed);
            } else {
                printtermutf8(spliced, state.middle, nullptr, unused);
            }
        } else {
            // one copy for each occurrence: the list and the text are made once at their sizes
            const std::size_t occurrences = laststepoccurrences();
            if (state.marking)
                copies.reserve(occurrences);
            const std::string_view line = state.line;
            const std::string_view body = line.substr(form.bodyat, form.bodyend - form.bodyat);
            const std::string_view argument =
                line.substr(form.bodyend + 1, form.end - form.bodyend - 1);
            state.middle.reserve(body.size() - occurrences * bound.size() +
                                 occurrences * argument.size());
            substitutetext(body, bound, argument, state.shadows, state.middle,
                           state.marking ? &copies : nullptr);
        }
        state.line.replace(redexat, form.end - redexat, state.middle);
        if (state.marking)
            for (rangerec& r : copies)
                r = {r.begin + redexat, r.end + redexat};
    } catch (const std::bad_alloc&) {
        state.linemade = false;  // the step is made; its line will be printed afresh
        if (!laststepmayrename())
            state.notes.copies.clear();  // not noted: the line shows no copies
    }
}

// Searches the current term and, when allowed, contracts the redex found. After a step the
// search goes on from where the redex was: nothing before it in print order has changed,
// and none of it was a redex.
//
// With a step line kept, the search also follows where it is in the line, so that the
// redex's form is known: the step replaces just that stretch of the line, with the body's
// text and copies of the argument's text where it renamed nothing, or else with what took
// the redex's place printed afresh.
void stepterm(steprec& state, clickrec& click, bool maystep)
{
    const bool counting = state.keepline && state.linemade;
    const bool ahead = state.searchedahead;  // the search is made, with where the redex lies
    std::size_t redexat = 0;
    if (!searchredex(state, counting, redexat)) {
        addline(click, linekind::normalform);
        click.arrowstays = false;
        return;
    }
    if (!maystep) {
        click.arrowstays = true;
        return;
    }
    const std::string_view bound = nameutf8(state.redex->first->name.number());
    redexformrec form{};
    if (counting)
        form = ahead ? state.aheadform : redexform(state.line, redexat, bound);
    termrec* spliced = nullptr;
    if (!contractredex(state, counting, spliced)) {
        addline(click, linekind::toolarge);
        click.arrowstays = false;
        return;
    }
    state.resumeat = resumepoint(spliced);
    if (counting) {
        // the resume point is spliced, or its parent, whose "(" or "λx." comes just before it
        state.resumeatpos = redexat;
        if (state.resumeat != spliced)
            state.resumeatpos -=
                state.resumeat->isapp
                    ? 1
                    : lambdautf8.size() + nameutf8(state.resumeat->name.number()).size() + 1;
        rewritekeptline(state, spliced, redexat, form, bound);
    } else {
        state.linemade = false;
    }
    addline(click, linekind::step);
    click.arrowstays = true;
}

}  // namespace

clickrec onestepclick(steprec& state, const std::string* input, bool maystep)
{
    sweepnamesifdue();  // between steps: only nodes hold name numbers
    clickrec click;
    if (state.stepstate == stepstatus::nostep) {
        termrec* root = nullptr;
        std::size_t nodes = 0;
        readoutcome outcome = readoutcome::noterm;
        if (input != nullptr)
            readterm(*input, termsizelimit, root, nodes, outcome);
        if (outcome == readoutcome::noterm) {
            addline(click, linekind::rejection);
            click.arrowstays = false;
            return click;
        }
        addline(click, linekind::input);
        if (outcome == readoutcome::toolarge) {
            addline(click, linekind::toolarge);  // refused before it was built
            click.arrowstays = false;
            return click;
        }
        state.currentterm.reset(root);
        state.resumeat = nullptr;
        state.linemade = false;
        state.termsize = nodes;
        state.searchedahead = false;
        if (state.marking) {
            // The input line is the term as printed: the text reads back byte for byte. Its
            // line is the first one kept, and the search made in it serves this click.
            state.notes.copies.clear();
            state.notes.renamed.clear();
            state.notes.renamedfrom.clear();
            // made at its size at once: a line of megabytes grown by doubling would be
            // moved again and again, and take fresh memory each time
            state.line.clear();
            state.line.reserve(steplineprefix.size() + utf8size(*input));
            state.line.assign(steplineprefix);
            std::size_t unused = 0;
            printtermutf8(root, state.line, nullptr, unused);
            state.linemade = state.keepline;
            searchahead(state);
            redexmarks(state, steplineprefix.size(), state.inputmarks);
        }
        stepterm(state, click, maystep);
        // Once the term is under way the next click continues it instead of reading the
        // input again, also when this click was not allowed to step.
        if (click.arrowstays)
            state.stepstate = stepstatus::stepped;
        return click;
    }
    stepterm(state, click, maystep);
    return click;
}

void abandonterm(steprec& state)
{
    state.stepstate = stepstatus::nostep;
    state.redex = nullptr;
    state.resumeat = nullptr;
    state.currentterm.reset();
    state.termsize = 0;
    state.linemade = false;
    state.line.clear();
    state.searchedahead = false;
    state.notes = stepnotesrec();
    state.stepmarks = linemarksrec();
    state.inputmarks = linemarksrec();
}

void trimmemory(steprec& state)
{
    // swaps with empty strings and vectors: shrink_to_fit is only a request
    std::string().swap(state.line);
    std::string().swap(state.middle);
    std::vector<std::size_t>().swap(state.shadows);
    releasestepscratch();
    trimpools();
}

void appendstepline(const steprec& state, std::string& text)
{
    text += steplineprefix;
    printterm(state.currentterm.get(), text);
}

// Made whole when there is no line to start from; the search's position in it is noted
// on the way.
const std::string& steplineutf8(steprec& state)
{
    if (state.keepline && state.linemade)
        return state.line;
    state.line.assign(steplineprefix);
    std::size_t at = 0;
    printtermutf8(state.currentterm.get(), state.line, state.resumeat, at);
    state.resumeatpos = at;
    state.linemade = state.keepline;
    return state.line;
}

const std::string& steplineutf8(steprec& state, const linemarksrec*& marks)
{
    if (!(state.keepline && state.linemade)) {
        state.line.assign(steplineprefix);
        std::size_t at = 0;
        nodemarkrec copied{state.notes.copies, {}}, renamed{state.notes.renamed, {}};
        nodemarkrec* const lists[] = {&copied, &renamed};
        printtermutf8(state.currentterm.get(), state.line, state.resumeat, at, lists);
        state.resumeatpos = at;
        state.linemade = state.keepline;
        state.stepmarks.copies = std::move(copied.ranges);
        renamedheads(state.notes.renamed, renamed.ranges, 0, state.stepmarks.renamed);
    }
    searchahead(state);
    redexmarks(state, 0, state.stepmarks);
    marks = &state.stepmarks;
    return state.line;
}

std::string linetextutf8(linekind kind, std::string_view typed, steprec& state)
{
    const lineformrec form = lineform(kind);
    std::string text;
    if (form.typed)
        text += typed;
    if (form.step)
        text += steplineutf8(state);
    text += form.fixed;
    return text;
}
