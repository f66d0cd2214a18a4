/*
 * Keeps the list of orders still to be printed in memory and writes it to a JSON file whenever it
 * changes, so the next start can find what a stopped run left. Entries enter through add or a hold
 * and leave through done, which a hold calls by itself when its last copy goes. The file is
 * written from memory alone, so takeLeftOver must come before the first add of a run, or the older
 * entries are overwritten unread.
 */
#include "print_journal.h"

#include "core/app_paths.h"
#include "core/error_reporter.h"
#include "core/errors.h"
#include "core/log.h"
#include "repositories/global_state.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

PrintJournal &PrintJournal::instance()
{
    static PrintJournal journal;
    return journal;
}

QString PrintJournal::path() { return AppPaths::dataFolder() + QStringLiteral("/prints-pending.json"); }

// An order without id still gets a fresh key, never 0, which Hold reads as "nothing kept"; a later
// done() with that key finds no entry and writes nothing.
quint64 PrintJournal::add(const Order &order)
{
    // An order without id cannot be found again: nothing to keep.
    if (!order.id)
        return m_nextKey++;
    return add(*order.id, order.displayId);
}

quint64 PrintJournal::add(qint64 orderId, const QString &displayId)
{
    // With nobody signed in the entry is filed under user 0.
    const auto &user = currentUser().value();
    const quint64 key = m_nextKey++;
    m_entries.append({key, user ? user->id : 0, orderId, displayId, {}});
    save();
    return key;
}

namespace {
// The handle points at nothing, yet shared_ptr runs its deleter for a null pointer too, once the
// last copy goes. Such a handle tests false, so do not use that to tell whether an order is held.
std::shared_ptr<void> releasing(quint64 key)
{
    return std::shared_ptr<void>(nullptr, [key](void *) { PrintJournal::instance().done(key); });
}
} // namespace

std::shared_ptr<void> PrintJournal::hold(const Order &order) { return releasing(add(order)); }

std::shared_ptr<void> PrintJournal::hold(qint64 orderId, const QString &displayId)
{
    return releasing(add(orderId, displayId));
}

// Goes by order id, so all entries of the order get the reason. The same reason again for the same
// printer leaves the file alone.
void PrintJournal::noteFailure(qint64 orderId, const QString &printer, const QString &reason)
{
    bool changed = false;
    for (Entry &e : m_entries) {
        if (e.orderId == orderId && e.failures.value(printer) != reason) {
            e.failures.insert(printer, reason);
            changed = true;
        }
    }
    if (changed)
        save();
}

void PrintJournal::done(quint64 key)
{
    if (m_entries.removeIf([key](const Entry &e) { return e.key == key; }) > 0)
        save();
}

// One bad record drops the whole list, including ids already collected. A missing file just means
// that nothing was left.
QList<qint64> PrintJournal::takeLeftOver(qint64 userId)
{
    QList<qint64> out;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    file.close();
    const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    try {
        if (!doc.is_object() || !doc.value("prints", Json()).is_array())
            throw JsonParseError(QStringLiteral("prints"), QStringLiteral("lista esperada"));
        for (const Json &item : doc["prints"]) {
            // This run's own entries are running now, not left over.
            if (item.value("user_id", Json()) == Json(userId) && item.value("run", Json()) != Json(m_run))
                out.append(item.at("order_id").get<qint64>());
        }
    } catch (const std::exception &e) {
        qCWarning(lcPrint) << "impressões pendentes ilegíveis, descartadas:" << e.what();
        ErrorReporter::captureError(QStringLiteral("PrintJournalUnreadable"), QString::fromUtf8(e.what()),
                                    QStringLiteral("PrintJournal"));
        out.clear();
    }
    // What is running now stays; what the last run left is handed out once.
    save();
    return out;
}

// A failed write is logged and reported but not thrown; the entries stay in memory, and the next
// change writes them all again.
void PrintJournal::save()
{
    Json list = Json::array();
    for (const Entry &e : std::as_const(m_entries)) {
        Json item = {{"run", m_run}, {"user_id", e.userId}, {"order_id", e.orderId},
                     {"display_id", e.displayId.toStdString()}};
        // Only for a person reading the file; takeLeftOver goes by order id alone.
        if (!e.failures.isEmpty()) {
            Json failures = Json::object();
            for (auto it = e.failures.cbegin(); it != e.failures.cend(); ++it)
                failures[it.key().toStdString()] = it.value().toStdString();
            item["failures"] = failures;
        }
        list.push_back(item);
    }
    try {
        // No entries means no file, instead of an empty list.
        if (m_entries.isEmpty()) {
            QFile::remove(path());
            return;
        }
        AppPaths::makePrivateFolder(QFileInfo(path()).absolutePath());
        AppPaths::writePrivateFile(path(), QByteArray::fromStdString(Json{{"prints", list}}.dump()));
    } catch (const std::exception &e) {
        qCWarning(lcPrint).noquote() << "falha ao gravar as impressões pendentes:" << e.what();
        ErrorReporter::captureError(QStringLiteral("PrintJournalWrite"), QString::fromUtf8(e.what()),
                                    QStringLiteral("PrintJournal"));
    }
}
