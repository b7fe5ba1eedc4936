// What the product says and where its controls stand, written once for every face: the
// window (ui/), the page (web/, through the files that webproduct makes from this header)
// and the tests of both. Text is in the code page (0xEB is λ, 0xC8 Θ, 0xF9 ω).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A control of the window: its name (object name, element id), its caption (for the count
// field, its text at start; empty for none) and its box in the client area, in pixels.
struct layoutrec {
    std::string_view name;
    std::string_view caption;
    int left;
    int top;
    int width;
    int height;
};

// The client area below the menu bar.
inline constexpr int clientwidth = 528;
inline constexpr int clientheight = 348;

// Every control, in the order of their declaration in the window.
// clang-format off
inline constexpr layoutrec windowlayout[] = {
    {"sedit",    "",                   24,  64, 441,  41},
    {"tedit",    "",                   24,  24, 441, 313},
    {"ib",       "I",                  64, 136,  25,  25},
    {"kb",       "K",                 104, 136,  25,  25},
    {"sb",       "S",                 144, 136,  25,  25},
    {"yb",       "Y",                 184, 136,  25,  25},
    {"thb",      "\xC8",              224, 136,  25,  25},
    {"slabel",   "Type a lambda-term", 24,  24, 112,  13},
    {"onestepb", "",                  488,  68,  31,  32},
    {"newtermb", "",                  488,  24,  31,  32},
    {"chb",      "Church numeral",    240, 176,  89,  25},
    {"che",      "1",                 328, 177,  25,  21},
    {"nextb",    "S+",                 24, 176,  33,  25},
    {"addb",     "add",                72, 176,  41,  25},
    {"multb",    "mult",              128, 176,  41,  25},
    {"expb",     "exp",               184, 176,  41,  25},
    {"lb",       "\xEB",               24, 136,  25,  25},
    {"ob",       "\xF9",              264, 136,  25,  25},
};
// clang-format on

// A palette button and the text that it inserts at the caret.
struct paletterec {
    std::string_view name;
    std::string_view text;
};

// The palette's texts, in the order of the buttons from λ to exp (the Church numeral is
// built from its count).
// clang-format off
inline constexpr paletterec palettetexts[] = {
    {"lb",    "\xEB"},
    {"ib",    "\xEBx.x"},
    {"kb",    "\xEBx.\xEBy.x"},
    {"sb",    "\xEBx.\xEBy.\xEBz.((x)z)(y)z"},
    {"yb",    "\xEB" "f.(\xEBx.(f)(x)x)\xEBx.(f)(x)x"},
    {"thb",   "(\xEBx.\xEB" "f.(f)((x)x)f)\xEBx.\xEB" "f.(f)((x)x)f"},
    {"ob",    "(\xEBx.(x)x)\xEBx.(x)x"},
    {"nextb", "\xEBv.\xEB" "f.\xEBx.(f)((v)f)x"},
    {"addb",  "\xEBv.\xEBw.\xEB" "f.\xEBx.((v)f)((w)f)x"},
    {"multb", "\xEBx.\xEBy.\xEB" "f.(x)(y)f"},
    {"expb",  "\xEBx.\xEBy.(y)x"},
};
// clang-format on

// What names a control for assistive technology (screen readers) where no caption does: the
// picture buttons, the transcript and the count field. The input editor is named by its
// label, slabel.
struct accessnamerec {
    std::string_view name;
    std::string_view text;
};

inline constexpr accessnamerec accessnames[] = {
    {"tedit", "Transcript"},
    {"onestepb", "One step"},
    {"newtermb", "New term"},
    {"che", "Church numeral count"},
};

// A help item of the Instructions menu and the text of its information box.
struct helprec {
    std::string_view name;
    std::string_view text;
};

inline constexpr helprec helptexts[] = {
    {"Variables2",
     "Each variable should be a character, eventually followed by an integer. In case of a "
     "bound variable's renaming during the beta-reduction, the renamed variable receives the "
     "same name followed by the next available integer."},
    {"Terms1", "You can use combinators' buttons to add combinators to your term."},
    {"betareduction1",
     "Click on the button with the arrow to perform a beta reduction (one step)."},
    {"newterm1", "Click on the button with the red X to insert a new term."},
};

// The Church numeral of a count n: numeralhead, n times numeralapplication, numeraltail.
// clang-format off
inline constexpr std::string_view numeralhead = "\xEB" "f.\xEBx.";
// clang-format on
inline constexpr std::string_view numeralapplication = "(f)";
inline constexpr std::string_view numeraltail = "x";

// The largest count for which the "Church numeral" button inserts anything.
inline constexpr std::int32_t largestnumeral = 1'000'000;

// The transcript keeps its newest lines within this many characters (UTF-16 units, a line
// break counted as one), dropping the oldest.
inline constexpr std::int64_t transcriptcapacity = std::int64_t(1) << 26;

// The entry of table named name; a name that the table lacks does not compile.
template <typename entry, std::size_t size>
consteval const entry& named(const entry (&table)[size], std::string_view name)
{
    for (const entry& e : table)
        if (e.name == name)
            return e;
    throw "no such name";
}

consteval const layoutrec& layoutof(std::string_view name)
{
    return named(windowlayout, name);
}

consteval std::string_view palettetext(std::string_view name)
{
    return named(palettetexts, name).text;
}

consteval std::string_view accessname(std::string_view name)
{
    return named(accessnames, name).text;
}

consteval std::string_view helptext(std::string_view name)
{
    return named(helptexts, name).text;
}
