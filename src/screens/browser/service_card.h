#pragma once

#include "views/controls/icons.h"
#include "views/controls/pressable.h"

#include <QColor>
#include <QFont>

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

// What every card of the home page paints alike: its text's font and colours,
// and the press and hover overlay and keyboard-focus ring.
inline const QColor cardTitleColour = QColor::fromRgba(0xFF111827);
inline const QColor cardTextColour = QColor::fromRgba(0xFF6B7280);
QFont cardFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal);
void paintCardFeedback(QPainter& painter, const QAbstractButton& card, qreal radius);

} // namespace zv
