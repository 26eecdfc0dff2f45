#pragma once

#include <algorithm>

namespace nv::platform {

/// A position or an offset, in points. y grows downwards.
struct Point {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point point, double factor) { return {point.x * factor, point.y * factor}; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr double longerSide() const { return std::max(width, height); }
    constexpr double shorterSide() const { return std::min(width, height); }

    friend constexpr bool operator==(Size, Size) = default;
    friend constexpr Size operator*(Size size, double factor) { return {size.width * factor, size.height * factor}; }
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static constexpr Rect at(Point origin, Size size) { return {origin.x, origin.y, size.width, size.height}; }
    static constexpr Rect around(Point center, Size size) {
        return at({center.x - size.width / 2, center.y - size.height / 2}, size);
    }

    constexpr Point origin() const { return {x, y}; }
    constexpr Size size() const { return {width, height}; }
    constexpr Point center() const { return {x + width / 2, y + height / 2}; }
    constexpr double right() const { return x + width; }
    constexpr double bottom() const { return y + height; }
    constexpr bool isEmpty() const { return !(width > 0 && height > 0); }

    /// The left and top edges are inside, the right and bottom edges are not.
    constexpr bool contains(Point point) const {
        return point.x >= x && point.x < right() && point.y >= y && point.y < bottom();
    }
    constexpr bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    constexpr Rect intersection(const Rect& other) const {
        const double left = std::max(x, other.x);
        const double top = std::max(y, other.y);
        return {left, top, std::max(0.0, std::min(right(), other.right()) - left),
                std::max(0.0, std::min(bottom(), other.bottom()) - top)};
    }
    constexpr Rect translated(Point offset) const { return at(origin() + offset, size()); }
    constexpr Rect inset(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
    friend constexpr Rect operator*(const Rect& rect, double factor) {
        return at(rect.origin() * factor, rect.size() * factor);
    }
};

}  // namespace nv::platform
