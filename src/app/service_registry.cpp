/*
 * Turns whatever a preparation step throws into a log line and a count, so the caller sees no
 * exception from it.
 */
#include "app/service_registry.h"

#include "utils/log.h"

#include <exception>

namespace zv {

int registerServices(const QList<ServiceRegistration>& services)
{
    int failed = 0;
    for (const ServiceRegistration& service : services) {
        try {
            // An empty function counts as success; calling it would throw std::bad_function_call
            // and be counted as a failure.
            if (service.prepare)
                service.prepare();
        } catch (const std::exception& error) {
            ++failed;
            qCWarning(lcApp).noquote() << QStringLiteral("Service registration failed: %1: %2")
                                              .arg(service.name, QString::fromUtf8(error.what()));
        } catch (...) {
            ++failed;
            qCWarning(lcApp).noquote()
                << QStringLiteral("Service registration failed: %1: unknown error")
                       .arg(service.name);
        }
    }
    return failed;
}

} // namespace zv
