#pragma once

#include <QWidget>

class QPushButton;

namespace zv {

class ListRow;
class ServiceFlags;

// The settings page's "Admin panel" section, shown in test mode only: the status
// row with "Ochish" or "Yopish", and the way into the panel while it is unlocked.
// It follows the flags and only reports what the user chose.
class AdminSection : public QWidget {
    Q_OBJECT
public:
    explicit AdminSection(const ServiceFlags& flags, QWidget* parent = nullptr);

signals:
    void unlockRequested();
    void lockRequested();
    void enterRequested();

private:
    void refresh();

    const ServiceFlags& m_flags;
    ListRow* m_status;
    QPushButton* m_lock;
    QPushButton* m_unlock;
    ListRow* m_entry;
};

} // namespace zv
