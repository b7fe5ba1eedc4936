#include "cli/transcript.h"

#include <cstdint>
#include <string>

#include "engine/stepping.h"
#include "term/codepage.h"

namespace {

// Writes the step line for the current term of state; text is scratch space.
void writestepline(const steprec& state, std::string& text, outputrec& out)
{
    text.clear();
    appendstepline(state, text);
    out.cp1253line(text);
}

}  // namespace

int playline(std::string_view line, const optionsrec& options, outputrec& out)
{
    std::string converted;
    const std::string* input = utf8tocp1253(line, converted) ? &converted : nullptr;

    steprec state;
    std::string text;
    std::uint64_t steps = 0;
    bool stepowed = false;  // --final: a step was made and its line is not written yet
    int status = exitsteplimit;
    for (;;) {
        const bool maystep = steps < options.steplimit;
        const clickrec click = onestepclick(state, input, maystep);
        for (int i = 0; i < click.count; ++i) {
            switch (click.lines[i]) {
            case linekind::input:
                out.line(line);
                break;
            case linekind::step:
                ++steps;
                // with --final the line is printed once, at the end, instead of every time
                if (options.final)
                    stepowed = true;
                else
                    writestepline(state, text, out);
                break;
            case linekind::normalform:
            case linekind::toolarge:
                if (stepowed)
                    writestepline(state, text, out);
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
        if (!click.arrowstays)
            return status;
        if (!maystep)
            break;  // the click found a redex that the limit forbids
    }
    if (stepowed)
        writestepline(state, text, out);
    return exitsteplimit;
}
