#pragma once

#include "core/errors.h"

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One manager per thread, shared by every client, so connections stay alive across the
// short-lived services.
QNetworkAccessManager &sharedNetworkAccess();

// Replies are released with deleteLater(): the awaiting coroutine resumes inside the reply's own
// finished signal, where deleting it at once would pull the object out from under Qt.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const;
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// True when the link itself failed (refused, reset, time-out, cut mid-body), even when a status
// line had already arrived. HTTP error statuses are completed answers, not link failures.
bool failedInTransport(const QNetworkReply &reply);
// The transport error of a failed reply: Qt's own text for the log, a Portuguese one for people.
TransportError transportErrorOf(const QNetworkReply &reply);
