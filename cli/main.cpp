// beta-reduction-cli: the arrow button without a window.
#include <algorithm>
#include <cstdio>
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
    int status = exitnormalform;
    if (options.help) {
        out.line(usagetext.substr(0, usagetext.size() - 1));
    } else if (options.version) {
        out.line(versiontext);
    } else if (options.batch) {
        std::string line;
        while (readline(stdin, line)) {
            status = std::max(status, playline(line, options, out));
            out.line("");
        }
    } else {
        std::string line;  // no input at all is an empty line
        if (options.hasterm)
            line = options.term;
        else
            readline(stdin, line);
        status = playline(line, options, out);
    }
    if (!out.finish()) {
        std::fprintf(stderr, "beta-reduction-cli: cannot write the transcript\n");
        return exitoutput;
    }
    return status;
}
