// Geometry and appearance values of the widget layer: points, sizes, rectangles (points,
// origin bottom left, y up), text ranges, colours, fonts and control sizes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace halden::ui {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool operator==(const Rect&) const = default;
};

// "(x, y, w, h)" with the shortest exact form of each number.
std::string describe(const Rect& r);
std::string describe(const Size& s);

// A range of a text in UTF-16 units, as field editors and formatters count.
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

// A colour: a named system colour or plain components (0 to 1). Two colours are equal
// when their names and components are.
struct Color {
    std::string name;
    double red = 0, green = 0, blue = 0, alpha = 1;

    bool operator==(const Color&) const = default;

    static Color rgb(double r, double g, double b, double a = 1) { return Color{"", r, g, b, a}; }
    // The toolkit's system colours by name: "controlTextColor", "disabledControlTextColor",
    // "selectedControlTextColor", "secondarySelectedControlColor", "textColor",
    // "controlBackgroundColor", "lightGrayColor", "blackColor", "whiteColor",
    // "grayColor"; nullopt for any other name.
    static std::optional<Color> systemColor(std::string_view name);
    static Color controlText();
    static Color disabledControlText();
    static Color selectedControlText();
    static Color secondarySelectedControl();
    static Color lightGray();
    static Color black();
    static Color gray();
    // The name, or "rgba(r,g,b,a)" for an unnamed colour.
    std::string describe() const;
};

// A font by name and size. Text measures are an estimate (the headless layer draws
// nothing): 0.55 of the size per character, a full size per East Asian wide character.
struct Font {
    std::string name = "System";
    double pointSize = 13;

    bool operator==(const Font&) const = default;
    static Font systemFont(double size = 13) { return Font{"System", size}; }
    static Font boldSystemFont(double size = 13) { return Font{"System-Bold", size}; }
    // Answers nullopt for an empty name or a size not above 0.
    static std::optional<Font> named(const std::string& name, double size);
    Size sizeOfString(std::string_view utf8) const;
};

enum class ControlSize { Regular, Small, Mini };
const char* describe(ControlSize size);

}  // namespace halden::ui
