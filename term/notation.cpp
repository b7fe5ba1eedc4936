#include "term/notation.h"
