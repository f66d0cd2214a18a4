#pragma once

#include "core/errors.h"
#include "models/event.h"

#include <QList>
#include <QString>
#include <optional>

// The marketplace events of one signed-in user that were acknowledged to the marketplace but not
// handled yet, kept in a private file so that a crash loses none: the next start of the same
// user takes them up again. Handled events leave the journal.
//
// Each change rewrites the whole file (it holds only what is pending, a handful at a time) the
// safe way: temp file, fsync, rename. A failed write is logged and reported. Events whose adding
// failed are dropped again (they must not be acknowledged, so the marketplace still has them);
// a handled mark that failed to be written is retried by the next change.
class EventJournal
{
public:
    // Reads the user's journal from the private data folder. One that does not read is set aside
    // under another name, reported, and the journal starts empty.
    explicit EventJournal(qint64 userId);

    static QString pathFor(qint64 userId);
    QString filePath() const { return m_path; }
    // Where an unreadable journal was moved to, when that happened on opening.
    QString setAsidePath() const { return m_setAside; }

    // Keeps the events; one already kept (same connection, id and type) is replaced. Returns
    // whether the file now holds them; when not, the journal is as it was.
    bool add(const QList<Event> &events);
    // Why the last write failed; none once a write went through.
    const std::optional<LocalError> &writeError() const { return m_writeError; }
    bool markHandled(const Event &event);
    QList<Event> pending() const { return m_events; }
    // Forgets everything and removes the file (sign-out).
    void clear();

private:
    void load();
    void setAside(const QString &why);
    bool save();

    qint64 m_userId;
    QString m_path;
    QString m_setAside;
    QList<Event> m_events;
    std::optional<LocalError> m_writeError;
};
