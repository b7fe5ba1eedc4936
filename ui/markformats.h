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
inline constexpr unsigned steplook = 1;
inline constexpr unsigned abstractionlook = 2;
inline constexpr unsigned argumentlook = 4;

// The ranges of what a step put into its line (copies of the argument, renamed binders)
// for the transcript's view, in order and without overlap. The marks are byte ranges of
// utf8, the line as UTF-8; the ranges are positions in its UTF-16 form, found in one pass
// over the bytes up to the last mark.
std::vector<markrangerec> markranges(const linemarksrec& marks, std::string_view utf8);

// The ranges of the redex's abstraction and argument in the same way, drawn over the newest
// term line; none when the line has no redex.
std::vector<markrangerec> redexranges(const linemarksrec& marks, std::string_view utf8);
