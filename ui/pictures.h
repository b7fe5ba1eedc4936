// The window's pictures, painted in code: the picture buttons, the icon and the menu.
#pragma once

#include <QImage>

// 30 by 28 on black: a cyan arrow pointing right with a beta below it (the arrow button).
QImage arrowpicture();
// 30 by 28 on black: the word "term" in cyan struck through by a red X (the red X button).
QImage redxpicture();
// 32 by 32, opaque: a cyan lambda shaded dark cyan on black (window and program icon).
QImage lambdaicon();
// SIZE by SIZE: the same lambda for the desktop's icon theme. 32 is the window's icon and 16
// every other pixel of it; other sizes draw its strokes afresh at their scale, smooth, on a
// black tile with rounded corners and a transparent ground around it.
QImage themeicon(int size);
// SIZE by SIZE, opaque, for a launcher that cuts the icon to a shape of its own (a maskable
// icon): black to the edges, with the lambda of themeicon drawn smooth inside the circle of
// four fifths of the size about the middle, which every such shape keeps.
QImage maskableicon(int size);
// The picture drawn twice as large, each pixel a square of two by two, for screens of more
// pixels than the picture's (a pixel picture is exactly that at twice its size).
QImage doubledpicture(const QImage& picture);
// 16 by 16: a white speech bubble with a grey rim and a blue letter i ("Instructions").
QImage infopicture();
// 16 by 16: two overlapping written sheets, outlined black and navy ("Copy").
QImage pagespicture();
// 16 by 16: an olive and grey clipboard with a yellow clip and a sheet ("Paste").
QImage clipboardpicture();
// 16 by 16: a black X ("Quit").
QImage crosspicture();
