/*
 * Defines the logging categories, whose names let Qt's logging rules filter each area separately.
 */
#include "log.h"

Q_LOGGING_CATEGORY(lcApp, "ridodor.app")
Q_LOGGING_CATEGORY(lcHttp, "ridodor.http")
Q_LOGGING_CATEGORY(lcStorage, "ridodor.storage")
Q_LOGGING_CATEGORY(lcReport, "ridodor.report")
Q_LOGGING_CATEGORY(lcPrint, "ridodor.print")
Q_LOGGING_CATEGORY(lcRealtime, "ridodor.realtime")
