#pragma once

#include "models/enums/event_type_enum.h"

#include <QMap>
#include <QString>
#include <optional>

// iFood's event codes as this client reads them: the status each brings a food order to, and a
// tally of the events that bring none. Those are acknowledged all the same (or iFood would send
// them for ever), so the tally and the log are where they show.
class IfoodEventCodes
{
public:
    // The event type of a code; none for a code that moves no order of ours.
    static std::optional<EventTypeEnum> typeOf(const QString &code);
    // What a code that moves nothing means, in the log's words; empty for a code we do not know.
    static QString meaningOf(const QString &code);

    // One event acknowledged without effect on the board. Logged the first time its code is
    // seen since the program started; counted every time (a malformed code counts as "?").
    static void noteAcknowledgedWithoutMove(const QString &received);
    // Code → events acknowledged without a move so far.
    static QMap<QString, int> acknowledgedWithoutMove();
    static void clearTally();
};
