/*
 * Asks the main event loop to return 0; the caller runs on.
 */
#include "app/app_exit.h"

#include <QCoreApplication>

namespace zv {

void exitApplication()
{
    QCoreApplication::exit(0);
}

} // namespace zv
