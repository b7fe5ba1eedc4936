// Text at the window's edge: Qt's Unicode strings to and from the code page of the terms.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// out := text in the code page; false, with out not written, when text holds a character
// that the code page lacks.
bool tocodepage(const QString& text, std::string& out);

// The code-page text as a Qt string.
QString fromcodepage(std::string_view text);
