// --check: derivations judged line by line, a verdict or a summary written for each.
#pragma once

#include "cli/options.h"
#include "cli/output.h"

// Checks every derivation of options.checks in turn ("-" is standard input), writing for
// each its first wrong line, why and the tool's own line, or its summary; as JSON objects,
// one a line, with options.json. Returns the highest status: 0 all right, 1 a wrong line,
// 3 a term past the size limit, 4 out of memory; 66 or 74 alone, at once, when a file
// cannot be opened or read.
int checkderivations(const optionsrec& options, outputrec& out);
