// The textual notation: names, the reader and the writer. Text is code page 1253 (λ = 0xEB).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "term/termrec.h"

// The abstraction sign λ in code page 1253.
inline constexpr char lambdabyte = '\xEB';

// root := a new tree for text and ok := true when text is a term; otherwise ok := false
// and root is not written. Linear in the length of text, without recursion.
void parseterm(std::string_view text, termrec*& root, bool& ok);

// text[0] is "(": position := index (from 0) of the ")" that closes it, ok := true;
// otherwise ok := false and position is not written.
void matchparen(std::string_view text, std::size_t& position, bool& ok);

// Appends the textual form of the tree at node to text, without recursion.
void printterm(const termrec* node, std::string& text);

// True when a byte may begin a name: anything but "(", ")", ".", a digit and λ.
bool isheadbyte(unsigned char byte);

// True when text (the bytes after a head byte, non-empty) is an accepted integer suffix.
bool isintegersuffix(std::string_view text);
