#include "cli/transcript.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "cli/color.h"
#include "engine/stepping.h"
#include "term/codepage.h"

namespace {

// What a failed allocation interrupted, for its message.
const char* const readingterm = "reading the term";
const char* const steppingterm = "stepping the term";
const char* const writingtranscript = "writing the transcript";

// Writes the step line for the current term of state, its marks in colour when the state
// is marking; colored is scratch space.
void writestepline(steprec& state, outputrec& out, std::string& colored)
{
    if (!state.marking) {
        out.line(steplineutf8(state));
        return;
    }
    const linemarksrec* marks = nullptr;
    const std::string& line = steplineutf8(state, marks);
    colored.clear();
    appendcolored(line, *marks, colored);
    out.line(colored);
}

// playline without its handling of a failed allocation; doing := what it is doing.
int play(std::string_view line, const optionsrec& options, outputrec& out, bool colour,
         const char*& doing)
{
    doing = readingterm;
    std::string converted;
    const std::string* input = utf8tocp1253(line, converted) ? &converted : nullptr;

    steprec state;
    state.keepline = !options.final;  // every step line is written: each is made from the last
    state.marking = colour;
    std::string colored;
    std::uint64_t steps = 0;
    bool stepowed = false;  // --final: a step was made and its line is not written yet
    int status = exitsteplimit;
    for (;;) {
        const bool maystep = steps < options.steplimit;
        doing = state.stepstate == 0 ? readingterm : steppingterm;
        clickrec click;
        try {
            click = onestepclick(state, input, maystep);
        } catch (const std::bad_alloc&) {
            if (state.currentterm != nullptr)
                doing = steppingterm;  // read, and the first step failed
            throw;
        }
        doing = writingtranscript;
        for (int i = 0; i < click.count; ++i) {
            switch (click.lines[i]) {
            case linekind::input:
                if (colour && cp1253toutf8(*input) == line) {
                    // The line as typed, which is the term as printed.
                    colored.clear();
                    appendcolored(line, state.inputmarks, colored);
                    out.line(colored);
                } else {
                    out.line(line);
                }
                break;
            case linekind::step:
                ++steps;
                // with --final the line is printed once, at the end, instead of every time
                if (options.final)
                    stepowed = true;
                else
                    writestepline(state, out, colored);
                break;
            case linekind::normalform:
            case linekind::toolarge:
                if (stepowed)
                    writestepline(state, out, colored);
                stepowed = false;
                if (click.lines[i] == linekind::normalform) {
                    out.line(normalformline);
                    status = exitnormalform;
                } else {
                    out.line(toolargeline);
                    status = exittoolarge;
                }
                break;
            case linekind::rejection:
                out.line(line, rejectionsuffix);  // the original bytes, even when not UTF-8
                status = exitnoterm;
                break;
            }
        }
        if (!click.arrowstays || out.failed())
            return status;  // a failed write: main reports it, nothing more is worked out
        if (!maystep)
            break;  // the click found a redex that the limit forbids
    }
    if (stepowed)
        writestepline(state, out, colored);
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
