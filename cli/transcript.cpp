#include "cli/transcript.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "cli/color.h"
#include "cli/tree.h"
#include "engine/explain.h"
#include "engine/stepping.h"
#include "faces/paletteterms.h"
#include "faces/words.h"
#include "term/codepage.h"
#include "term/notation.h"

namespace {

// What a failed allocation interrupted, for its message.
const char* const readingterm = "reading the term";
const char* const steppingterm = "stepping the term";
const char* const writingtranscript = "writing the transcript";

// The marks of the current term of state for its tree: the redex searched ahead when the
// line was made, and what the last step put in.
outlinemarksrec treemarks(const steprec& state)
{
    outlinemarksrec marks;
    if (state.searchedahead)
        marks.redex = state.redex;
    marks.copies = state.notes.copies;
    marks.renamed = state.notes.renamed;
    return marks;
}

// Writes the step line for the current term of state, its marks in colour when colour is
// set (the state is then marking); with tree, the term's tree after it. colored is scratch
// space.
void writestepline(steprec& state, outputrec& out, std::string& colored, bool colour, bool tree)
{
    if (!state.marking) {
        out.line(steplineutf8(state));
        return;
    }
    const linemarksrec* marks = nullptr;
    const std::string& line = steplineutf8(state, marks);
    if (colour) {
        colored.clear();
        appendcolored(line, *marks, colored);
        out.line(colored);
    } else {
        out.line(line);
    }
    if (tree)
        writetree(state.currentterm.get(), treemarks(state), colour, out);
}

// Writes the line of kind, made as lineform says; line is the input line as typed, and
// marked says that it is the term as printed, to be written with the term's marks. A step
// line is coloured when colour is set, and followed by its tree when tree is.
void writeline(linekind kind, std::string_view line, bool marked, steprec& state, outputrec& out,
               std::string& colored, bool colour, bool tree)
{
    const lineformrec form = lineform(kind);
    if (form.step) {
        writestepline(state, out, colored, colour, tree);
    } else if (marked && kind == linekind::input) {
        colored.clear();
        appendcolored(line, state.inputmarks, colored);
        out.line(colored);
    } else {  // the typed bytes, even when they are not UTF-8
        out.line(form.typed ? line : std::string_view(), form.fixed);
    }
}

// With --explain, the "# " line that follows a line of kind, if it has one: what the last
// step did, what the normal form is known as, or where the reading of a refused line
// stopped (input: the line in the code page, nil when it has a character outside it).
void writeexplanation(linekind kind, const std::string* input, steprec& state,
                      const optionsrec& options, outputrec& out)
{
    std::string said;
    if (kind == linekind::step) {
        said = explainwords(state.explained);
    } else if (kind == linekind::normalform) {
        palettetermsrec palette;
        makepaletteterms(palette);
        recognitionrec found;
        recognizeterm(state.currentterm.get(), palette.terms, options.named, found);
        said = recognitionwords(found);
    } else if (kind == linekind::rejection) {
        readstoprec stop;
        if (input == nullptr)
            said = ::words.notcodepage;
        else if (findreadstop(*input, stop))
            said = readstopwords(stop);
    }
    if (!said.empty())
        out.line("# ", said);
}

// What play carries from one click to the next: the line, how to write it, the stepping
// state and how the transcript stands.
struct playrec {
    playrec(std::string_view text, const optionsrec& chosen, outputrec& output, bool coloured)
        : line(text), options(chosen), out(output), colour(coloured)
    {}
    std::string_view line;
    const optionsrec& options;
    outputrec& out;
    bool colour;
    const std::string* input = nullptr;  // the line in code page 1253, nil when it is not
    steprec state;
    std::string colored;
    std::uint64_t steps = 0;
    bool stepowed = false;  // --final: a step was made and its line is not written yet
    int status = exitsteplimit;
};

// Writes the step line that --final held back, with its explanation.
void writeowedstep(playrec& run)
{
    writestepline(run.state, run.out, run.colored, run.colour, run.options.tree);
    if (run.options.explain)
        writeexplanation(linekind::step, run.input, run.state, run.options, run.out);
}

// Writes the lines of one click, and notes the steps and the exit status they tell.
void writeclick(playrec& run, const clickrec& click)
{
    const optionsrec& options = run.options;
    steprec& state = run.state;
    for (int i = 0; i < click.count; ++i) {
        const linekind kind = click.lines[i];
        if (kind == linekind::step) {
            ++run.steps;
            // with --final the line is written once, at the end, instead of every time
            if (options.final) {
                run.stepowed = true;
                continue;
            }
        } else if (run.stepowed) {
            // the last step, before how it ended
            writeowedstep(run);
            run.stepowed = false;
        }
        const bool marked =
            kind == linekind::input && run.colour && cp1253toutf8(*run.input) == run.line;
        writeline(kind, run.line, marked, state, run.out, run.colored, run.colour, options.tree);
        if (kind == linekind::input && options.tree && state.currentterm != nullptr) {
            outlinemarksrec marks;  // the look at the term found its redex, if any
            marks.redex = state.redex;
            writetree(state.currentterm.get(), marks, run.colour, run.out);
        }
        if (options.explain)
            writeexplanation(kind, run.input, state, options, run.out);
        if (kind == linekind::normalform)
            run.status = exitnormalform;
        else if (kind == linekind::toolarge)
            run.status = exittoolarge;
        else if (kind == linekind::rejection)
            run.status = exitnoterm;
    }
}

// playline without its handling of a failed allocation; doing := what it is doing.
int play(std::string_view line, const optionsrec& options, outputrec& out, bool colour,
         const char*& doing)
{
    doing = readingterm;
    playrec run(line, options, out, colour);
    std::string converted;
    run.input = utf8tocp1253(line, converted) ? &converted : nullptr;

    steprec& state = run.state;
    // Every step line is written: each is made from the last. A tree names the nodes that
    // the step put in, which such a line finds only as text: with --tree each is printed afresh.
    state.keepline = !options.final && !options.tree;
    state.marking = colour || options.tree;
    // with --tree the first click only reads the term, so that the input line's tree is of
    // the term before its first step
    bool look = options.tree;
    state.explaining = options.explain;
    for (;;) {
        const bool maystep = !look && run.steps < options.steplimit;
        doing = state.stepstate == stepstatus::nostep ? readingterm : steppingterm;
        clickrec click;
        try {
            click = onestepclick(state, run.input, maystep);
        } catch (const std::bad_alloc&) {
            if (state.currentterm != nullptr)
                doing = steppingterm;  // read, and the first step failed
            throw;
        }
        doing = writingtranscript;
        writeclick(run, click);
        if (!click.arrowstays || out.failed())
            return run.status;  // a failed write: main reports it, nothing more is worked out
        if (look) {
            look = false;  // the term is read; the next click makes the first step
            continue;
        }
        if (!maystep)
            break;  // the click found a redex that the limit forbids
    }
    if (run.stepowed)
        writeowedstep(run);
    return exitsteplimit;
}

}  // namespace

int playline(std::string_view line, const optionsrec& options, outputrec& out, bool colour)
{
    const char* doing = readingterm;
    try {
        return play(line, options, out, colour, doing);
    } catch (const std::bad_alloc&) {
        return outofmemory(out, doing);
    }
}

int outofmemory(outputrec& out, const char* doing)
{
    out.flush();
    std::fprintf(stderr, "beta-reduction-cli: out of memory %s\n", doing);
    return exitoutofmemory;
}

