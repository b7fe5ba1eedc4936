// Runs beta-reduction-cli on the cases of golden files and compares standard output,
// standard error and exit status byte for byte with what the files expect.
//
//   goldenrunner [--inverted | --explained] PROGRAM PATH...
//
// PATH is a golden file or a folder of *.golden files. With --inverted every case must
// fail: the files hold deliberately wrong expectations, to show that the runner notices.
// With --explained every case runs with --explain as well, and its standard output, less
// the "# " lines that --explain adds, must be what the case expects; some case must have
// such lines.
//
// A golden file is a list of cases; every line begins with a marker:
//
//   # text                        a comment
//   $ beta-reduction-cli ARGS     starts a case; ARGS split at blanks, '...' keeps blanks
//   < text                        one line of standard input: text and "\n"
//   | text                        one expected line of standard output
//   ! text                        one expected line of standard error
//   ? N                           the expected exit status; ends the case
//
// A marker alone stands for an empty line. Empty lines of the file are skipped. Texts and
// arguments may hold escapes: \\ \r \t \xHH, \{N:text} (text N times, may nest), and \c,
// which at the end of a "<", "|" or "!" line leaves out its "\n".
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// True when text is one or more decimal digits.
bool alldigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct caserec {
    std::string file;
    int line = 0;                   // where its "$" line is
    std::vector<std::string> args;  // after the program name
    std::string input;              // standard input
    std::string output;             // expected standard output
    std::string errors;             // expected standard error
    int status = -1;
};

struct resultrec {
    std::string output;
    std::string errors;
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string how;  // what happened instead of a normal exit
};

// text with its escapes replaced; nullopt when an escape is malformed.
std::optional<std::string> unescape(std::string_view text, bool& nonewline)
{
    std::string out;
    nonewline = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        // clang-format off
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        // clang-format on
        case 'c':
            if (i + 1 != text.size())
                return std::nullopt;
            nonewline = true;
            break;
        case 'x': {
            if (i + 2 >= text.size())
                return std::nullopt;
            const std::string hex(text.substr(i + 1, 2));
            if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                !std::isxdigit(static_cast<unsigned char>(hex[1])))
                return std::nullopt;
            out += static_cast<char>(std::stoi(hex, nullptr, 16));
            i += 2;
            break;
        }
        case '{': {
            // \{N:text}: the text may hold escapes, repetitions included
            const std::size_t colon = text.find(':', i);
            if (colon == std::string_view::npos || !alldigits(text.substr(i + 1, colon - i - 1)))
                return std::nullopt;
            std::size_t close = colon + 1;
            for (int depth = 1; close < text.size(); ++close) {
                if (text[close] == '\\' && close + 1 < text.size() && text[close + 1] == '{')
                    ++depth;
                else if (text[close] == '}' && --depth == 0)
                    break;
            }
            if (close == text.size())
                return std::nullopt;
            bool inner;
            const std::optional<std::string> piece =
                unescape(text.substr(colon + 1, close - colon - 1), inner);
            if (!piece || inner)
                return std::nullopt;
            for (long n = std::stol(std::string(text.substr(i + 1, colon - i - 1))); n > 0; --n)
                out += *piece;
            i = close;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The arguments of a "$" line, split at blanks outside single quotes.
std::optional<std::vector<std::string>> splitargs(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    bool inword = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '\'') {
            quoted = !quoted;
            inword = true;
        } else if (c == ' ' && !quoted) {
            if (inword)
                words.push_back(word);
            word.clear();
            inword = false;
        } else {
            word += c;
            inword = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inword)
        words.push_back(word);
    for (std::string& w : words) {
        bool nonewline;
        std::optional<std::string> plain = unescape(w, nonewline);
        if (!plain || nonewline)
            return std::nullopt;
        w = *plain;
    }
    return words;
}

// Reads the cases of one golden file into cases; false, with a message, when it is malformed.
bool readgolden(const std::filesystem::path& path, std::vector<caserec>& cases)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << path.string() << ": cannot read\n";
        return false;
    }
    std::optional<caserec> current;
    std::string text;
    int number = 0;
    auto fail = [&](const std::string& what) {
        std::cerr << path.string() << ":" << number << ": " << what << "\n";
        return false;
    };
    while (std::getline(file, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            return fail("the file has CRLF line endings; write \\r instead");
        if (text.empty() || text[0] == '#')
            continue;
        const char marker = text[0];
        if (text.size() > 1 && text[1] != ' ')
            return fail("a marker is followed by one blank");
        const std::string_view rest = text.size() > 2 ? std::string_view(text).substr(2) : "";
        if (marker == '$') {
            if (current)
                return fail("the case before has no \"?\" line");
            std::optional<std::vector<std::string>> words = splitargs(rest);
            if (!words || words->empty() || words->front() != "beta-reduction-cli")
                return fail("a case begins with \"$ beta-reduction-cli\"");
            current.emplace();
            current->file = path.string();
            current->line = number;
            current->args.assign(words->begin() + 1, words->end());
            continue;
        }
        if (!current)
            return fail("a line outside a case");
        bool nonewline;
        std::optional<std::string> plain = unescape(rest, nonewline);
        if (!plain)
            return fail("a malformed escape");
        const char* ending = nonewline ? "" : "\n";
        switch (marker) {
        case '<':
            current->input += *plain + ending;
            break;
        case '|':
            current->output += *plain + ending;
            break;
        case '!':
            current->errors += *plain + ending;
            break;
        case '?':
            if (!alldigits(*plain))
                return fail("\"?\" takes an exit status");
            current->status = std::stoi(*plain);
            cases.push_back(std::move(*current));
            current.reset();
            break;
        default:
            return fail(std::string("unknown marker '") + marker + "'");
        }
    }
    if (current)
        return fail("the last case has no \"?\" line");
    return true;
}

