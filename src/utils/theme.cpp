/*
 * Generates the light and dark colour schemes from one seed and maps a scheme onto a Qt palette.
 * The seed is converted from sRGB through linear RGB and XYZ to Lab, where its hue is kept, its
 * chroma scaled and its lightness replaced by the wanted tone. The result goes back the same way,
 * with chroma lowered until the colour fits sRGB.
 */
#include "utils/theme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zv {

namespace {

// CIE L*a*b* over sRGB with the D65 white point.
struct Lab {
    double l, a, b;
};

constexpr std::array<double, 3> white{0.95047, 1.0, 1.08883};

// Undoes the sRGB transfer curve for one channel in 0 to 1; the matrices in toLab hold for linear
// light only.
double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Inverse of toLinear; the two thresholds mark the same point, as 0.04045 / 12.92 is about
// 0.0031308.
double fromLinear(double c)
{
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// The cube root gets too steep near zero, so a straight line replaces it below e. Both branches
// meet there at 6/29, so the curve has no jump.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double labFInverse(double f)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    const double cube = f * f * f;
    // Testing the cube against e picks the same branch labF took, so the two functions undo each
    // other.
    return cube > e ? cube : (116.0 * f - 16.0) / k;
}

Lab toLab(const QColor& color)
{
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    // Dividing by the white point brings white to about 1 on all three axes, so greys get a and b
    // near 0 and white gets L near 100.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / white[0];
    const double y = (0.2126 * r + 0.7152 * g + 0.0722 * b) / white[1];
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / white[2];
    const double fx = labF(x), fy = labF(y), fz = labF(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Linear sRGB of a Lab colour; components may fall outside 0..1.
std::array<double, 3> toLinearRgb(const Lab& lab)
{
    const double fy = (lab.l + 16.0) / 116.0;
    const double x = labFInverse(fy + lab.a / 500.0) * white[0];
    const double y = labFInverse(fy) * white[1];
    const double z = labFInverse(fy - lab.b / 200.0) * white[2];
    return {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
            0.0557 * x - 0.2040 * y + 1.0570 * z};
}

bool inGamut(const std::array<double, 3>& rgb)
{
    // The small tolerance lets rounding noise at the edges of the range pass.
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double c) { return c >= -1e-9 && c <= 1.0 + 1e-9; });
}

// Clamps before encoding, since even an accepted colour may lie slightly outside 0 to 1, and again
// after it, to keep rounding from pushing a channel out of range.
QColor toColor(const std::array<double, 3>& rgb)
{
    const auto channel = [](double c) {
        return std::clamp(fromLinear(std::clamp(c, 0.0, 1.0)), 0.0, 1.0);
    };
    return QColor::fromRgbF(float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])));
}

} // namespace

QColor AppTheme::tone(const QColor& seedColor, double chromaScale, double toneValue)
{
    const Lab lab = toLab(seedColor);
    const double hue = std::atan2(lab.b, lab.a);
    double low = 0.0;
    // Chroma is the distance from the grey axis; the scale shrinks it without turning the hue.
    double high = std::hypot(lab.a, lab.b) * chromaScale;
    // If the full chroma fits, low meets high and the search below does not run.
    if (inGamut(toLinearRgb({toneValue, high * std::cos(hue), high * std::sin(hue)})))
        low = high;
    // Bisects between low, the largest chroma found to fit, and high, which does not fit. A chroma
    // of 60 needs 13 halvings to bring the gap under 0.01.
    for (int i = 0; i < 24 && high - low > 0.01; ++i) {
        const double mid = (low + high) / 2.0;
        if (inGamut(toLinearRgb({toneValue, mid * std::cos(hue), mid * std::sin(hue)})))
            low = mid;
        else
            high = mid;
    }
    // Uses low, the fitting side. Its starting value 0 is never tested: at tone 100 the rounded
    // matrices put green at about 1.00008, which toColor clamps to white.
    return toColor(toLinearRgb({toneValue, low * std::cos(hue), low * std::sin(hue)}));
}

ColorScheme AppTheme::fromSeed(const QColor& seedColor, bool dark)
{
    // Four tone ranges of one hue, from full chroma down to nearly grey.
    const auto p = [&](double t) { return tone(seedColor, 1.0, t); };
    const auto s = [&](double t) { return tone(seedColor, 0.3, t); };
    const auto n = [&](double t) { return tone(seedColor, 0.06, t); };
    const auto nv = [&](double t) { return tone(seedColor, 0.12, t); };
    const QColor error = QColor::fromRgba(dark ? 0xFFFFB4AB : 0xFFBA1A1A);
    // The values fill ColorScheme by position, so a field added or moved there must be matched in
    // both lists. Primary, for example, is p(40) here and p(80) in the dark list.
    if (!dark)
        return {false, p(40), p(100), p(90),  p(10),  s(90),  s(10), n(98), n(10), n(100),
                n(94), n(92), nv(90), nv(30), nv(50), nv(80), n(20), n(95), error};
    return {true,  p(80), p(20),  p(30),  p(90),  s(30),  s(90), n(6),  n(90), n(4),
            n(12), n(17), nv(30), nv(80), nv(60), nv(30), n(90), n(20), error};
}

const ColorScheme& AppTheme::lightTheme()
{
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const ColorScheme scheme = fromSeed(seed, false);
    return scheme;
}

const ColorScheme& AppTheme::darkTheme()
{
    static const ColorScheme scheme = fromSeed(seed, true);
    return scheme;
}

QPalette AppTheme::palette(const ColorScheme& c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.surface);
    palette.setColor(QPalette::WindowText, c.onSurface);
    palette.setColor(QPalette::Base, c.surfaceContainerLowest);
    palette.setColor(QPalette::AlternateBase, c.surfaceContainer);
    palette.setColor(QPalette::Text, c.onSurface);
    palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    palette.setColor(QPalette::Button, c.surfaceContainerHigh);
    palette.setColor(QPalette::ButtonText, c.primary);
    palette.setColor(QPalette::BrightText, c.error);
    palette.setColor(QPalette::Highlight, c.primary);
    palette.setColor(QPalette::HighlightedText, c.onPrimary);
    palette.setColor(QPalette::Link, c.primary);
    palette.setColor(QPalette::LinkVisited, c.primary);
    palette.setColor(QPalette::ToolTipBase, c.inverseSurface);
    palette.setColor(QPalette::ToolTipText, c.inverseOnSurface);
    palette.setColor(QPalette::Light, c.surfaceContainerLowest);
    palette.setColor(QPalette::Midlight, c.outlineVariant);
    palette.setColor(QPalette::Mid, c.outline);
    palette.setColor(QPalette::Dark, c.onSurfaceVariant);
    palette.setColor(QPalette::Shadow, Qt::black);
    // Disabled controls fade to 38 % of their text colour.
    QColor disabled = c.onSurface;
    disabled.setAlphaF(0.38f);
    // Must follow the calls above: setting a role without a group sets it for all groups and would
    // overwrite these disabled colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

} // namespace zv
