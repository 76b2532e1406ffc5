#include "utils/log.h"

Q_LOGGING_CATEGORY(lcApp, "zarvona", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "zarvona.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWeb, "zarvona.web", QtInfoMsg)
