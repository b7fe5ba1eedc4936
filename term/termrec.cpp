#include "term/termrec.h"
