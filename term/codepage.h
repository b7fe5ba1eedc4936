// Code page 1253 (Greek) at the edge of the program: to and from Unicode and UTF-8.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of a code-page byte; false for the bytes the code page leaves undefined.
bool cp1253tounicode(unsigned char byte, char32_t& codepoint);

// The code-page byte of a code point; false when the code page lacks the character.
bool unicodetocp1253(char32_t codepoint, unsigned char& byte);

// out := text (UTF-8) in the code page; false, with out not written, when text is not
// UTF-8 or holds a character that the code page lacks.
bool utf8tocp1253(std::string_view text, std::string& out);

// out := text (UTF-16) in the code page; false, with out not written, when text holds a
// character that the code page lacks (a surrogate, paired or not, is one).
bool utf16tocp1253(std::u16string_view text, std::string& out);

// text (code page) as UTF-8; an undefined byte becomes U+FFFD.
std::string cp1253toutf8(std::string_view text);

// Appends text (code page) to out as UTF-8, as cp1253toutf8 converts it.
void appendutf8(std::string_view text, std::string& out);

// The number of bytes of text (code page) as UTF-8.
std::size_t utf8size(std::string_view text);
