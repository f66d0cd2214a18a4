#pragma once

#include <QString>
#include <limits>

// A receipt page in PDF points. Rolls have no fixed height: the page grows with its content.
struct PageFormat {
    double width = 0;
    double height = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;

    static constexpr double kMm = 72.0 / 25.4;
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    static PageFormat a4() { return uniform(210 * kMm, 297 * kMm, 20 * kMm); }
    static PageFormat roll57() { return uniform(57 * kMm, kUnbounded, 5 * kMm); }
    static PageFormat roll80() { return uniform(80 * kMm, kUnbounded, 5 * kMm); }
    static PageFormat uniform(double width, double height, double margin)
    {
        return {width, height, margin, margin, margin, margin};
    }

    bool isRoll() const { return height == kUnbounded; }
    bool operator==(const PageFormat &) const = default;
};

// "a4", "57mm" or "80mm"; anything that is neither A4 nor the 57 mm roll in all six values is 80mm.
QString pageFormatToString(const PageFormat &format);
// Case-insensitive; any other text gives the 80 mm roll.
PageFormat pageFormatFromString(const QString &text);
