#pragma once

#include "views/controls/icons.h"
#include "views/controls/pressable.h"

#include <QColor>

namespace zv {

struct ServiceEntry;

// A card of the home page: a gradient band with the service's icon over its name
// and a two-line description. One clickable surface; Tab reaches it, and Return,
// Enter or Space open it.
class ServiceCard : public Pressable {
    Q_OBJECT
public:
    static constexpr int bandHeight = 96;
    static constexpr qreal cornerRadius = 14;

    ServiceCard(QString name, QString description, QString iconKey, QColor startColour,
                QColor endColour, QWidget* parent = nullptr);
    static ServiceCard* forEntry(const ServiceEntry& entry, QWidget* parent);

    const QString& name() const { return m_name; }
    const QString& description() const { return m_description; }
    // The description as shown: at most two lines, the second cut with an ellipsis.
    QStringList descriptionLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_description;
    Icon m_icon;
    QColor m_start;
    QColor m_end;
};

// The administrator panel's card: a red tile with a shield, "Admin Panel" and a
// chevron, across the whole column.
class AdminCard : public Pressable {
    Q_OBJECT
public:
    explicit AdminCard(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Paints the press and hover overlay and the keyboard-focus ring of a card.
void paintCardFeedback(QPainter& painter, const QAbstractButton& card, qreal radius);

} // namespace zv
