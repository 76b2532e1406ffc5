#pragma once

#include "views/icons.h"
#include "views/pressable.h"

#include <QColor>
#include <QLabel>

class QHBoxLayout;
class QPushButton;

namespace zv {

// A small widget that only shows an icon.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(Icon icon, int size, const QColor& color, QWidget* parent = nullptr);
    void setIcon(Icon icon, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    QColor m_color;
};

// A section's heading in a list: one line in the theme's primary colour.
class SectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& text, QWidget* parent = nullptr);
};

// One row of a settings list: an optional leading icon, a title, an optional
// subtitle, and an optional control at its end. A row with an action is one
// clickable surface (Tab reaches it; Return, Enter and Space press it).
class ListRow : public Pressable {
    Q_OBJECT
public:
    explicit ListRow(const QString& title, QWidget* parent = nullptr);

    void setLeading(QWidget* leading);
    void setLeadingIcon(Icon icon, const QColor& color);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setTrailing(QWidget* trailing);
    // Rows without an action take no focus and show no feedback.
    void setActionable(bool actionable);

    QString title() const;
    QString subtitle() const;
    QWidget* trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout;
    QWidget* m_leading = nullptr;
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_trailing = nullptr;
    bool m_actionable = false;
};

// A flat button with coloured text, as dialogs and rows use.
QPushButton* makeTextButton(const QString& label, const QColor& color, QWidget* parent);

} // namespace zv
