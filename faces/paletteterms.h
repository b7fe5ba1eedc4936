// The palette's terms as trees, for recognizeterm: what the engine compares a normal form
// with, made from the palette's texts (product.h) by the front end that shows the buttons.
#pragma once

#include <vector>

#include "engine/explain.h"
#include "term/termrec.h"

// The trees of the palette's texts, in the order of the buttons, each named by its button;
// the λ alone, which is no term, has none. Owns its trees.
struct palettetermsrec {
    std::vector<termptr> trees;
    std::vector<namedtermrec> terms;  // what recognizeterm takes, trees owned above
};

// palette := the palette's terms, each text read with parseterm.
void makepaletteterms(palettetermsrec& palette);
