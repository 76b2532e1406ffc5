#pragma once

#include "models/site_permission.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zv {

// The bar a tab shows under the header, above its page, while a page's question
// waits for the user: what the page asks, "Ruxsat berish" and "Rad etish". It
// never blocks the page; the tab's queue decides what it asks.
class PermissionBar : public QWidget {
    Q_OBJECT
public:
    // How long a new question's buttons stay still: a double click meant for
    // the question before must not answer this one unseen.
    static constexpr int armDelayMs = 500;

    explicit PermissionBar(QWidget* parent = nullptr);

    // "<host> kamerangizdan foydalanmoqchi" and the like.
    static QString question(const QString& host, PermissionAsk ask);

    void ask(const QString& host, PermissionAsk ask);
    QString text() const;

signals:
    void allowed();
    void denied();

private:
    QLabel* m_text;
    QPushButton* m_allow;
    QPushButton* m_deny;
    QTimer m_arming;
};

} // namespace zv
