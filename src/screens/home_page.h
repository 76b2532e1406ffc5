#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zv {

// The start view: one button per service of the current list and the exit button.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    void setFlags(bool isTestMode, bool isAdminUnlocked);

signals:
    void serviceChosen(const QString& url, const QString& name);
    void exitRequested();

private:
    void rebuildServices();

    QVBoxLayout* m_services;
    bool m_isTestMode = false;
    bool m_isAdminUnlocked = false;
    bool m_built = false;
};

} // namespace zv
