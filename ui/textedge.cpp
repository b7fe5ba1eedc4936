#include "ui/textedge.h"

#include "term/codepage.h"

bool tocodepage(const QString& text, std::string& out)
{
    // Lone surrogates turn into U+FFFD here, which the code page lacks: refused as well.
    return utf8tocp1253(text.toStdString(), out);
}

QString fromcodepage(std::string_view text)
{
    const std::string utf8 = cp1253toutf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
