/*
 * Holds a theme mode and a colour text, loads and saves them through the preference store, and
 * converts between colour texts and QColor. A setter changes its member first, then writes to the
 * store, and restores the old value if the write throws, so changed() follows only a successful
 * write. Reading is tolerant: an unknown mode becomes light and an unreadable colour becomes the
 * default.
 */
#include "models/theme_model.h"

#include "models/preference_keys.h"
#include "platform/preference_store.h"

#include <cmath>

namespace zv {

namespace {

bool isHexRun(const QString& digits)
{
    // The loop alone would accept an empty text.
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

} // namespace

ThemeModel::ThemeModel(QObject* parent)
    : QObject(parent)
{
}

QString ThemeModel::themeString() const
{
    switch (m_themeMode) {
    case ThemeMode::System:
        return QStringLiteral("system");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::Light:
        break;
    }
    return QStringLiteral("light");
}

ThemeMode ThemeModel::modeFromText(const QString& text)
{
    if (text == QLatin1String("dark"))
        return ThemeMode::Dark;
    if (text == QLatin1String("system"))
        return ThemeMode::System;
    return ThemeMode::Light;
}

void ThemeModel::load()
{
    const PreferenceStore store;
    // A missing key gives the default in memory and writes nothing back.
    m_themeMode = modeFromText(store.text(prefkey::theme).value_or(prefkey::defaultTheme));
    m_themeColorHex = store.text(prefkey::themeColor).value_or(defaultColorHex);
    emit changed();
}

void ThemeModel::setTheme(const QString& mode)
{
    const ThemeMode previous = m_themeMode;
    m_themeMode = modeFromText(mode);
    try {
        // The text is stored as given, while the member holds the parsed mode.
        PreferenceStore().setText(prefkey::theme, mode);
    } catch (...) {
        m_themeMode = previous;
        throw;
    }
    emit changed();
}

void ThemeModel::setThemeColor(const QString& hex)
{
    const QString previous = m_themeColorHex;
    m_themeColorHex = hex;
    try {
        PreferenceStore().setText(prefkey::themeColor, hex);
    } catch (...) {
        m_themeColorHex = previous;
        throw;
    }
    emit changed();
}

QColor ThemeModel::colorFromHex(const QString& text)
{
    QString digits = text;
    digits.remove(u'#');
    // Six digits (red, green, blue) or eight (alpha first); any other length is
    // not a colour this app wrote.
    bool ok = (digits.size() == 6 || digits.size() == 8) && isHexRun(digits);
    // The "FF" in front becomes the alpha of a six-digit colour.
    const qint64 value = ok ? (QStringLiteral("FF") + digits).toLongLong(&ok, 16) : 0;
    // This recursion ends after one step, because the default has six valid digits.
    if (!ok)
        return colorFromHex(defaultColorHex);
    // "F5E6A3" became FFF5E6A3 and is kept whole. "80F5E6A3" became FF80F5E6A3, and the mask cuts
    // off the extra FF, leaving alpha 80. Those ten digits need 40 bits, hence the 64-bit parse.
    const auto argb = quint32(quint64(value) & 0xFFFFFFFFu);
    return QColor::fromRgba(argb);
}

QString ThemeModel::hexFromColor(const QColor& color)
{
    const auto pair = [](float channel) {
        // A channel of 0.04 gives 10.2, rounded to 10, written "a" and padded to "0a".
        const long value = std::lround(double(channel) * 255.0);
        return QString::number(value, 16).rightJustified(2, u'0');
    };
    // Alpha is not written, so a translucent colour reads back opaque.
    return (QStringLiteral("#") + pair(color.redF()) + pair(color.greenF()) + pair(color.blueF()))
        .toUpper();
}

} // namespace zv
