// Terms as text for the tests, the fuzz targets and the benchmarks, each helper named by
// the encoding that it takes or gives: cp for code page 1253 (the program's own, λ = 0xEB),
// utf8 for UTF-8 (what test texts are written in).
#pragma once

#include <string>
#include <string_view>

#include "engine/scopes.h"
#include "term/termrec.h"

// The printed form of the tree at node, in the code page.
std::string printedcp(const termrec* node);

// The printed form of the tree at node, in UTF-8.
std::string printedutf8(const termrec* node);

// The names of a name list joined by commas, in the code page.
std::string joinedcp(const abdvarrec* list);

// The names of the nodes of a node list joined by commas, in the code page.
std::string joinedcp(const termlink* list);

// The tree for a code-page text; nil when the text is no term.
termptr readcp(std::string_view text);
