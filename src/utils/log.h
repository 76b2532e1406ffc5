#pragma once

#include <QLoggingCategory>

// The app's debug log. Debug lines are off unless enabled, for example with
// QT_LOGGING_RULES="zarvona*.debug=true"; warnings (failures) are always written.
Q_DECLARE_LOGGING_CATEGORY(lcApp)     // "zarvona"
Q_DECLARE_LOGGING_CATEGORY(lcStorage) // "zarvona.storage"
Q_DECLARE_LOGGING_CATEGORY(lcWeb)     // "zarvona.web"
