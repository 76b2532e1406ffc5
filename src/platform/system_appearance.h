#pragma once

#include <QObject>

namespace zv {

// Whether the operating system shows dark or light windows, and when it switches.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isDark() const = 0;

    static SystemAppearance* createForPlatform(QObject* parent);

signals:
    void changed();
};

} // namespace zv
