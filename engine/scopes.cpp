#include "engine/scopes.h"
