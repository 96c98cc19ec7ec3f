#pragma once
// The class library's point, size and rectangle, in 32-bit coordinates. A rectangle
// holds left, top, right and bottom; right and bottom are exclusive, as on Windows.
// Sums and differences that leave the 32-bit range stop at its ends: sizes from a
// damaged file give a far-off shape, never undefined arithmetic.
#include <algorithm>
#include <cstdint>
#include <limits>

// A coordinate computed in 64 bits, brought back into the 32-bit range.
constexpr int32_t SaturatedCoordinate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    constexpr TPoint OffsetBy(int32_t dx, int32_t dy) const {
        return {SaturatedCoordinate(int64_t(x) + dx), SaturatedCoordinate(int64_t(y) + dy)};
    }
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int32_t cx_, int32_t cy_) : cx(cx_), cy(cy_) {}
    constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TRect(TPoint origin, TSize extent)
        : left(origin.x),
          top(origin.y),
          right(SaturatedCoordinate(int64_t(origin.x) + extent.cx)),
          bottom(SaturatedCoordinate(int64_t(origin.y) + extent.cy)) {}

    constexpr int32_t Width() const { return SaturatedCoordinate(int64_t(right) - left); }
    constexpr int32_t Height() const { return SaturatedCoordinate(int64_t(bottom) - top); }
    constexpr TPoint TopLeft() const { return {left, top}; }
    constexpr TPoint BottomRight() const { return {right, bottom}; }
    constexpr TSize Size() const { return {Width(), Height()}; }
    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    constexpr bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr TRect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    constexpr TRect OffsetBy(int32_t dx, int32_t dy) const { return MovedEdges(dx, dy, dx, dy); }
    constexpr TRect InflatedBy(int32_t dx, int32_t dy) const { return MovedEdges(-int64_t(dx), -int64_t(dy), dx, dy); }
    constexpr TRect operator&(const TRect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    constexpr bool operator==(const TRect&) const = default;

private:
    // The edges moved: left and top by the first pair, right and bottom by the second.
    constexpr TRect MovedEdges(int64_t dLeft, int64_t dTop, int64_t dRight, int64_t dBottom) const {
        return {SaturatedCoordinate(left + dLeft), SaturatedCoordinate(top + dTop), SaturatedCoordinate(right + dRight),
                SaturatedCoordinate(bottom + dBottom)};
    }
};
