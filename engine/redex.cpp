#include "engine/redex.h"
