/*
 * Turns geometry, colours and sizes into text, looks system colours up by name and estimates how
 * much room a text takes. The describe() functions share number() for their figures.
 * Font::sizeOfString() walks the text with nextCodePoint() and asks isWide() how much each
 * character adds to the line.
 */
#include "ui/Geometry.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace halden::ui {

namespace {

std::string number(double v) {
    // Negative zero compares equal to 0, so this assignment replaces it with plain zero.
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating null, so the string must end at res.ptr.
    return std::string(buf, res.ptr);
}

// Decodes one UTF-8 sequence at s[i], advancing i; invalid bytes count as one character.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask strips the length bits of the lead byte. For E4 B8 AD, extra is 2 and the mask
    // 0x0F, leaving 4; the two following bytes add six bits each and give 0x4E2D.
    std::uint32_t cp = c & (0x3F >> extra);
    // The size test stops a sequence cut off at the end of the text from reading past it.
    for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

bool isWide(std::uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// The system colours the layer knows, by name.
struct NamedColor {
    const char* name;
    double r, g, b;
};
constexpr NamedColor kSystemColors[] = {
    {"blackColor", 0, 0, 0},
    {"controlBackgroundColor", 1, 1, 1},
    {"controlTextColor", 0, 0, 0},
    {"disabledControlTextColor", 0.5, 0.5, 0.5},
    {"grayColor", 0.5, 0.5, 0.5},
    {"lightGrayColor", 2.0 / 3, 2.0 / 3, 2.0 / 3},
    {"secondarySelectedControlColor", 0.83, 0.83, 0.83},
    {"selectedControlTextColor", 0, 0, 0},
    {"textColor", 0, 0, 0},
    {"whiteColor", 1, 1, 1},
};

}  // namespace

std::string describe(const Rect& r) {
    return "(" + number(r.origin.x) + ", " + number(r.origin.y) + ", " + number(r.size.width) + ", " +
           number(r.size.height) + ")";
}

std::string describe(const Size& s) { return "(" + number(s.width) + ", " + number(s.height) + ")"; }

std::optional<Color> Color::systemColor(std::string_view name) {
    for (const auto& c : kSystemColors) {
        // The match is exact and case-sensitive. The result carries its name, so Color::describe()
        // prints that and not the components.
        if (name == c.name) return Color{c.name, c.r, c.g, c.b, 1};
    }
    return std::nullopt;
}

// These accessors dereference the lookup without a test, so each name used here must stay in
// kSystemColors.
Color Color::controlText() { return *systemColor("controlTextColor"); }
Color Color::disabledControlText() { return *systemColor("disabledControlTextColor"); }
Color Color::selectedControlText() { return *systemColor("selectedControlTextColor"); }
Color Color::secondarySelectedControl() { return *systemColor("secondarySelectedControlColor"); }
Color Color::lightGray() { return *systemColor("lightGrayColor"); }
Color Color::black() { return *systemColor("blackColor"); }
Color Color::gray() { return *systemColor("grayColor"); }

std::string Color::describe() const {
    if (!name.empty()) return name;
    return "rgba(" + number(red) + "," + number(green) + "," + number(blue) + "," + number(alpha) + ")";
}

std::optional<Font> Font::named(const std::string& name, double size) {
    // Written as a negation so that NaN is refused too; size <= 0 would let it through.
    if (name.empty() || !(size > 0)) return std::nullopt;
    return Font{name, size};
}

Size Font::sizeOfString(std::string_view utf8) const {
    double width = 0;
    int lines = 1;
    double lineWidth = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = nextCodePoint(utf8, i);
        if (cp == '\n' || cp == '\r') {
            ++lines;
            lineWidth = 0;
            continue;
        }
        lineWidth += (isWide(cp) ? 1.0 : 0.55) * pointSize;
        // The width is that of the widest line, since lineWidth restarts at each break. At 13
        // points "ab" measures 14.3 by 16.25, and an empty text is 0 wide but still one line high.
        if (lineWidth > width) width = lineWidth;
    }
    return Size{width, lines * pointSize * 1.25};
}

const char* describe(ControlSize size) {
    switch (size) {
        case ControlSize::Regular: return "regular";
        case ControlSize::Small: return "small";
        case ControlSize::Mini: return "mini";
    }
    return "regular";
}

}  // namespace halden::ui
