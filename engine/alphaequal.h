// Equality of terms up to the names of bound variables.
#pragma once

#include "term/termrec.h"

// True when the trees at a and b have the same shape, each free variable of one has the same
// name as the variable at its place in the other, and each bound variable of one is bound by
// the abstraction at the place of its binder in the other. Names of abstractions do not
// count. One walk of both trees side by side, without recursion; linear in their size.
bool alphaequal(const termrec* a, const termrec* b);
