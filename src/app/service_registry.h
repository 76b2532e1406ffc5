#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace zv {

// One platform service that the runner prepares before the app starts.
struct ServiceRegistration {
    QString name;
    std::function<void()> prepare;
};

// Prepares each service in order. A failure is logged with the service's name and
// does not stop the ones after it. Gives the number that failed.
int registerServices(const QList<ServiceRegistration>& services);

} // namespace zv
