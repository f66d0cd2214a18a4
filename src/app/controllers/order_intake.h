#pragma once

#include "core/json_read.h"
#include "models/event.h"
#include "models/ifood/ifood_handshake_dispute.h"
#include "models/order.h"
#include "models/provider.h"
#include "realtime/realtime_channel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class EventJournal;


// The order intake of a signed-in session: the three periodic timers, the event-handling loop,
// the realtime subscription and the queue of new-order pop-ups. Started by the home page, stopped
// by sign-out; one handling loop per sign-in however often the home page starts.
//
// The views it needs (pop-up, dispute dialog, window, sound) come in as hooks, so this layer
// knows no widget.
class OrderIntake : public QObject
{
    Q_OBJECT

public:
    struct Hooks {
        // Shows the new-order pop-up for this order and resumes once it has closed by any means.
        std::function<QCoro::Task<>(qint64 orderId)> popup;
        // The negotiation dialog for an iFood dispute; resumes once it has closed.
        std::function<QCoro::Task<>(IfoodHandshakeDispute, Order, Provider)> dispute;
        std::function<void()> playSound;
        std::function<QCoro::Task<>()> restoreWindow;
        // Whether the home page is still on screen.
        std::function<bool()> onScreen;
        // The board's first load of this sign-in. Passes and realtime updates wait for it, so an
        // order is never judged new (popped up, printed again) against a board not read yet.
        std::function<QCoro::Task<>()> loadBoard;
    };

    static constexpr std::chrono::seconds kPollingPeriod{30};
    static constexpr std::chrono::seconds kProvidersPeriod{420};
    static constexpr std::chrono::seconds kHeartbeatPeriod{60};
    static constexpr std::chrono::seconds kPassDelay{5};
    static constexpr std::chrono::seconds kPassDelayAfterFailure{15};
    static constexpr std::chrono::seconds kStaleMarkAge{5};
    static constexpr int kMaxTries = 5;

    static OrderIntake &instance();
    explicit OrderIntake(QObject *parent = nullptr);
    ~OrderIntake() override;

    // Home page start: timers (when not set), journal, handling loop (when not running), realtime.
    // `owner` names the page the hooks belong to.
    void start(Hooks hooks, const void *owner = nullptr);
    // The home page went away: realtime subscription removed, hooks dropped. Timers and the
    // handling loop go on until sign-out. A page that has been replaced by a newer one ends nothing.
    void end(const void *owner = nullptr);
    // Sign-out (the session clear calls it): loop stopped, journal emptied, realtime removed.
    void stop();

    // One handling pass; re-arms the next one (5 s, or 15 s after a failure).
    QCoro::Task<> handleEvents();
    void _onOrderEvent(const Json &message);
    QCoro::Task<> showOrder(qint64 orderId);
    void _initRealtime();

    // One polling pass over the connections marked shouldPoll; new events are journalled.
    static QCoro::Task<> polling();
    // Polls one connection and adds its new events to eventsQueue, newest first; gives them.
    static QCoro::Task<QList<Event>> pollConnection(Provider provider);
    static QCoro::Task<> updateProviders();
    // Removes progress marks set before `cutoff` from the live orders.
    static void clearStaleMarks(const QDateTime &cutoff);

    bool loopRunning() const { return m_loopRunning; }
    bool passRunning() const { return m_passRunning; }
    // When the next pass is due, in behaviour time; none while no pass is armed.
    std::optional<std::chrono::milliseconds> armedDelay() const;
    EventJournal *journal() const { return m_journal.get(); }
    RealtimeChannel *channel() const { return m_channel; }
    // The operator's notice for an event given up after its last try.
    static QString givenUpTitle();
    static QString givenUpText(const Event &event);
    // The operator's notice while new events cannot be journalled (and so are not acknowledged).
    static QString journalFailureTitle(int systemError);
    static QString journalFailureText(int systemError);

signals:
    void passFinished();
    void popupShown(qint64 orderId);
    void reloaded();

private:
    QCoro::Task<> onRejoined();
    QCoro::Task<> loadBoardFirst(std::function<QCoro::Task<>()> load);
    // True when the event failed and waits for another try.
    QCoro::Task<bool> handleOne(Event event);
    void markHandled(const Event &event);
    // Counts a failed try; false when that was the last one and the event was given up.
    bool retryLater(const Event &event);
    void raise(qint64 orderId);
    void restoreJournal();
    // Journals a poll's new events before their acknowledgement; false when they are not kept.
    bool keepInJournal(const QList<Event> &events);
    void arm(bool failed);
    // Where the unhandled events sit in eventsQueue, so a pass and its marks cost what is new
    // rather than the day's history. Taken again only when the list was replaced elsewhere (a
    // poll, sign-out); -1 when the event is not pending there.
    const QList<qsizetype> &pendingPositions();
    qsizetype pendingPositionOf(const Event &event);
    void notePendingList();

    Hooks m_hooks;
    const void *m_owner = nullptr;
    std::unique_ptr<EventJournal> m_journal;
    QPointer<RealtimeChannel> m_channel;
    QTimer m_rearm;
    std::chrono::milliseconds m_armedFor{0};
    bool m_loopRunning = false;
    bool m_passRunning = false;
    bool m_reloading = false;
    bool m_reloadAgain = false;
    bool m_boardKnown = false;
    bool m_boardLoading = false;
    // Realtime messages that came before the board's first load, in arrival order.
    QList<Json> m_early;
    // Orders in line for their pop-up that were confirmed when they arrived.
    QSet<qint64> m_arrivedConfirmed;
    QList<qsizetype> m_pending;
    const Event *m_pendingData = nullptr;
    qsizetype m_pendingSize = -1;
    // The journal refused new events and the operator was told; cleared by the next write that works.
    bool m_journalFailing = false;
    // Bumped at every stop: a pass of an earlier sign-in that resumes later touches nothing.
    quint64 m_session = 0;
};
