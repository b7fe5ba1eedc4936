// The textual notation: names, the reader and the writer. Text is code page 1253 (λ = 0xEB).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "term/termrec.h"

// The abstraction sign λ in code page 1253.
inline constexpr char lambdabyte = '\xEB';

// root := a new tree for text and ok := true when text is a term; otherwise ok := false
// and root is not written. Linear in the length of text, without recursion.
void parseterm(std::string_view text, termrec*& root, bool& ok);

// What a reading expected where it stopped.
enum class readexpect {
    term,   // a term: a name, "(" or λ
    name,   // the name of an abstraction, after λ
    digit,  // a digit of a name's number, after a sign or a hexadecimal prefix
    dot,    // the "." after an abstraction's name
    close,  // the ")" that ends a function part
    end     // the end of the line
};

// Where the reading of a text that is no term stopped: column counts characters (one byte
// each) from 1, and is the text's length + 1 when the text ends too early. A run of blanks
// that only a number could continue, and none does, counts as the place of the stop.
struct readstoprec {
    std::size_t column = 0;
    readexpect expected = readexpect::term;
};

// false when text is a term (parseterm's verdict, from the same reading); otherwise true,
// and stop := the first character that cannot continue a term and what was expected
// there. Linear in the length of text, without recursion.
bool findreadstop(std::string_view text, readstoprec& stop);

// nodes := the number of nodes of the tree that parseterm would build from text and
// ok := true when text is a term; otherwise ok := false and nodes is not written. One pass
// over the text, building nothing and using no memory of its own.
void measureterm(std::string_view text, std::size_t& nodes, bool& ok);

// What readterm made of a text.
enum class readoutcome {
    term,     // a term of at most the limit's nodes, built
    noterm,   // not a term
    toolarge  // a term of more nodes than the limit, refused before anything was built
};

// parseterm within a size limit: the text is measured first, and a tree is built only for
// a term of at most limit nodes; then root := its root and nodes := its number of nodes.
// Otherwise root and nodes are not written. The input's own memory aside, refusing a text
// costs nothing, however long the text.
void readterm(std::string_view text, std::size_t limit, termrec*& root, std::size_t& nodes,
              readoutcome& outcome);

// Appends the textual form of the tree at node to text, without recursion.
void printterm(const termrec* node, std::string& text);

// Appends the textual form of the tree at node to text as UTF-8, as printterm and then
// cp1253toutf8 would, without recursion. When mark is a node of the tree, markat := the
// position in text at which mark's form begins.
void printtermutf8(const termrec* node, std::string& text, const termrec* mark,
                   std::size_t& markat);

// Bytes [begin, end) of a text.
struct rangerec {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const rangerec&, const rangerec&) = default;
};

// Nodes whose forms printtermutf8 looks out for, in the order in which it meets them: a
// node before the nodes below it and before the nodes printed after it. It writes ranges,
// one for each node: where the node's form lies in text, or begin = end when it never met it.
struct nodemarkrec {
    std::span<const termrec* const> nodes;
    std::vector<rangerec> ranges;
};

// printtermutf8 that also finds where the nodes of each list of marks are printed, in the
// same walk: one comparison per node and list, and linear in the text.
void printtermutf8(const termrec* node, std::string& text, const termrec* mark, std::size_t& markat,
                   std::span<nodemarkrec* const> marks);

// The UTF-8 form of λ.
inline constexpr std::string_view lambdautf8 = "\xCE\xBB";

// True when a byte may begin a name: anything but "(", ")", ".", a digit and λ.
bool isheadbyte(unsigned char byte);

// True when text (the bytes after a head byte, non-empty) is an accepted integer suffix.
bool isintegersuffix(std::string_view text);
