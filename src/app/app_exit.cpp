#include "app/app_exit.h"

#include "utils/log.h"

#include <QCoreApplication>
#include <QList>

#include <exception>

namespace zv {

namespace {

QList<std::function<void()>>& hooks()
{
    static QList<std::function<void()>> list;
    return list;
}

} // namespace

void addExitHook(std::function<void()> hook)
{
    hooks().append(std::move(hook));
}

void exitApplication()
{
    for (const auto& hook : std::as_const(hooks())) {
        try {
            hook();
        } catch (const std::exception& error) {
            qCWarning(lcApp) << "Exit hook failed:" << error.what();
        }
    }
    QCoreApplication::exit(0);
}

} // namespace zv
