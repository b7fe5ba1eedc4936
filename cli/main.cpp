// beta-reduction-cli: the arrow button without a window.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "cli/inputline.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/transcript.h"

int main(int argc, char** argv)
{
    optionsrec options;
    std::string message;
    bool ok;
    parseoptions(argc, argv, options, message, ok);
    if (!ok) {
        std::fprintf(stderr, "beta-reduction-cli: %s\n", message.c_str());
        return exitusage;
    }
    outputrec out(stdout);
    std::setvbuf(stdin, nullptr, _IOFBF, std::size_t{1} << 20);  // long lines in few reads
    const bool colour =
        usecolor(options.color, isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"));
    int status = exitnormalform;
    if (options.help) {
        out.line(usagetext.substr(0, usagetext.size() - 1));
    } else if (options.version) {
        out.line(versiontext);
    } else if (options.batch) {
        // Each line is a term of its own: after a failed allocation the next is still tried.
        std::string line;
        while (!out.failed()) {
            int played = exitnormalform;
            try {
                if (!readline(stdin, line))
                    break;
                played = playline(line, options, out, colour);
            } catch (const std::bad_alloc&) {
                played = outofmemory(out, "reading standard input");
            }
            status = std::max(status, played);
            line = std::string();  // a long line's memory back for the next term
            try {
                out.line("");
            } catch (const std::bad_alloc&) {
                status = std::max(status, outofmemory(out, "writing the transcript"));
            }
        }
    } else if (options.hasterm) {
        status = playline(firstline(options.term), options, out, colour);
    } else {
        std::string line;  // no input at all is an empty line
        try {
            readline(stdin, line);
            status = playline(line, options, out, colour);
        } catch (const std::bad_alloc&) {
            status = outofmemory(out, "reading standard input");
        }
    }
    if (!out.finish()) {
        std::fprintf(stderr, "beta-reduction-cli: cannot write the transcript\n");
        return exitoutput;
    }
    return status;
}
