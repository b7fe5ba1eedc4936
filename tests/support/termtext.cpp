/*
 * Thin wrappers over printterm and parseterm that convert to UTF-8 or join list names with commas.
 */
#include "tests/support/termtext.h"

#include "term/codepage.h"
#include "term/notation.h"

std::string printedcp(const termrec* node)
{
    std::string text;
    printterm(node, text);
    return text;
}

std::string printedutf8(const termrec* node)
{
    return cp1253toutf8(printedcp(node));
}

std::string joinedcp(const abdvarrec* list)
{
    std::string text;
    for (; list != nullptr; list = list->next)
        text += (text.empty() ? "" : ",") + list->name;
    return text;
}

std::string joinedcp(const termlink* list)
{
    std::string text;
    for (; list != nullptr; list = list->next)
        text += (text.empty() ? "" : ",") + list->node->name;
    return text;
}

termptr readcp(std::string_view text)
{
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    // The root is kept only when parseterm reports ok; otherwise the pointer is empty.
    return termptr(ok ? root : nullptr);
}