// The whole content of a temporary file.
std::string readback(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char block[1 << 16];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    return text;
}

// Runs program with the case's arguments and input; temporary files stand between, so
// that no pipe can fill up while the other side waits.
resultrec runcase(const std::string& program, const caserec& c)
{
    resultrec result;
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (in == nullptr || out == nullptr || err == nullptr) {
        result.how = "cannot make temporary files";
        return result;
    }
    std::fwrite(c.input.data(), 1, c.input.size(), in);
    std::fflush(in);
    std::rewind(in);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : c.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(fileno(in), 0);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    if (child < 0 || waitpid(child, &wstatus, 0) != child) {
        result.how = "cannot run the program";
    } else if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.how = "killed by signal " + std::to_string(WTERMSIG(wstatus));
    }
    result.output = readback(out);
    result.errors = readback(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}

// One line for a report: the first 160 bytes, the rest counted.
std::string shorten(std::string_view text)
{
    if (text.size() <= 160)
        return std::string(text);
    return std::string(text.substr(0, 160)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Reports the first line where expected and actual differ; nothing when they are equal.
bool samestream(const char* name, const std::string& expected, const std::string& actual,
                std::ostream& report)
{
    if (expected == actual)
        return true;
    std::istringstream e(expected), a(actual);
    std::string eline, aline;
    for (int number = 1;; ++number) {
        const bool emore = static_cast<bool>(std::getline(e, eline));
        const bool amore = static_cast<bool>(std::getline(a, aline));
        if (!emore && !amore) {
            report << "  " << name << ": differs in its last line ending\n";
            break;
        }
        if (emore != amore || eline != aline) {
            report << "  " << name << " line " << number << ":\n"
                   << "    expected: " << (emore ? shorten(eline) : "(end)") << "\n"
                   << "    actual:   " << (amore ? shorten(aline) : "(end)") << "\n";
            break;
        }
    }
    return false;
}

// actual less its lines that begin with "# " where expected has no such line: the lines that
// --explain adds; dropped := how many went.
std::string withoutexplanations(const std::string& expected, const std::string& actual,
                                std::size_t& dropped)
{
    std::string kept;
    std::size_t e = 0;  // the next expected line
    for (std::size_t a = 0; a < actual.size();) {
        std::size_t end = actual.find('\n', a);
        end = end == std::string::npos ? actual.size() : end + 1;
        const std::string_view line(actual.data() + a, end - a);
        std::size_t eend = expected.find('\n', e);
        eend = eend == std::string::npos ? expected.size() : eend + 1;
        const std::string_view wanted(expected.data() + e, eend - e);
        if (line.starts_with("# ") && line != wanted) {
            ++dropped;
        } else {
            kept += line;
            e = eend;
        }
        a = end;
    }
    return kept;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool inverted = !args.empty() && args.front() == "--inverted";
    if (inverted)
        args.erase(args.begin());
    const bool explained = !args.empty() && args.front() == "--explained";
    if (explained)
        args.erase(args.begin());
    if (args.size() < 2) {
        std::cerr << "usage: goldenrunner [--inverted | --explained] PROGRAM PATH...\n";
        return 2;
    }
    const std::string program = args.front();

    std::vector<std::filesystem::path> files;
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        if (std::filesystem::is_directory(*it)) {
            std::vector<std::filesystem::path> found;
            for (const auto& entry : std::filesystem::directory_iterator(*it))
                if (entry.path().extension() == ".golden")
                    found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.emplace_back(*it);
        }
    }
    std::vector<caserec> cases;
    for (const auto& file : files)
        if (!readgolden(file, cases))
            return 1;
    if (cases.empty()) {
        std::cerr << "no cases found\n";
        return 1;
    }

    int failures = 0;
    std::size_t explanations = 0;
    for (caserec c : cases) {
        if (explained)
            c.args.insert(c.args.begin(), "--explain");
        resultrec r = runcase(program, c);
        if (explained)
            r.output = withoutexplanations(c.output, r.output, explanations);
        std::ostringstream report;
        bool same = r.how.empty();
        if (!same)
            report << "  " << r.how << "\n";
        if (r.status != c.status) {
            report << "  exit status: expected " << c.status << ", actual " << r.status << "\n";
            same = false;
        }
        same = samestream("stdout", c.output, r.output, report) && same;
        same = samestream("stderr", c.errors, r.errors, report) && same;
        if (same == inverted) {
            ++failures;
            std::cout << c.file << ":" << c.line << ": "
                      << (inverted ? "passed, but its expectations are wrong" : "FAILED") << "\n"
                      << report.str();
        }
    }
    std::cout << cases.size() - failures << " of " << cases.size() << " cases "
              << (inverted ? "failed as they should" : "passed") << "\n";
    if (explained) {
        std::cout << explanations << " lines of --explain left out\n";
        if (explanations == 0)
            return 1;
    }
    return failures == 0 ? 0 : 1;
}
