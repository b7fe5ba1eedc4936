#include "engine/betastep.h"
