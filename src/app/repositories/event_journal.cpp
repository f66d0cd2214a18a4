/*
 * Keeps one user's pending events in memory and mirrors them in a JSON file. The constructor loads
 * the file, and after that it is written but not read again. Adding and marking as handled both
 * change the list first and then have save write all of it. A file that cannot be used is moved
 * out of the way during loading, which leaves the list empty.
 */
#include "event_journal.h"

#include "core/app_paths.h"
#include "core/error_reporter.h"
#include "core/errors.h"
#include "core/log.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// An id counts within its provider and type, so id 7 from two providers makes two entries. Other
// fields are not compared, which lets a newer copy of an event find the one already kept.
bool sameJournalEntry(const Event &a, const Event &b)
{
    return a.id == b.id && a.provider.id == b.provider.id && a.type == b.type;
}
} // namespace

EventJournal::EventJournal(qint64 userId) : m_userId(userId), m_path(pathFor(userId)) { load(); }

QString EventJournal::pathFor(qint64 userId)
{
    return AppPaths::dataFolder() + QStringLiteral("/events-%1.json").arg(userId);
}

void EventJournal::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(QStringLiteral("não abre: ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // The parse is told not to throw, so broken text arrives here as a discarded value. The order
    // of the tests matters: "events" may be looked up only once the document is known to be an
    // object that has it.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        setAside(QStringLiteral("não é um diário de eventos"));
        return;
    }
    // A file without "user_id" yields null here, which equals no number, so it is set aside like
    // one of another user.
    if (doc.value("user_id", Json()) != Json(m_userId)) {
        setAside(QStringLiteral("pertence a outro usuário"));
        return;
    }
    // Filled apart from m_events, so one bad item leaves the journal empty instead of half loaded.
    QList<Event> events;
    try {
        for (const Json &item : doc["events"])
            events.append(Event::fromJson(item));
    } catch (const JsonParseError &e) {
        setAside(QString::fromUtf8(e.what()));
        return;
    }
    m_events = events;
}

void EventJournal::setAside(const QString &why)
{
    m_setAside = AppPaths::setAside(m_path);
    qCWarning(lcStorage).noquote() << "diário de eventos ilegível posto de lado:"
                                   << (m_setAside.isEmpty() ? QStringLiteral("(removido)") : QFileInfo(m_setAside).fileName())
                                   << "-" << why;
    ErrorReporter::captureError(QStringLiteral("EventJournalUnreadable"), why, QStringLiteral("EventJournal"));
}

bool EventJournal::add(const QList<Event> &events)
{
    // What failed to be written was not acknowledged either: a later write must not bring it in.
    const QList<Event> before = m_events;
    // The search covers what this same call has already appended, so repeats within a batch
    // collapse too: with A, B kept, adding B2, C, C2 (B2 and C2 being repeats of B and C) leaves
    // A, B2, C2. A replaced entry keeps its place.
    for (const Event &event : events) {
        const auto it = std::find_if(m_events.begin(), m_events.end(),
                                     [&](const Event &kept) { return sameJournalEntry(kept, event); });
        if (it != m_events.end())
            *it = event;
        else
            m_events.append(event);
    }
    if (save())
        return true;
    m_events = before;
    return false;
}

bool EventJournal::markHandled(const Event &event)
{
    const auto removed = m_events.removeIf([&](const Event &kept) { return sameJournalEntry(kept, event); });
    // With no match there is nothing to write and the call succeeds. When saving fails the event
    // stays out of the list, unlike in add, so the next save that works drops it from the file.
    return removed == 0 || save();
}

void EventJournal::clear()
{
    m_events.clear();
    // Load takes a missing file for an empty journal and reports nothing, so no empty list has to
    // be written.
    QFile::remove(m_path);
}

bool EventJournal::save()
{
    Json list = Json::array();
    for (const Event &event : std::as_const(m_events))
        list.push_back(event.toJson());
    const Json doc{{"user_id", m_userId}, {"events", list}};
    try {
        AppPaths::makePrivateFolder(QFileInfo(m_path).absolutePath());
        AppPaths::writePrivateFile(m_path, QByteArray::fromStdString(doc.dump()));
        // Reset only after the write returned, so the error kept describes the latest attempt.
        m_writeError.reset();
        return true;
    } catch (const LocalError &e) {
        m_writeError = e;
        qCWarning(lcStorage).noquote() << "falha ao gravar o diário de eventos:" << e.what();
        ErrorReporter::captureError(QStringLiteral("EventJournalWrite"), QString::fromUtf8(e.what()),
                                    QStringLiteral("EventJournal"));
        return false;
    }
}
