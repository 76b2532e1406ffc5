#pragma once

#include <QLoggingCategory>

// The app's debug log. Debug lines are off unless enabled, for example with
// QT_LOGGING_RULES="zarvona*.debug=true"; warnings (failures) are always written.
Q_DECLARE_LOGGING_CATEGORY(lcApp)     // "zarvona"
Q_DECLARE_LOGGING_CATEGORY(lcStorage) // "zarvona.storage"
Q_DECLARE_LOGGING_CATEGORY(lcWeb)     // "zarvona.web"

#include <QString>

namespace zv {

// Text a page controls (console messages, addresses, origins) as it may enter the
// log: the access token masked ("Token/…") and control characters escaped, so a
// page can neither put the token into the log nor forge a line of its own.
QString pageText(const QString& text);

} // namespace zv
