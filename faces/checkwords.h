// The words of the verdicts on a derivation's lines, for the command-line tool's --check and
// the page's Check box: one table, the pieces to fill in marked {before}, {from}, {to},
// {steps}, {variable} and {stop} (where a line that is no term stopped, as readstopwords says).
#pragma once

#include <string>
#include <string_view>

#include "engine/derivation.h"

// The sentence for a verdict, filled in from it (UTF-8).
std::string verdictwords(const verdictrec& verdict);

// The key of a verdict for graders: "right", "otherredex", ... as the JSON writes it.
std::string_view verdictkey(verdictkind kind);

// The summary of a right derivation.
std::string summarywords(std::size_t lines, std::size_t steps, bool normalform);

// The words for a derivation without a term.
inline constexpr std::string_view emptywords = "no term to check";

// What is written before the tool's own line.
inline constexpr std::string_view expectedwords = "the tool's line: ";
