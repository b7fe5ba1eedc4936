// The window's pictures, painted in code: the picture buttons, the icon and the menu.
#pragma once

#include <QImage>

// 30 by 28 on black: a cyan arrow pointing right with a beta below it (the arrow button).
QImage arrowpicture();
// 30 by 28 on black: the word "term" in cyan struck through by a red X (the red X button).
QImage redxpicture();
// 32 by 32, opaque: a cyan lambda shaded dark cyan on black (window and program icon).
QImage lambdaicon();
// 16 by 16: a white speech bubble with a grey rim and a blue letter i ("Instructions").
QImage infopicture();
// 16 by 16: two overlapping written sheets, outlined black and navy ("Copy").
QImage pagespicture();
// 16 by 16: an olive and grey clipboard with a yellow clip and a sheet ("Paste").
QImage clipboardpicture();
// 16 by 16: a black X ("Quit").
QImage crosspicture();
