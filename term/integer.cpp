#include "term/integer.h"
