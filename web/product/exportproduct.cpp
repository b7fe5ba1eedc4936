// Writes what faces/product.h holds for the page into a folder: product.js, a module with
// the texts, the numbers and the controls' places, and product.css, which puts each control
// at its place before any script runs. The page then says nothing that the window does not.
//   webproduct FOLDER
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "faces/product.h"
#include "engine/stepping.h"
#include "term/codepage.h"

namespace {

// text (code page) as a JavaScript string literal, UTF-8.
std::string literal(std::string_view text)
{
    std::string out = "\"";
    for (const char c : cp1253toutf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string number(long long value)
{
    return std::to_string(value);
}

std::string productjs()
{
    std::string js =
        "// What the product says and where its controls stand, as the window has them: made\n"
        "// by webproduct from faces/product.h (texts in UTF-8, places in pixels of the\n"
        "// client area).\n";
    js += "export const clientwidth = " + number(clientwidth) + ";\n";
    js += "export const clientheight = " + number(clientheight) + ";\n";
    js += "export const windowlayout = {\n";
    for (const layoutrec& c : windowlayout)
        js += "  " + literal(c.name) + ": {caption: " + literal(c.caption) +
              ", left: " + number(c.left) + ", top: " + number(c.top) +
              ", width: " + number(c.width) + ", height: " + number(c.height) + "},\n";
    js += "};\n";
    js += "export const palettetexts = {\n";
    for (const paletterec& p : palettetexts)
        js += "  " + literal(p.name) + ": " + literal(p.text) + ",\n";
    js += "};\n";
    js += "export const accessnames = {\n";
    for (const accessnamerec& a : accessnames)
        js += "  " + literal(a.name) + ": " + literal(a.text) + ",\n";
    js += "};\n";
    js += "export const helptexts = {\n";
    for (const helprec& h : helptexts)
        js += "  " + literal(h.name) + ": " + literal(h.text) + ",\n";
    js += "};\n";
    js += "export const largestnumeral = " + number(largestnumeral) + ";\n";
    js += "export const transcriptcapacity = " + number(transcriptcapacity) + ";\n";
    // the line that ends a click whose step ran out of memory
    js += "export const toolargeline = " + literal(toolargeline) + ";\n";
    return js;
}

std::string px(int value)
{
    return number(value) + "px";
}

// text (code page) as a CSS string, every character past ASCII escaped.
std::string cssstring(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        char32_t codepoint = byte;
        if (byte >= 0x80 && !cp1253tounicode(byte, codepoint))
            codepoint = 0xFFFD;
        if (codepoint < 0x20 || codepoint >= 0x7F || c == '"' || c == '\\') {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\%X ", static_cast<unsigned>(codepoint));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string productcss()
{
    std::string css =
        "/* The client area and every control at its place in it, as in the window: made by\n"
        "   webproduct from faces/product.h. */\n";
    css += "#client { width: " + px(clientwidth) + "; height: " + px(clientheight) + "; }\n";
    for (const layoutrec& c : windowlayout)
        css += "#" + std::string(c.name) + " { left: " + px(c.left) + "; top: " + px(c.top) +
               "; width: " + px(c.width) + "; height: " + px(c.height) + "; }\n";
    // The captions also where no script runs (the page opened from disk cannot start its
    // modules); the script puts them in as text, and the control is no longer empty.
    for (const layoutrec& c : windowlayout)
        if (!c.caption.empty() && c.name != "che")
            css += "#" + std::string(c.name) + ":empty::before { content: " + cssstring(c.caption) +
                   "; }\n";
    return css;
}

bool writefile(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: webproduct FOLDER\n");
        return 64;
    }
    const std::string folder = argv[1];
    for (const auto& [file, text] : {std::pair<const char*, std::string>{"product.js", productjs()},
                                     {"product.css", productcss()}}) {
        const std::string path = folder + "/" + file;
        if (!writefile(path, text)) {
            std::fprintf(stderr, "webproduct: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
