/*
 * Writes a term's tree as text, one line per node: outlineterm hands the callback each node with
 * its level and marks, and the callback builds the line in one reused string and passes it to out.
 * appendsgr opens a colour code only when some mark applies, and the line closes it only if one
 * was opened.
 */
#include "cli/tree.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "cli/color.h"
#include "term/namefield.h"
#include "term/notation.h"

namespace {

// The SGR code for the marks within, or nothing when none shows.
void appendsgr(unsigned within, unsigned own, std::string& out)
{
    // The step colour comes from a copy mark in within, or from a renamed mark in own alone.
    const bool step = (within & outlinecopy) != 0 || (own & outlinerenamed) != 0;
    if ((within & (outlineabstraction | outlineargument)) == 0 && !step)
        return;
    // The code starts with a reset and adds one code per mark, each after ';'. For example, an
    // abstraction mark plus a step gives "\x1B[0;" abstractionsgr ";" stepsgr "m".
    out += "\x1B[0";
    if ((within & outlineabstraction) != 0) {
        out += ';';
        out += abstractionsgr;
    }
    if ((within & outlineargument) != 0) {
        out += ';';
        out += argumentsgr;
    }
    if (step) {
        out += ';';
        out += stepsgr;
    }
    out += 'm';
}

}  // namespace

void writetree(const termrec* root, const outlinemarksrec& marks, bool colour, outputrec& out)
{
    std::string text;
    outlineterm(root, marks,
                [&](const termrec* node, std::uint32_t level, unsigned own, unsigned within) {
                    // assign keeps the string's capacity, so later nodes reuse it.
                    text.assign("# ");
                    // Indentation stops at treeindentlevels. Level 45, for example, gets 80 blanks
                    // followed by "[level 45] ".
                    text.append(2 * std::min<std::uint32_t>(level, treeindentlevels), ' ');
                    if (level > treeindentlevels) {
                        char digits[16];
                        // A 32-bit level has at most 10 digits, so 16 chars always suffice.
                        const auto end = std::to_chars(digits, digits + sizeof digits, level).ptr;
                        text += "[level ";
                        text.append(digits, end);
                        text += "] ";
                    }
                    const std::size_t labelat = text.size();
                    if (colour)
                        appendsgr(within, own, text);
                    // This is true only when appendsgr added a code, so the reset below pairs with
                    // it.
                    const bool coloured = text.size() > labelat;
                    if (node->isvar) {
                        text += nameutf8(node->name.number());
                    } else if (node->isabs) {
                        text += lambdautf8;
                        text += nameutf8(node->name.number());
                    } else {
                        text += "application";
                    }
                    if ((own & outlineredex) != 0)
                        text += ", redex";
                    if ((own & outlineabstraction) != 0)
                        text += ", abstraction of the redex";
                    if ((own & outlineargument) != 0)
                        text += ", argument of the redex";
                    if ((own & outlinecopy) != 0)
                        text += ", put in by the last step";
                    if ((own & outlinerenamed) != 0)
                        text += ", renamed by the last step";
                    if (coloured)
                        text += "\x1B[0m";
                    out.line(text);
                });
}
