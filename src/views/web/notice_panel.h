#pragma once

#include "views/controls/icons.h"

#include <QWidget>

class QLabel;

namespace zv {

class OutlinedButton;

// A calm panel in place of a page that cannot be shown: an icon, a title, a
// short reason and one button that tries again.
class NoticePanel : public QWidget {
    Q_OBJECT
public:
    NoticePanel(Icon icon, const QString& buttonText, QWidget* parent = nullptr);

    // An empty title shows the text alone.
    void setTexts(const QString& title, const QString& text);
    // A smaller line or two under the text; empty: none.
    void setNote(const QString& note);
    QString title() const;
    QString text() const;
    QString note() const;
    OutlinedButton* button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QLabel* m_title;
    QLabel* m_text;
    QLabel* m_note;
    OutlinedButton* m_button;
};

} // namespace zv
