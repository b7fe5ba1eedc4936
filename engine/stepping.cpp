#include "engine/stepping.h"
