#pragma once

#include <QColor>
#include <QPalette>

namespace zv {

// The standard palette's colours of the app's status messages and marks, the
// same in both themes.
namespace status {
inline const QColor orange = QColor::fromRgba(0xFFFF9800); // test mode, waiting
inline const QColor green = QColor::fromRgba(0xFF4CAF50);  // done
inline const QColor red = QColor::fromRgba(0xFFF44336);    // failed
} // namespace status

// Colour roles of a tonal scheme generated from one seed colour.
struct ColorScheme {
    bool isDark = false;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerLowest;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor error;

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// The app's two themes, made once from the seed blue and shared.
class AppTheme {
public:
    static inline const QColor seed = QColor::fromRgba(0xFF2196F3);

    static const ColorScheme& lightTheme();
    static const ColorScheme& darkTheme();

    static ColorScheme fromSeed(const QColor& seed, bool dark);
    static QPalette palette(const ColorScheme& scheme);

    // A colour of the seed's hue and chroma at the given tone (CIE L*, 0 to 100);
    // chroma is reduced where the tone cannot hold it in sRGB.
    static QColor tone(const QColor& seed, double chromaScale, double tone);
};

} // namespace zv
