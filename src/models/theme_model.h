#pragma once

#include "models/preference_keys.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace zv {

enum class ThemeMode { System, Light, Dark };

// The theme mode and the accent colour, kept in the preference store under
// "theme" and "theme_color". Listeners hear of a change only after it is stored.
class ThemeModel : public QObject {
    Q_OBJECT
public:
    static inline const QString defaultColorHex = prefkey::defaultThemeColor;

    explicit ThemeModel(QObject* parent = nullptr);

    ThemeMode themeMode() const { return m_themeMode; }
    const QString& themeColorHex() const { return m_themeColorHex; }
    QColor themeColor() const { return colorFromHex(m_themeColorHex); }
    QString themeString() const;

    // Read both keys from the store and notify, whether or not anything changed.
    void load();
    // Store the text and notify. Throws StoreError, and keeps the old value, when
    // the store cannot be written.
    void setTheme(const QString& mode);
    void setThemeColor(const QString& hex);

    // Colour text: "#RRGGBB" written; any run of hex digits (with "#" anywhere) read.
    // Text that is not hexadecimal or too long gives the default accent colour.
    static QColor colorFromHex(const QString& text);
    static QString hexFromColor(const QColor& color);

    static ThemeMode modeFromText(const QString& text);

signals:
    void changed();

private:
    ThemeMode m_themeMode = ThemeMode::Light;
    QString m_themeColorHex = defaultColorHex;
};

} // namespace zv
