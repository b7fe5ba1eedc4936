// beta-reduction-cli's colour modes with standard output on a terminal and on a pipe:
//
//   colormodes PROGRAM
//
// Each case runs PROGRAM with a --color option or none, NO_COLOR unset, empty or set, TERM
// a colour terminal's, "dumb", empty or unset, and standard output on a pseudo-terminal (in
// raw mode, so that its bytes come through as written) or on a pipe; it checks whether the
// output is coloured, and that without its SGR codes it is byte for byte the output of
// --color=never.
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct caserec {
    const char* option;   // nullptr: no --color option
    const char* nocolor;  // NO_COLOR's value, nullptr: unset
    const char* term;     // TERM's value, nullptr: unset
    bool terminal;
    bool coloured;  // expected
};

// Runs program with args; output := what it wrote on standard output. Returns false
// when it did not exit with status 0.
bool run(const std::string& program, const std::vector<std::string>& args, const char* nocolor,
         const char* term, bool terminal, std::string& output)
{
    int reading = -1;
    pid_t child;
    if (terminal) {
        termios raw{};
        cfmakeraw(&raw);
        child = forkpty(&reading, nullptr, &raw, nullptr);
    } else {
        int pipefds[2];
        if (pipe(pipefds) != 0)
            return false;
        child = fork();
        if (child == 0) {
            dup2(pipefds[1], STDOUT_FILENO);
            close(pipefds[0]);
            close(pipefds[1]);
        } else {
            close(pipefds[1]);
            reading = pipefds[0];
        }
    }
    if (child < 0)
        return false;
    if (child == 0) {
        if (nocolor == nullptr)
            unsetenv("NO_COLOR");
        else
            setenv("NO_COLOR", nocolor, 1);
        if (term == nullptr)
            unsetenv("TERM");
        else
            setenv("TERM", term, 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    output.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(reading, buffer, sizeof buffer);
        if (got <= 0)
            break;  // a pseudo-terminal reports EIO once the child has gone
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(reading);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// text without its SGR codes ("\x1B[", parameters, "m").
std::string withoutsgr(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
            i = text.find('m', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: colormodes PROGRAM\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string term = "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x";
    const char* const xterm = "xterm-256color";
    const caserec cases[] = {
        {nullptr, nullptr, xterm, true, true},    // auto on a terminal
        {nullptr, nullptr, xterm, false, false},  // auto on a pipe
        {"--color=auto", nullptr, xterm, true, true},
        {"--color=auto", nullptr, xterm, false, false},
        {nullptr, "1", xterm, true, false},               // NO_COLOR set: no colour on a terminal
        {nullptr, "", xterm, true, true},                 // NO_COLOR empty counts as unset
        {"--color=auto", "0", xterm, true, false},        // any value but the empty one
        {nullptr, nullptr, "dumb", true, false},          // a terminal without colour
        {"--color=auto", nullptr, nullptr, true, false},  // TERM unset: nothing known of it
        {nullptr, nullptr, "", true, false},              // TERM empty counts as unset
        {nullptr, nullptr, "vt100", true, true},          // any other terminal
        {"--color=always", nullptr, xterm, false, true},  // always, also on a pipe
        {"--color=always", "1", xterm, true, true},       // and whatever NO_COLOR says
        {"--color=always", nullptr, "dumb", true, true},  // or TERM
        {"--color", "1", nullptr, false, true},           // --color alone is always
        {"--color=never", nullptr, xterm, true, false},   // never, also on a terminal
        {"--color=never", "", xterm, true, false},
    };

    std::string plain;
    if (!run(program, {"--color=never", term}, nullptr, "xterm", false, plain) ||
        plain.find('\x1B') != std::string::npos) {
        std::fprintf(stderr, "colormodes: --color=never did not run plainly\n");
        return 1;
    }
    int failures = 0;
    for (const caserec& c : cases) {
        std::vector<std::string> args;
        if (c.option != nullptr)
            args.emplace_back(c.option);
        args.push_back(term);
        std::string output;
        const bool ran = run(program, args, c.nocolor, c.term, c.terminal, output);
        const bool coloured = output.find("\x1B[") != std::string::npos;
        const bool ok = ran && coloured == c.coloured && withoutsgr(output) == plain;
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "FAILED: %s, NO_COLOR %s, TERM %s, %s: %s%s\n",
                         c.option != nullptr ? c.option : "no option",
                         c.nocolor == nullptr ? "unset"
                                              : ("'" + std::string(c.nocolor) + "'").c_str(),
                         c.term == nullptr ? "unset" : ("'" + std::string(c.term) + "'").c_str(),
                         c.terminal ? "terminal" : "pipe",
                         !ran                     ? "did not exit with 0"
                         : coloured != c.coloured ? (coloured ? "coloured" : "not coloured")
                                                  : "",
                         ran && coloured == c.coloured ? "text differs from --color=never" : "");
        }
    }
    std::printf("%d of %zu colour modes as expected\n", int(std::size(cases)) - failures,
                std::size(cases));
    return failures == 0 ? 0 : 1;
}
