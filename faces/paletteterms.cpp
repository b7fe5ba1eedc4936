/*
 * Reads each palette text into a tree and keeps it under its button's name, skipping any text that
 * does not parse.
 */
#include "faces/paletteterms.h"

#include "faces/product.h"
#include "term/notation.h"

void makepaletteterms(palettetermsrec& palette)
{
    palette.terms.clear();
    palette.trees.clear();
    for (const paletterec& entry : palettetexts) {
        termrec* tree = nullptr;
        bool ok = false;
        parseterm(entry.text, tree, ok);
        if (!ok)
            continue;  // the λ alone
        // The tree goes into trees, which owns it, before terms names it.
        palette.trees.emplace_back(tree);
        palette.terms.push_back({std::string(entry.name), tree});
    }
}
