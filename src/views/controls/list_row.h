#pragma once

#include "views/controls/icons.h"
#include "views/controls/pressable.h"

#include <QColor>
#include <QLabel>

class QHBoxLayout;

namespace zv {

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

} // namespace zv
