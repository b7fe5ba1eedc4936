#include "engine/derivation.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/alphaequal.h"
#include "engine/betastep.h"
#include "engine/redex.h"
#include "engine/stepping.h"
#include "term/termwalk.h"

namespace {

// The tree of a text that the check has read before and knows to be a term.
termptr reread(std::string_view text)
{
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    return ok ? termptr(root) : termptr();
}

termptr copied(const termrec* root)
{
    termrec* copy = nullptr;
    copyterm(root, copy);
    return termptr(copy);
}

// The tool's line for a term: the step line, as the transcript writes it.
std::string stepline(const termrec* root)
{
    std::string text(steplineprefix);
    printterm(root, text);
    return text;
}

// The redexes of the tree at root, in print order.
std::vector<termrec*> redexesof(termrec* root)
{
    std::vector<termrec*> redexes;
    walkterm(root, [&](termrec* node) {
        if (node->isapp && node->first->isabs)
            redexes.push_back(node);
        return walkstep::down;
    });
    return redexes;
}

// The node of copyroot at the place of node in root (two trees of one shape).
termrec* sameplace(termrec* root, termrec* copyroot, const termrec* node)
{
    std::size_t index = 0;
    std::size_t at = 0;
    walkterm(root, [&](termrec* n) {
        if (n == node)
            return walkstep::stop;
        ++index;
        return walkstep::down;
    });
    termrec* found = nullptr;
    walkterm(copyroot, [&](termrec* n) {
        if (at++ == index) {
            found = n;
            return walkstep::stop;
        }
        return walkstep::down;
    });
    return found;
}

// Where node's form lies in the printed text of the tree at root: bytes [begin, end).
rangerec formof(const termrec* root, const termrec* node)
{
    std::size_t at = 0;
    rangerec range;
    walkterm(
        root,
        [&](const termrec* n) {
            if (n == node)
                range.begin = at;
            if (n->isvar)
                at += n->name.size();
            else if (n->isabs)
                at += 2 + n->name.size();  // λ, the name, "."
            else
                at += 1;  // "("
            if (n == node && n->isvar)
                range.end = at;
            return walkstep::down;
        },
        [&](const termrec*) { at += 1; },  // ")"
        [&](const termrec* n) {
            if (n == node)
                range.end = at;
        });
    return range;
}

// The free names of the tree at argument, in print order.
std::vector<namefield> freenamesof(termrec* argument)
{
    std::unordered_map<std::uint32_t, int> open;
    std::vector<namefield> freenames;
    walkterm(
        argument,
        [&](termrec* n) {
            if (n->isabs)
                ++open[n->name.number()];
            else if (n->isvar && open[n->name.number()] == 0)
                freenames.push_back(n->name);
            return walkstep::down;
        },
        [&](termrec* n) {
            if (n->isabs)
                --open[n->name.number()];
        });
    return freenames;
}

// The occurrences of bound in the tree at body that bound's abstraction binds. variable :=
// the first of freenames that an abstraction around one of them captures, when it is empty.
std::vector<termrec*> boundoccurrences(termrec* body, namefield bound,
                                       const std::vector<namefield>& freenames,
                                       std::string& variable)
{
    std::unordered_map<std::uint32_t, int> open;
    std::vector<termrec*> occurrences;
    walkterm(
        body,
        [&](termrec* n) {
            if (n->isabs && n->name == bound)
                return walkstep::over;
            if (n->isabs)
                ++open[n->name.number()];
            if (n->isvar && n->name == bound) {
                occurrences.push_back(n);
                for (const namefield name : freenames)
                    if (variable.empty() && open[name.number()] > 0)
                        variable = name.str();
            }
            return walkstep::down;
        },
        [&](termrec* n) {
            if (n->isabs)
                --open[n->name.number()];
        });
    return occurrences;
}

// Puts a copy of argument in the place of each of occurrences (in the tree at body, which
// is itself replaced when it is one); the new body.
termrec* substituteeach(termrec* body, termrec* argument, const std::vector<termrec*>& occurrences)
{
    for (termrec* occurrence : occurrences) {
        termrec* copy = nullptr;
        copyterm(argument, copy);
        termrec* up = occurrence->parent;
        copy->parent = up;
        if (occurrence == body)
            body = copy;
        else if (up->first == occurrence)
            up->first = copy;
        else
            up->second = copy;
        disposeterm(occurrence);
    }
    return body;
}

// The step of the leftmost-outermost redex of the tree at root without renaming, in place:
// every occurrence of the bound name that the redex's abstraction binds replaced by a copy
// of the argument, whatever it then binds. variable := the first free name of the argument
// that an abstraction of the body captures, empty when none is.
void capturingstep(termptr& term, std::string& variable)
{
    termrec* redex = nullptr;
    bool found = false;
    findredex(term.get(), redex, found);
    if (!found)
        return;
    termrec* abstraction = redex->first;
    termrec* argument = redex->second;
    const std::vector<termrec*> occurrences =
        boundoccurrences(abstraction->first, abstraction->name, freenamesof(argument), variable);
    termrec* body = substituteeach(abstraction->first, argument, occurrences);
    abstraction->first = nullptr;  // the body lives on
    termrec* up = redex->parent;
    body->parent = up;
    if (up == nullptr) {
        term.release();
        term.reset(body);
    } else if (up->first == redex) {
        up->first = body;
    } else {
        up->second = body;
    }
    redex->parent = nullptr;
    disposeterm(redex);
}

// A right term line: its tree becomes the term before the next line.
void takeline(derivationrec& state, termptr term, std::size_t size, std::string_view text,
              std::size_t prefix)
{
    state.previous = std::move(term);
    state.previoussize = size;
    state.previousline = state.lines;
    state.previoustext.assign(text);
    state.previousprefix = prefix;
    ++state.terms;
}

// Steps the tool's own term stepped on (one step made already, size its size) until it is
// alpha-equal to student, up to steplimit steps in all: whether it got there. count := the
// steps made.
bool stepstoward(const derivationrec& state, termptr stepped, std::size_t size,
                 const termrec* student, std::uint64_t& count)
{
    count = 1;
    while (count < state.steplimit) {
        termrec* redex = nullptr;
        bool found = false;
        findredex(stepped.get(), redex, found);
        if (!found)
            break;
        termrec* root = stepped.release();
        const bool ok = checkedstep(root, redex, size);
        stepped.reset(root);
        if (!ok)
            break;
        ++count;
        if (alphaequal(stepped.get(), student))
            return true;
    }
    return false;
}

// Whether the step of a redex of before other than the first, among the first steplimit,
// gives student; verdict then names that redex.
bool otherredexstep(const derivationrec& state, termrec* before, const termrec* student,
                    verdictrec& verdict)
{
    const std::vector<termrec*> redexes = redexesof(before);
    for (std::size_t i = 1; i < redexes.size() && i <= state.steplimit; ++i) {
        termptr other = copied(before);
        termrec* redex = sameplace(before, other.get(), redexes[i]);
        std::size_t othersize = state.previoussize;
        termrec* root = other.release();
        const bool ok = checkedstep(root, redex, othersize);
        other.reset(root);
        if (ok && alphaequal(other.get(), student)) {
            const rangerec form = formof(before, redexes[i]);
            verdict.kind = verdictkind::otherredex;
            verdict.from = state.previousprefix + form.begin + 1;
            verdict.to = state.previousprefix + form.end;
            return true;
        }
    }
    return false;
}

// Why a term line is not the step of the term before, whose step the tool made in stepped
// (the student's term is student).
void diagnose(derivationrec& state, termptr stepped, std::size_t steppedsize,
              const termrec* student, verdictrec& verdict)
{
    termptr before = reread(state.previoustext);
    if (!before)
        return;
    if (alphaequal(before.get(), student)) {
        verdict.kind = verdictkind::nostep;
        return;
    }
    termptr naive = copied(before.get());
    std::string variable;
    capturingstep(naive, variable);
    if (!variable.empty() && alphaequal(naive.get(), student)) {
        verdict.kind = verdictkind::capture;
        verdict.variable = std::move(variable);
        return;
    }
    naive.reset();

    // more steps along the tool's own path, up to steplimit in all
    std::uint64_t count = 1;
    if (stepstoward(state, std::move(stepped), steppedsize, student, count)) {
        verdict.kind = verdictkind::severalsteps;
        verdict.steps = count;
        return;
    }

    // the step of another redex
    if (otherredexstep(state, before.get(), student, verdict))
        return;
    verdict.kind = verdictkind::unreachable;
    verdict.steps = count;
}

// A wrong line: later lines are not judged.
void fail(derivationrec& state, verdictrec& verdict, verdictkind kind)
{
    verdict.kind = kind;
    state.failed = true;
}

// "NORMAL FORM" after the term before.
void checkclaim(derivationrec& state, verdictrec& verdict)
{
    verdict.before = state.previousline;
    termrec* redex = nullptr;
    bool found = false;
    findredex(state.previous.get(), redex, found);
    if (!found) {
        verdict.kind = verdictkind::normalform;
        state.claimed = true;
        return;
    }
    fail(state, verdict, verdictkind::earlynormal);
    termrec* root = state.previous.release();
    std::size_t size = state.previoussize;
    const bool ok = checkedstep(root, redex, size);
    state.previous.reset(root);
    verdict.hasexpected = true;
    verdict.expected = ok ? stepline(root) : std::string(toolargeline);
}

}  // namespace

