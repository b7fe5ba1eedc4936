// beta-reduction-cli: the arrow button without a window.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/check.h"
#include "cli/definitions.h"
#include "cli/inputline.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/transcript.h"

namespace {

// What main is writing, for the message when a write fails.
const char* const writinghelp = "the help text";
const char* const writingversion = "the version";
const char* const writingtranscript = "the transcript";

const char* const standardinput = "standard input";

// One line on standard error, after the program's name.
void complain(const std::string& text)
{
    std::fprintf(stderr, "beta-reduction-cli: %s\n", text.c_str());
}

// Before the tool waits for a typed line: what it reads, and how to end.
void prompt(bool batch)
{
    if (isatty(STDIN_FILENO) == 1)
        complain(batch ? "reading terms from standard input, one a line; Ctrl+D ends them"
                       : "reading the term from standard input; Enter ends it");
}

// Plays every line of in as a term of its own, each transcript followed by an empty line,
// until the input ends, a read fails (in.error() says why) or a write fails; returns the
// highest status. What is collected goes out before the tool waits for the next line, so
// that it answers each line as it comes.
int playlines(inputrec& in, const std::string& name, const optionsrec& options, outputrec& out,
              bool colour)
{
    const std::string reading = "reading " + name;  // made before memory may run out
    int status = exitnormalform;
    std::string line;
    while (!out.failed()) {
        if (in.wouldwait())
            out.flush();
        int played = exitnormalform;
        try {
            if (!in.readline(line))
                break;
            played = playline(line, options, out, colour);
        } catch (const std::bad_alloc&) {
            played = outofmemory(out, reading.c_str());
        }
        status = std::max(status, played);
        line = std::string();  // a long line's memory back for the next term
        try {
            out.line("");
        } catch (const std::bad_alloc&) {
            status = std::max(status, outofmemory(out, "writing the transcript"));
        }
    }
    return status;
}

// Sends out what out holds, then says which input could not be read and why.
int readfailed(outputrec& out, const std::string& name, int error)
{
    out.flush();
    complain("cannot read " + name + ": " + std::strerror(error));
    return exitioerror;
}

// --batch and --file: the lines of every input in turn, "-" being standard input.
int playinputs(const optionsrec& options, outputrec& out, bool colour)
{
    const std::vector<std::string> names =
        options.files.empty() ? std::vector<std::string>{"-"} : options.files;
    int status = exitnormalform;
    for (const std::string& file : names) {
        const bool isstdin = file == "-";
        const std::string name = isstdin ? standardinput : file;
        const std::string reading = "reading " + name;
        int fd = STDIN_FILENO;
        if (!isstdin) {
            fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                out.flush();
                complain("cannot open " + file + ": " + std::strerror(error));
                return exitnoinput;
            }
        } else {
            prompt(true);
        }
        int played = exitnormalform;
        int error = 0;
        try {
            inputrec in(fd);
            played = playlines(in, name, options, out, colour);
            error = in.error();
        } catch (const std::bad_alloc&) {  // no room for the input's buffer
            played = outofmemory(out, reading.c_str());
        }
        if (!isstdin)
            close(fd);
        if (error != 0)
            return readfailed(out, name, error);
        status = std::max(status, played);
        if (out.failed())
            break;
    }
    return status;
}

// The whole content of the file called name := text; otherwise the errno value.
int readwhole(const std::string& name, std::string& text)
{
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::string content;
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            content.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    close(fd);
    if (error == 0)
        text = std::move(content);
    return error;
}

// --define: the definitions of every file in turn into set; an exit status when one cannot
// be opened or read or holds a line that is no definition, with a message, else 0.
int readdefinitionfiles(const optionsrec& options, std::vector<definitionrec>& set)
{
    for (const std::string& file : options.definefiles) {
        std::string text;
        const int error = readwhole(file, text);
        if (error != 0) {
            complain(std::string(error == ENOENT || error == EACCES ? "cannot open " : "cannot read ") +
                     file + ": " + std::strerror(error));
            return error == ENOENT || error == EACCES ? exitnoinput : exitioerror;
        }
        std::size_t line = 0;
        std::string message;
        bool ok = false;
        readdefinitions(text, set, line, message, ok);
        if (!ok) {
            complain(file + ":" + std::to_string(line) + ": " + message);
            return exitdataerror;
        }
    }
    return 0;
}

// No --batch, no --file: the one term of TERM or of the first line of standard input.
int playone(const optionsrec& options, outputrec& out, bool colour)
{
    if (options.hasterm)
        return playline(firstline(options.term), options, out, colour);
    prompt(false);
    std::string line;  // no input at all is an empty line
    try {
        inputrec in(STDIN_FILENO);
        in.readline(line);
        if (in.error() != 0)
            return readfailed(out, standardinput, in.error());
    } catch (const std::bad_alloc&) {
        return outofmemory(out, "reading standard input");
    }
    return playline(line, options, out, colour);
}

}  // namespace

int main(int argc, char** argv)
{
    optionsrec options;
    std::string message;
    bool ok;
    parseoptions(argc, argv, options, message, ok);
    if (!ok) {
        if (!message.empty())
            complain(message);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(usagehint.size()), usagehint.data());
        return exitusage;
    }
    outputrec out(stdout);
    const bool colour = usecolor(options.color, isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"),
                                 std::getenv("TERM"));
    int status = exitnormalform;
    const char* writing = writingtranscript;
    // The palette's names beyond the window's own, for recognising results.
    std::vector<definitionrec> definitions;
    if (!options.help && !options.version) {
        const int refused = readdefinitionfiles(options, definitions);
        if (refused != 0)
            return refused;
        std::vector<std::pair<std::string, std::string>> named;
        for (const definitionrec& d : definitions)
            named.emplace_back(d.name, d.term);
        knowdefinitions(named);
    }
    if (options.help) {
        writing = writinghelp;
        out.line(usagetext.substr(0, usagetext.size() - 1));
    } else if (options.version) {
        writing = writingversion;
        out.line(versiontext);
    } else if (!options.checks.empty()) {
        status = checkderivations(options, out);
    } else if (options.batch || !options.files.empty()) {
        status = playinputs(options, out, colour);
    } else {
        status = playone(options, out, colour);
    }
    if (!out.finish()) {
        complain(std::string("cannot write ") + writing +
                 " to standard output: " + std::strerror(out.error()));
        return exitioerror;
    }
    return status;
}
