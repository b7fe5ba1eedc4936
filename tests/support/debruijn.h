// A capture-free reference: terms with de Bruijn indices for bound variables and names for
// free ones, so that alpha-equivalent terms are equal.
#pragma once

#include <memory>
#include <string>

#include "term/termrec.h"

namespace debruijn {

struct dbterm {
    enum class kind { bound, free, abs, app } what = kind::free;
    int index = 0;     // bound: abstractions between the variable and its binder
    std::string name;  // free: its name
    std::unique_ptr<dbterm> first, second;
};
using dbptr = std::unique_ptr<dbterm>;

// The term at node, recursively.
dbptr fromterm(const termrec* node);

// Equality, which is alpha-equivalence of the terms they came from.
bool equal(const dbterm* a, const dbterm* b);

// One leftmost-outermost beta step; false when the term is normal.
bool step(dbptr& term);

// A readable form for failure messages.
std::string show(const dbterm* term);

}  // namespace debruijn
