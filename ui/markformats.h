// The marks of a transcript line as ranges drawn in looks of their own: formatting only,
// never text.
#pragma once

#include <QTextCharFormat>

#include <string_view>
#include <vector>

#include "engine/stepping.h"
#include "ui/textview.h"

// The looks of the marks on the white transcript, each with a cue besides its colour: the
// abstraction of the next redex in blue, underlined; its argument in dark red with a dashed
// underline; what the step put in (copies of the argument, renamed binders) on a yellow
// ground. Colour, underline and ground leave the characters' widths alone.
QTextCharFormat abstractionformat();
QTextCharFormat argumentformat();
QTextCharFormat stepformat();

// The looks in the order of their bits in markranges: the step's beneath, the redex's above.
std::vector<QTextCharFormat> marklooks();

// The ranges of a line's marks for the transcript's view, in order and without overlap,
// each with the bits of the marks that cover it. The marks are byte ranges of utf8, the
// line as UTF-8; the ranges are positions in its UTF-16 form, found in one pass over the
// bytes up to the last mark. With redex false the redex's marks are left out: what a line
// keeps when a newer line takes them.
std::vector<markrangerec> markranges(const linemarksrec& marks, std::string_view utf8, bool redex);
