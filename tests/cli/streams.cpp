// beta-reduction-cli with standard input and output as a shell hands them over, where a
// golden file cannot put them:
//
//   streams PROGRAM
//
// - read errors: standard input a directory, closed, or a connection that its peer resets
//   after the first line (or inside a line): status 74, the message, and the lines written
//   before whole;
// - a co-process: with --batch (and --file -) on pipes, the answer to the first line comes
//   before the second line is sent;
// - a terminal on standard input: one line on standard error says what is read, and how
//   to end, before the tool reads;
// - failed writes (/dev/full, a closed standard output) name what could not be written
//   and why.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string program;
int failures = 0;

// The child's standard streams: a descriptor of the test's, or closed.
constexpr int closed = -1;

// Starts program with args, its standard input, output and error on in, out and err.
// Every descriptor of the test is close-on-exec, so the child holds only these three.
pid_t start(const std::vector<std::string>& args, int in, int out, int err)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int fds[3] = {in, out, err};
    for (int i = 0; i < 3; ++i) {
        if (fds[i] == closed)
            close(i);
        else if (dup2(fds[i], i) != i)
            _exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

int finish(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Reads fd into text until text ends with end (everything up to the end of the stream when
// end is empty). False when the stream ended first, or nothing came for 30 seconds: a guard
// against a hang only, far beyond any wait that the tool could need.
bool readuntil(int fd, std::string& text, std::string_view end)
{
    while (end.empty() || !std::string_view(text).ends_with(end)) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 30000) != 1)
            return false;
        char block[4096];
        const ssize_t got = read(fd, block, sizeof block);
        if (got <= 0)
            return end.empty();  // a closed pipe, or a terminal's EIO
        text.append(block, static_cast<std::size_t>(got));
    }
    return true;
}

std::string readall(int fd)
{
    std::string text;
    readuntil(fd, text, "");
    return text;
}

void closefd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

struct piperec {
    int read = -1;
    int write = -1;
    piperec()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    piperec(const piperec&) = delete;
    piperec& operator=(const piperec&) = delete;
    ~piperec()
    {
        closefd(read);
        closefd(write);
    }
};

// Reports a case whose result differs from what it expects.
void expect(const std::string& name, const std::string& what, const std::string& expected,
            const std::string& actual)
{
    if (expected == actual)
        return;
    ++failures;
    std::printf("FAILED: %s: %s\n  expected: '%s'\n  actual:   '%s'\n", name.c_str(), what.c_str(),
                expected.c_str(), actual.c_str());
}

struct outcomerec {
    std::string output;
    std::string errors;
    int status = -1;
};

void expect(const std::string& name, const outcomerec& expected, const outcomerec& actual)
{
    expect(name, "standard output", expected.output, actual.output);
    expect(name, "standard error", expected.errors, actual.errors);
    expect(name, "exit status", std::to_string(expected.status), std::to_string(actual.status));
}

// Runs args with standard input in (closed, or a descriptor); the outcome, once the
// program has ended.
outcomerec run(const std::vector<std::string>& args, int in)
{
    piperec output, errors;
    const pid_t child = start(args, in, output.write, errors.write);
    closefd(output.write);
    closefd(errors.write);
    outcomerec outcome;
    outcome.output = readall(output.read);  // small: the pipes cannot fill up meanwhile
    outcome.errors = readall(errors.read);
    outcome.status = finish(child);
    return outcome;
}

const std::string transcripty = "(λx.x)y\n->  y\nNORMAL FORM\n";
const std::string transcriptz = "(λx.x)z\n->  z\nNORMAL FORM\n";
const std::string promptone = "beta-reduction-cli: reading the term from standard input; Enter "
                              "ends it\n";
const std::string promptmany = "beta-reduction-cli: reading terms from standard input, one a "
                               "line; Ctrl+D ends them\n";

// A read that fails at once: the tool writes nothing and ends with 74 and the reason.
void readerrors()
{
    struct caserec {
        const char* name;
        std::vector<std::string> args;
        bool directory;  // standard input a directory, else closed
        const char* reason;
    };
    const caserec cases[] = {
        {"one term, a directory", {}, true, "Is a directory"},
        {"--batch, a directory", {"--batch"}, true, "Is a directory"},
        {"-f -, a directory", {"-f", "-"}, true, "Is a directory"},
        {"one term, closed", {}, false, "Bad file descriptor"},
        {"--batch, closed", {"--batch"}, false, "Bad file descriptor"},
        {"--final -f -, closed", {"--final", "-f", "-"}, false, "Bad file descriptor"},
    };
    for (const caserec& c : cases) {
        int in = c.directory ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : closed;
        const outcomerec outcome = run(c.args, in);
        closefd(in);
        expect(std::string("read error: ") + c.name,
               {"",
                std::string("beta-reduction-cli: cannot read standard input: ") + c.reason + "\n",
                74},
               outcome);
    }
}