void checkline(derivationrec& state, std::string_view line, verdictrec& verdict)
{
    ++state.lines;
    verdict = verdictrec();
    if (state.failed || line.empty() || line.front() == '#')
        return;
    if (state.terms > 0 && line == normalformline)
        return checkclaim(state, verdict);
    const std::size_t prefix =
        state.terms > 0 && line.substr(0, steplineprefix.size()) == steplineprefix
            ? steplineprefix.size()
            : 0;
    const std::string_view text = line.substr(prefix);
    termrec* root = nullptr;
    std::size_t size = 0;
    readoutcome outcome = readoutcome::noterm;
    readterm(text, termsizelimit, root, size, outcome);
    if (outcome == readoutcome::noterm) {
        findreadstop(text, verdict.stop);
        verdict.stop.column += prefix;
        verdict.before = state.previousline;
        return fail(state, verdict, verdictkind::noterm);
    }
    if (outcome == readoutcome::toolarge) {
        verdict.before = state.previousline;
        return fail(state, verdict, verdictkind::toolarge);
    }
    termptr student(root);
    if (state.terms == 0) {
        verdict.kind = verdictkind::first;
        return takeline(state, std::move(student), size, text, prefix);
    }
    verdict.before = state.previousline;
    termrec* redex = nullptr;
    bool found = false;
    findredex(state.previous.get(), redex, found);
    if (!found) {
        verdict.hasexpected = true;
        verdict.expected = normalformline;
        return fail(state, verdict, verdictkind::pastnormal);
    }
    termrec* stepped = state.previous.release();
    std::size_t steppedsize = state.previoussize;
    const bool ok = checkedstep(stepped, redex, steppedsize);
    termptr tool(stepped);
    if (!ok) {
        verdict.hasexpected = true;
        verdict.expected = toolargeline;
        return fail(state, verdict, verdictkind::toolarge);
    }
    if (alphaequal(tool.get(), student.get())) {
        verdict.kind = verdictkind::step;
        return takeline(state, std::move(student), size, text, prefix);
    }
    verdict.hasexpected = true;
    verdict.expected = stepline(tool.get());
    fail(state, verdict, verdictkind::unreachable);
    diagnose(state, std::move(tool), steppedsize, student.get(), verdict);
}

void checkbadline(derivationrec& state, std::size_t column, verdictrec& verdict)
{
    ++state.lines;
    verdict = verdictrec();
    if (state.failed)
        return;
    verdict.stop.column = column;
    verdict.outsidecodepage = true;
    verdict.before = state.previousline;
    fail(state, verdict, verdictkind::noterm);
}

void checkend(const derivationrec& state, verdictrec& verdict)
{
    verdict = verdictrec();
    if (state.terms == 0 && !state.failed) {
        verdict.kind = verdictkind::noterm;
        verdict.stop.column = 1;
    }
}
