/*
 * Runs --check. Each named derivation is read line by line through inputrec, and each line is
 * converted from UTF-8 to the code page and judged by the derivation checker until a verdict is
 * not right. The outcome is gathered in a resultrec. writeresult turns that into one or two plain
 * lines, or one JSON object, and statusof maps it to an exit status. checkderivations keeps the
 * highest status over all files, and stops the whole run at once when a file cannot be opened or
 * read.
 */
#include "cli/check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cli/inputline.h"
#include "cli/transcript.h"
#include "engine/derivation.h"
#include "faces/checkwords.h"
#include "term/codepage.h"

namespace {

// The column (in characters, from 1) of the first character of line (UTF-8) that the code
// page lacks, or of the first byte that is not UTF-8.
std::size_t badcolumn(std::string_view line)
{
    // Columns count characters, not bytes, with the lead byte giving each length: in "λx" the x is
    // column 2. When every character converts, the result is one past the last character.
    std::size_t column = 1;
    std::size_t at = 0;
    std::string scratch;
    while (at < line.size()) {
        const unsigned char lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (!utf8tocp1253(line.substr(at, length), scratch))
            return column;
        at += length;
        ++column;
    }
    return column;
}

// Appends text as a JSON string.
void appendjson(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Each field starts with a comma, so it can only follow the object's first member, the "file" key
// that writeresult writes.
void appendfield(std::string& out, std::string_view name, std::size_t value)
{
    out += ",\"";
    out += name;
    out += "\":";
    out += std::to_string(value);
}

void appendfield(std::string& out, std::string_view name, std::string_view value)
{
    out += ",\"";
    out += name;
    out += "\":";
    appendjson(out, value);
}

// The result of one derivation.
struct resultrec {
    // When true, every line was judged right and the end accepted; otherwise line and verdict
    // describe the first wrong line.
    bool right = false;
    bool empty = false;       // no term at all
    std::size_t line = 0;     // the wrong line
    verdictrec verdict;       // its verdict
    std::size_t terms = 0;    // right: the term lines
    bool normalform = false;  // right: NORMAL FORM claimed
};

// Writes the result for the derivation called name.
void writeresult(const resultrec& result, const std::string& name, bool json, outputrec& out)
{
    const std::string expected =
        result.verdict.hasexpected ? cp1253toutf8(result.verdict.expected) : std::string();
    // A right derivation counts its steps as its term lines less one: 4 term lines give 3 steps.
    const std::string words = result.right
                                  ? summarywords(result.terms, result.terms - 1, result.normalform)
                              : result.empty ? std::string(emptywords)
                                             : verdictwords(result.verdict);
    if (!json) {
        if (result.right) {
            out.line(name + ": " + words);
            return;
        }
        out.line(name + ": line " + std::to_string(result.line) + ": " + words);
        if (result.verdict.hasexpected)
            out.line(name + ": " + std::string(expectedwords) + expected);
        return;
    }
    // Which keys follow depends on the verdict kind, so a reader of this JSON must test for each
    // optional key rather than expect a fixed set.
    std::string text = "{\"file\":";
    appendjson(text, name);
    text += result.right ? ",\"right\":true" : ",\"right\":false";
    if (result.right) {
        appendfield(text, "terms", result.terms);
        appendfield(text, "steps", result.terms - 1);
        text += result.normalform ? ",\"normalform\":true" : ",\"normalform\":false";
    } else {
        const verdictrec& v = result.verdict;
        appendfield(text, "line", result.line);
        appendfield(text, "verdict", result.empty ? "empty" : verdictkey(v.kind));
        if (v.before != 0)
            appendfield(text, "before", v.before);
        if (v.kind == verdictkind::otherredex) {
            appendfield(text, "from", v.from);
            appendfield(text, "to", v.to);
        }
        if (v.kind == verdictkind::severalsteps || v.kind == verdictkind::unreachable)
            appendfield(text, "steps", v.steps);
        if (v.kind == verdictkind::capture)
            appendfield(text, "variable", cp1253toutf8(v.variable));
        // An empty derivation has no stopping column, so the key is left out for it.
        if (v.kind == verdictkind::noterm && !result.empty)
            appendfield(text, "column", v.stop.column);
        if (v.hasexpected)
            appendfield(text, "expected", expected);
    }
    appendfield(text, "text", words);
    text += '}';
    out.line(text);
}

// Judges the lines of in until the first wrong one or the end; error := the errno of a
// read that failed.
resultrec checkinput(inputrec& in, const optionsrec& options)
{
    derivationrec state;
    state.steplimit = options.steplimit;
    resultrec result;
    std::string line;
    std::string converted;
    // Blank and comment lines skip conversion, so their bytes never give a verdict. Any other line
    // the code page cannot hold goes to checkbadline with the column that badcolumn finds.
    while (in.readline(line)) {
        verdictrec& verdict = result.verdict;
        if (line.empty() || line.front() == '#')
            checkline(state, line, verdict);  // no verdict, whatever its bytes
        else if (utf8tocp1253(line, converted))
            checkline(state, converted, verdict);
        else
            checkbadline(state, badcolumn(line), verdict);
        // Reading stops at the first wrong line, and state.lines is then that line's number.
        if (!isright(verdict.kind)) {
            result.line = state.lines;
            return result;
        }
    }
    checkend(state, result.verdict);
    if (!isright(result.verdict.kind)) {
        result.empty = true;
        result.line = 1;
        return result;
    }
    result.right = true;
    result.terms = state.terms;
    result.normalform = state.claimed;
    return result;
}

// The status of a result.
int statusof(const resultrec& result)
{
    if (result.right)
        return exitnormalform;
    return result.verdict.kind == verdictkind::toolarge ? exittoolarge : exitnoterm;
}

}  // namespace

int checkderivations(const optionsrec& options, outputrec& out)
{
    // The statuses are ordered so that std::max over the files keeps the worst.
    int status = exitnormalform;
    for (const std::string& file : options.checks) {
        const bool isstdin = file == "-";
        const std::string name = isstdin ? "standard input" : file;
        int fd = STDIN_FILENO;
        if (!isstdin) {
            fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                // Flushing first writes the results already produced before this message appears
                // on standard error.
                out.flush();
                std::fprintf(stderr, "beta-reduction-cli: cannot open %s: %s\n", file.c_str(),
                             std::strerror(error));
                return exitnoinput;
            }
        }
        int error = 0;
        int checked = exitnormalform;
        try {
            inputrec in(fd);
            const resultrec result = checkinput(in, options);
            // The read error is taken only after checkinput returns. With an error, nothing is
            // written for this file and its result is dropped.
            error = in.error();
            if (error == 0) {
                writeresult(result, isstdin ? "-" : file, options.json, out);
                checked = statusof(result);
            }
        } catch (const std::bad_alloc&) {
            // Running out of memory gives this file whatever status outofmemory returns, and the
            // loop goes on to the next file.
            checked = outofmemory(out, ("checking " + name).c_str());
        }
        if (!isstdin)
            close(fd);
        if (error != 0) {
            out.flush();
            std::fprintf(stderr, "beta-reduction-cli: cannot read %s: %s\n", name.c_str(),
                         std::strerror(error));
            return exitioerror;
        }
        status = std::max(status, checked);
        // Once the output has failed, the remaining files are not checked.
        if (out.failed())
            break;
    }
    return status;
}
