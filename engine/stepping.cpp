#include "engine/stepping.h"

#include "engine/betastep.h"
#include "engine/redex.h"
#include "term/notation.h"

namespace {

void addline(clickrec& click, linekind kind)
{
    click.lines[click.count++] = kind;
}

// Searches the current term and, when allowed, contracts the redex found. After a step the
// search goes on from where the redex was: nothing before it in print order has changed,
// and none of it was a redex.
void stepterm(steprec& state, clickrec& click, bool maystep)
{
    bool found = false;
    if (state.resumeat == nullptr)
        findredex(state.currentterm.get(), state.redex, found);
    else
        findredexfrom(state.resumeat, state.redex, found);
    state.resumeat = found ? state.redex : nullptr;
    if (!found) {
        addline(click, linekind::normalform);
        click.arrowstays = false;
        return;
    }
    if (!maystep) {
        click.arrowstays = true;
        return;
    }
    termrec* root = state.currentterm.release();
    termrec* spliced = nullptr;
    bool done = false;
    try {
        done = checkedstep(root, state.redex, state.termsize, spliced);
    } catch (...) {
        state.currentterm.reset(root);  // the tree as it was; the same redex is found again
        throw;
    }
    state.currentterm.reset(root);
    if (done)
        state.resumeat = resumepoint(spliced);
    state.redex = nullptr;  // released by the step, or left for nobody
    if (!done) {
        addline(click, linekind::toolarge);
        click.arrowstays = false;
        return;
    }
    addline(click, linekind::step);
    click.arrowstays = true;
}

} // namespace

clickrec onestepclick(steprec& state, const std::string* input, bool maystep)
{
    clickrec click;
    if (state.stepstate == 0) {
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
        state.termsize = nodes;
        stepterm(state, click, maystep);
        // Once the term is under way the next click continues it instead of reading the
        // input again, also when this click was not allowed to step.
        if (click.arrowstays)
            state.stepstate = 1;
        return click;
    }
    if (state.stepstate == 1) {
        stepterm(state, click, maystep);
        return click;
    }
    click.arrowstays = true;  // no such state is ever set: the click does nothing
    return click;
}

void abandonterm(steprec& state)
{
    state.stepstate = 0;
    state.redex = nullptr;
    state.resumeat = nullptr;
    state.currentterm.reset();
    state.termsize = 0;
}

void appendstepline(const steprec& state, std::string& text)
{
    text += steplineprefix;
    printterm(state.currentterm.get(), text);
}