// A connection over the loopback interface: the tool's end, and the test's end, which
// resets it instead of closing it in order.
struct connectionrec {
    int tool = -1;
    int peer = -1;
    connectionrec()
    {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        sockaddr* any = reinterpret_cast<sockaddr*>(&address);
        if (listener >= 0 && bind(listener, any, size) == 0 && listen(listener, 1) == 0 &&
            getsockname(listener, any, &size) == 0) {
            peer = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (peer >= 0 && connect(peer, any, size) == 0)
                tool = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (listener >= 0)
            close(listener);
    }
    connectionrec(const connectionrec&) = delete;
    connectionrec& operator=(const connectionrec&) = delete;
    ~connectionrec()
    {
        closefd(tool);
        closefd(peer);
    }
    // A close with a linger time of 0 sends a reset: the tool's next read fails.
    void reset()
    {
        const linger now{1, 0};
        setsockopt(peer, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        closefd(peer);
    }
};

// Standard input a connection that the peer resets, after lines that the tool answers, or
// within a line: a read that fails after others have worked. The lines answered stay
// whole; a line cut short is not played.
void resets()
{
    struct caserec {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // each sent once the one before is answered
        std::string output;              // expected
    };
    const std::string y = "(λx.x)y\n", z = "(λx.x)z\n";
    const caserec cases[] = {
        {"--batch, after two lines", {"--batch"}, {y, z}, transcripty + "\n" + transcriptz + "\n"},
        {"-f -, within the second line", {"-f", "-"}, {y, "(λx.x)"}, transcripty + "\n"},
        {"one term, within the line", {}, {"(λx.x)"}, ""},
    };
    for (const caserec& c : cases) {
        connectionrec link;
        piperec output, errors;
        const pid_t child = start(c.args, link.tool, output.write, errors.write);
        closefd(link.tool);
        closefd(output.write);
        closefd(errors.write);
        outcomerec outcome;
        for (const std::string& line : c.lines) {
            if (write(link.peer, line.data(), line.size()) != ssize_t(line.size()) ||
                (line.back() == '\n' && !readuntil(output.read, outcome.output, "NORMAL FORM\n\n")))
                break;
        }
        link.reset();
        outcome.output += readall(output.read);
        outcome.errors = readall(errors.read);
        outcome.status = finish(child);
        expect(std::string("reset: ") + c.name,
               {c.output,
                "beta-reduction-cli: cannot read standard input: Connection reset by peer\n", 74},
               outcome);
    }
}

// A terminal (canonical, without echo) on standard input, the test on its other side.
struct terminalrec {
    int master = -1;
    int slave = -1;
    terminalrec()
    {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return;
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        termios mode{};
        tcgetattr(slave, &mode);
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(slave, TCSANOW, &mode);
    }
    terminalrec(const terminalrec&) = delete;
    terminalrec& operator=(const terminalrec&) = delete;
    ~terminalrec()
    {
        closefd(master);
        closefd(slave);
    }
};

// Standard input a terminal: one line on standard error before the tool reads, saying what
// it reads and how to end.
void terminal()
{
    // What the user does, then what the tool writes in answer before the next step.
    struct steprec {
        std::string typed;
        std::string output;  // standard output ends with this
        std::string errors;  // standard error ends with this
    };
    struct caserec {
        const char* name;
        std::vector<std::string> args;
        std::vector<steprec> steps;
        outcomerec expected;
    };
    const std::string ctrld = "\x04";
    const std::string y = "(λx.x)y\n", z = "(λx.x)z\n", done = "NORMAL FORM\n\n";
    // clang-format off
    const caserec cases[] = {
        {"one term", {}, {{y, "", ""}}, {transcripty, promptone, 0}},
        {"a TERM argument: no prompt", {"(λx.x)z"}, {}, {transcriptz, "", 0}},
        {"--batch", {"--batch"}, {{y, done, promptmany}, {z, done, ""}, {ctrld, "", ""}},
         {transcripty + "\n" + transcriptz + "\n", promptmany, 0}},
        {"-f - twice", {"-f", "-", "-f", "-"},
         {{y, done, promptmany}, {ctrld, "", promptmany + promptmany}, {ctrld, "", ""}},
         {transcripty + "\n", promptmany + promptmany, 0}},
    };
    // clang-format on
    for (const caserec& c : cases) {
        terminalrec term;
        piperec output, errors;
        const pid_t child = start(c.args, term.slave, output.write, errors.write);
        closefd(term.slave);
        closefd(output.write);
        closefd(errors.write);
        outcomerec outcome;
        bool answered = true;
        for (const steprec& step : c.steps) {
            answered =
                write(term.master, step.typed.data(), step.typed.size()) ==
                    ssize_t(step.typed.size()) &&
                (step.errors.empty() || readuntil(errors.read, outcome.errors, step.errors)) &&
                (step.output.empty() || readuntil(output.read, outcome.output, step.output));
            if (!answered)
                break;
        }
        if (!answered)
            closefd(term.master);  // the tool waits for more: the hang-up ends it
        outcome.output += readall(output.read);
        outcome.errors += readall(errors.read);
        outcome.status = finish(child);
        expect(std::string("terminal: ") + c.name, c.expected, outcome);
    }
}

// --batch and --file - on pipes, as a co-process: the first answer comes before the second
// line is sent; the input then ends and the tool with it.
void coprocess()
{
    const std::vector<std::string> argsets[] = {{"--batch"}, {"-f", "-"}, {"--final", "--batch"}};
    for (const std::vector<std::string>& args : argsets) {
        const std::string name = "co-process " + args[0] + (args.size() > 1 ? " " + args[1] : "");
        piperec input, output, errors;
        const pid_t child = start(args, input.read, output.write, errors.write);
        closefd(input.read);
        closefd(output.write);
        closefd(errors.write);
        outcomerec outcome;
        const std::string first = "(λx.x)y\n", second = "(λx.x)z\n";
        bool answered = false;
        if (write(input.write, first.data(), first.size()) == ssize_t(first.size()))
            answered = readuntil(output.read, outcome.output, "NORMAL FORM\n\n");
        expect(name, "the first answer before the second line", transcripty + "\n",
               answered ? outcome.output : "(none) " + outcome.output);
        if (write(input.write, second.data(), second.size()) != ssize_t(second.size()))
            answered = false;
        closefd(input.write);
        outcome.output += readall(output.read);
        outcome.errors = readall(errors.read);
        outcome.status = finish(child);
        expect(name, {transcripty + "\n" + transcriptz + "\n", "", 0}, outcome);
    }
}

// Standard output that cannot be written: what could not be written, and why.
void writeerrors()
{
    struct caserec {
        std::vector<std::string> args;
        bool full;  // /dev/full, else closed
        const char* what;
        const char* reason;
    };
    const caserec cases[] = {
        {{"--help"}, true, "the help text", "No space left on device"},
        {{"-V"}, true, "the version", "No space left on device"},
        {{"(λx.x)y"}, true, "the transcript", "No space left on device"},
        {{"--batch"}, true, "the transcript", "No space left on device"},
        {{"-h"}, false, "the help text", "Bad file descriptor"},
        {{"(λx.x)y"}, false, "the transcript", "Bad file descriptor"},
    };
    for (const caserec& c : cases) {
        const int out = c.full ? open("/dev/full", O_WRONLY | O_CLOEXEC) : closed;
        piperec input, errors;
        const std::string line = "(λx.x)y\n";
        if (write(input.write, line.data(), line.size()) != ssize_t(line.size()))
            ++failures;
        closefd(input.write);
        const pid_t child = start(c.args, input.read, out, errors.write);
        closefd(input.read);
        closefd(errors.write);
        outcomerec outcome;
        outcome.errors = readall(errors.read);
        outcome.status = finish(child);
        if (out >= 0)
            close(out);
        std::string name = "write error:";
        for (const std::string& arg : c.args)
            name += " " + arg;
        expect(name + (c.full ? " > /dev/full" : " >&-"),
               {"",
                std::string("beta-reduction-cli: cannot write ") + c.what +
                    " to standard output: " + c.reason + "\n",
                74},
               outcome);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: streams PROGRAM\n");
        return 2;
    }
    program = argv[1];
    readerrors();
    resets();
    terminal();
    coprocess();
    writeerrors();
    if (failures > 0) {
        std::printf("%d failures\n", failures);
        return 1;
    }
    std::printf("all cases passed\n");
    return 0;
}
