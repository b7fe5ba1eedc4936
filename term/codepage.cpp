#include "term/codepage.h"
