#include "order_intake.h"

#include "controllers/controllers_manager.h"
#include "controllers/connection_tokens.h"
#include "controllers/order_controller.h"
#include "controllers/order_workflow.h"
#include "core/app_paths.h"
#include "core/error_reporter.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_settings.h"
#include "helpers/app_toasts.h"
#include "realtime/realtime_channel.h"
#include "realtime/realtime_client.h"
#include "repositories/event_journal.h"
#include "repositories/global_state.h"
#include "services/order_service.h"
#include "services/provider_service.h"
#include "services/providers/marketplace_router.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace std::chrono_literals;

namespace {
bool intakeSameEvent(const Event &a, const Event &b)
{
    return a.id == b.id && a.provider.id == b.provider.id && a.type == b.type;
}

// The realtime rule: iFood orders pop up from their events, and an update that only moves an
// order along does not pop up again.
bool intakeRaisesPopup(const Order &order, const std::optional<Order> &old)
{
    if (!order.id || order.providerEnum() == ProviderEnum::ifood)
        return false;
    if (order.status == OrderStatusEnum::created)
        return !old || old->status != OrderStatusEnum::created;
    return order.status == OrderStatusEnum::confirmed && !old;
}

// The board's copy of the event's order, found by the marketplace's id (an order new to the
// backend has no id of ours yet).
std::optional<Order> intakeOnBoard(const Event &event)
{
    for (const Order &o : ordersQueue().value()) {
        if (o.providerOrderId && *o.providerOrderId == event.orderId && (!o.provider || o.provider->id == event.provider.id))
            return o;
    }
    return std::nullopt;
}

std::shared_ptr<Provider> intakeLiveConnection(qint64 id)
{
    const auto &user = currentUser().value();
    if (!user)
        return nullptr;
    for (const auto &p : user->providers) {
        if (p && p->id == id)
            return p;
    }
    return nullptr;
}
} // namespace

OrderIntake &OrderIntake::instance()
{
    static auto *intake = new OrderIntake();
    return *intake;
}

OrderIntake::OrderIntake(QObject *parent) : QObject(parent)
{
    m_rearm.setSingleShot(true);
    connect(&m_rearm, &QTimer::timeout, this,
            [this] { runDetached(handleEvents(), QStringLiteral("tratar eventos")); });
}

OrderIntake::~OrderIntake() = default;

void OrderIntake::start(Hooks hooks, const void *owner)
{
    m_hooks = std::move(hooks);
    m_owner = owner;
    homeScreenActive() = true;
    if (!pollingTimer())
        pollingTimer() = new PeriodicTimer(kPollingPeriod, [] { runDetached(polling(), QStringLiteral("polling")); });
    if (!providersRefreshTimer())
        providersRefreshTimer() = new PeriodicTimer(kProvidersPeriod, [] {
            runDetached(updateProviders(), QStringLiteral("atualizar conexões"));
        });
    if (!heartbeatTimer())
        heartbeatTimer() = new PeriodicTimer(kHeartbeatPeriod, [] {
            runDetached(User::heartbeat(), QStringLiteral("heartbeat"));
        });
    restoreJournal();
    ConnectionTokens::install();
    // Kept before the marketplace is told we have them, not after the poll returns; what cannot
    // be kept is not acknowledged.
    MarketplaceRouter::setBeforeAcknowledge([self = QPointer<OrderIntake>(this)](const QList<Event> &events) {
        return self && self->keepInJournal(events);
    });
    if (!m_boardKnown && !m_boardLoading) {
        if (m_hooks.loadBoard) {
            m_boardLoading = true;
            runDetached(loadBoardFirst(m_hooks.loadBoard), QStringLiteral("carregar pedidos"));
        } else {
            m_boardKnown = true;
        }
    }
    if (!m_loopRunning) {
        m_loopRunning = true;
        runDetached(handleEvents(), QStringLiteral("tratar eventos"));
    }
    _initRealtime();
}

QCoro::Task<> OrderIntake::loadBoardFirst(std::function<QCoro::Task<>()> load)
{
    const quint64 session = m_session;
    QPointer<OrderIntake> self(this);
    co_await load();
    if (!self || session != m_session)
        co_return;
    m_boardLoading = false;
    m_boardKnown = true;
    const QList<Json> early = std::exchange(m_early, {});
    for (const Json &message : early)
        _onOrderEvent(message);
    if (m_loopRunning && !m_passRunning)
        runDetached(handleEvents(), QStringLiteral("tratar eventos"));
}

void OrderIntake::end(const void *owner)
{
    if (owner && owner != m_owner)
        return;
    m_hooks = {};
    m_owner = nullptr;
    if (m_channel)
        RealtimeClient::instance().removeChannel(m_channel);
    m_channel = nullptr;
}

void OrderIntake::stop()
{
    ++m_session;
    m_reloading = false;
    m_reloadAgain = false;
    m_boardKnown = false;
    m_boardLoading = false;
    m_early.clear();
    m_arrivedConfirmed.clear();
    m_journalFailing = false;
    m_rearm.stop();
    m_loopRunning = false;
    m_passRunning = false;
    MarketplaceRouter::setBeforeAcknowledge({});
    if (m_journal)
        m_journal->clear();
    m_journal.reset();
    end(nullptr);
}

std::optional<std::chrono::milliseconds> OrderIntake::armedDelay() const
{
    if (!m_rearm.isActive())
        return std::nullopt;
    return m_armedFor;
}

bool OrderIntake::keepInJournal(const QList<Event> &events)
{
    // Signed out meanwhile: nobody would handle them, so the marketplace keeps them.
    if (!m_journal || !currentUser().value())
        return false;
    if (m_journal->add(events)) {
        m_journalFailing = false;
        return true;
    }
    // Polling goes on and the marketplace delivers them again; the operator hears of it once
    // until a write works again, not at every poll.
    if (!m_journalFailing) {
        m_journalFailing = true;
        const int error = m_journal->writeError() ? m_journal->writeError()->systemError : 0;
        AppToasts::error(journalFailureTitle(error), journalFailureText(error));
    }
    return false;
}

QString OrderIntake::journalFailureTitle(int systemError)
{
    if (LocalError::isDiskFull(systemError))
        return QStringLiteral("Sem espaço em disco: pedidos não podem ser guardados");
    return QStringLiteral("Pedidos não podem ser guardados");
}

QString OrderIntake::journalFailureText(int systemError)
{
    const QString waiting =
        QStringLiteral("Os pedidos novos continuam à espera no marketplace e chegam aqui assim que puderem ser guardados.");
    if (LocalError::isDiskFull(systemError))
        return QStringLiteral("Libere espaço no disco. ") + waiting;
    return QStringLiteral("Confira as permissões da pasta de dados do aplicativo (%1). ").arg(AppPaths::dataFolder())
           + waiting;
}

void OrderIntake::restoreJournal()
{
    const auto &user = currentUser().value();
    if (!user)
        return;
    if (!m_journal || EventJournal::pathFor(user->id) != m_journal->filePath())
        m_journal = std::make_unique<EventJournal>(user->id);
    const QList<Event> pending = m_journal->pending();
    if (pending.isEmpty())
        return;
    QList<Event> queue = eventsQueue().value();
    bool added = false;
    for (Event event : pending) {
        const bool present = std::any_of(queue.cbegin(), queue.cend(),
                                         [&](const Event &e) { return intakeSameEvent(e, event); });
        if (present)
            continue;
        // The journal keeps no tokens: take the live connection of that id.
        if (const auto live = intakeLiveConnection(event.provider.id))
            event.provider = *live;
        event.handled = false;
        queue.append(event);
        added = true;
    }
    if (added) {
        qCInfo(lcApp) << "eventos retomados do diário:" << pending.size();
        eventsQueue().setValue(queue);
    }
}

QCoro::Task<> OrderIntake::polling()
{
    const auto user = currentUser().value();
    if (!user)
        co_return;
    QList<std::shared_ptr<Provider>> polled;
    for (const auto &p : user->providers) {
        if (p && p->shouldPoll)
            polled << p;
    }
    for (const auto &p : polled) {
        try {
            // Journalled before their acknowledgement (keepInJournal).
            co_await pollConnection(*p);
            QTimer::singleShot(Timing::scaled(kStaleMarkAge), &instance(),
                               [] { clearStaleMarks(AppClock::now().addMSecs(-std::chrono::milliseconds(kStaleMarkAge).count())); });
        } catch (const std::exception &e) {
            qCWarning(lcApp) << "polling falhou:" << p->id << e.what();
        }
    }
}

QCoro::Task<QList<Event>> OrderIntake::pollConnection(Provider provider)
{
    QList<Event> kept = co_await MarketplaceRouter::poll(std::move(provider));
    if (kept.isEmpty())
        co_return kept;
    // Taken out of the notifier so the whole history is not copied at every poll.
    QList<Event> queue = std::move(eventsQueue().mutableValue());
    queue.append(kept);
    std::stable_sort(queue.begin(), queue.end(), [](const Event &a, const Event &b) { return a.createdAt > b.createdAt; });
    eventsQueue().setValue(std::move(queue));
    MarketplaceRouter::noteEventsQueued();
    co_return kept;
}

QCoro::Task<> OrderIntake::updateProviders()
{
    try {
        ProviderService service;
        const QList<Provider> fresh = co_await service.getProviders();
        const auto user = currentUser().value();
        if (!user)
            co_return;
        QList<std::shared_ptr<Provider>> list;
        for (const auto &p : fresh)
            list << std::make_shared<Provider>(p);
        user->providers = list;
        currentUser().notifyListeners();
    } catch (const std::exception &e) {
        qCWarning(lcApp) << "atualizar conexões falhou:" << e.what();
    }
}

void OrderIntake::clearStaleMarks(const QDateTime &cutoff)
{
    QList<Order> orders = ordersQueue().value();
    bool changed = false;
    for (Order &order : orders) {
        if (order.statusChangeStartedAt && *order.statusChangeStartedAt < cutoff) {
            order.statusChangeStartedAt.reset();
            changed = true;
        }
    }
    if (changed)
        ordersQueue().setValue(orders);
}

void OrderIntake::arm(bool failed)
{
    m_armedFor = failed ? std::chrono::milliseconds(kPassDelayAfterFailure) : std::chrono::milliseconds(kPassDelay);
    m_rearm.start(Timing::scaled(m_armedFor));
}

QCoro::Task<> OrderIntake::handleEvents()
{
    // One pass at a time: the running one re-arms the loop when it ends. Before the board's
    // first load the load's end starts the pass.
    if (m_passRunning || !m_loopRunning || !m_boardKnown)
        co_return;
    m_passRunning = true;
    m_rearm.stop();
    const quint64 session = m_session;

    // Only the pending events are copied, so the list itself is not shared while the pass
    // marks them.
    QList<Event> pending;
    const QList<Event> &queue = eventsQueue().value();
    for (const qsizetype at : pendingPositions())
        pending << queue.at(at);

    bool failed = false;
    for (const Event &event : pending) {
        const bool retried = co_await handleOne(event);
        if (session != m_session)
            co_return;
        failed = failed || retried;
    }
    m_passRunning = false;
    arm(failed);
    emit passFinished();
}

QCoro::Task<bool> OrderIntake::handleOne(Event event)
{
    const quint64 session = m_session;
    try {
        if (event.type == EventTypeEnum::handshakeDispute) {
            const IfoodHandshakeDispute dispute = IfoodHandshakeDispute::fromJson(event.payload);
            const auto order = co_await MarketplaceRouter::getOrder(event.provider, event);
            if (session != m_session || !order)
                co_return false;
            const auto openDispute = m_hooks.dispute;
            // Nobody to show it to: it waits for the home page.
            if (!openDispute)
                co_return false;
            if (m_hooks.playSound)
                m_hooks.playSound();
            co_await openDispute(dispute, *order, event.provider);
            if (session != m_session)
                co_return false;
            markHandled(event);
            co_return false;
        }

        // Taken before the save: its own broadcast, or a reload after a realtime drop, can land
        // before its reply and already show the order confirmed.
        const std::optional<Order> before = intakeOnBoard(event);
        // An event behind the order's place on the board is stale (a "created" retried after the
        // operator accepted, a DSP walked after its CON): saving it would move the order back.
        if (before && event.type.isStaleFor(before->status)) {
            markHandled(event);
            co_return false;
        }
        // Saved, printed when it became confirmed, and put on the board by the order's workflow.
        QPointer<OrderIntake> self(this);
        const OrderWorkflow::Taken taken = co_await OrderWorkflow::takeEvent(
            event, before, [self, session] { return self && session == self->m_session; });
        if (taken.dropped || !taken.order)
            co_return false;
        // An iFood broadcast never pops up (its events do), so one that came first is no pop-up.
        if (!taken.known && taken.order->id)
            raise(*taken.order->id);
        markHandled(event);
    } catch (const std::exception &e) {
        if (session != m_session)
            co_return false;
        qCWarning(lcApp) << "evento" << event.id << "falhou:" << e.what();
        co_return retryLater(event);
    }
    co_return false;
}

const QList<qsizetype> &OrderIntake::pendingPositions()
{
    const QList<Event> &queue = eventsQueue().value();
    if (queue.constData() == m_pendingData && queue.size() == m_pendingSize)
        return m_pending;
    m_pending.clear();
    for (qsizetype i = 0; i < queue.size(); ++i) {
        if (!queue.at(i).handled)
            m_pending << i;
    }
    notePendingList();
    return m_pending;
}

void OrderIntake::notePendingList()
{
    m_pendingData = eventsQueue().value().constData();
    m_pendingSize = eventsQueue().value().size();
}

qsizetype OrderIntake::pendingPositionOf(const Event &event)
{
    const QList<Event> &queue = eventsQueue().value();
    for (const qsizetype at : pendingPositions()) {
        if (!queue.at(at).handled && intakeSameEvent(queue.at(at), event))
            return at;
    }
    return -1;
}

void OrderIntake::markHandled(const Event &event)
{
    // Marked where it stands: only unhandled events are ever walked and each poll sorts the
    // list again, so moving a handled one to the end would only cost a shift of the history.
    const qsizetype at = pendingPositionOf(event);
    if (at >= 0) {
        eventsQueue().mutableValue()[at].handled = true;
        m_pending.removeOne(at);
    } else {
        Event done = event;
        done.handled = true;
        eventsQueue().mutableValue().append(std::move(done));
    }
    notePendingList();
    eventsQueue().notifyListeners();
    if (m_journal)
        m_journal->markHandled(event);
}

bool OrderIntake::retryLater(const Event &event)
{
    const qsizetype at = pendingPositionOf(event);
    Event current = at >= 0 ? eventsQueue().value().at(at) : event;
    if (current.tries + 1 < kMaxTries) {
        // Tried again after the others: to the end of the list.
        QList<Event> &list = eventsQueue().mutableValue();
        if (at >= 0)
            list.removeAt(at);
        current.tries += 1;
        list.append(std::move(current));
        m_pendingSize = -1;
        eventsQueue().notifyListeners();
        return true;
    }
    // The marketplace has it acknowledged: never let it go without a word.
    const QString text = givenUpText(event);
    AppToasts::error(givenUpTitle(), text);
    ErrorReporter::captureError(QStringLiteral("EventoAbandonado"), text, QStringLiteral("tratar eventos"));
    markHandled(event);
    return false;
}

QString OrderIntake::givenUpTitle() { return QStringLiteral("Pedido não recebido"); }

QString OrderIntake::givenUpText(const Event &event)
{
    const QString label = event.provider.provider.label();
    return QStringLiteral("O pedido %1 do %2 não pôde ser recebido depois de %3 tentativas. "
                          "Confira o pedido no portal do %2.")
        .arg(event.orderId, label)
        .arg(kMaxTries);
}

void OrderIntake::raise(qint64 orderId)
{
    // Only an order that arrives confirmed prints from its pop-up's turn: one confirmed while it
    // waited in line was printed by that move.
    const std::optional<Order> now = ordersQueue().getOrderById(orderId);
    if (now && now->status == OrderStatusEnum::confirmed)
        m_arrivedConfirmed.insert(orderId);
    if (orderPopupOpen()) {
        ordersToShow().append(orderId);
        return;
    }
    runDetached(showOrder(orderId), QStringLiteral("pedido novo"));
}

void OrderIntake::_initRealtime()
{
    const auto &user = currentUser().value();
    if (!user || !RealtimeClient::instance().isInitialized())
        return;
    const QString name = QStringLiteral("orders-") + QString::number(user->id);
    if (m_channel && m_channel->name() == name)
        return;
    if (m_channel)
        RealtimeClient::instance().removeChannel(m_channel);
    m_channel = RealtimeClient::instance().channel(name);
    m_channel->on(QStringLiteral("order_update"), [this](const Json &message) { _onOrderEvent(message); });
    // What was broadcast while the link was down is lost: read the live orders again.
    connect(m_channel, &RealtimeChannel::rejoined, this,
            [this] { runDetached(onRejoined(), QStringLiteral("recarregar pedidos")); });
    m_channel->subscribe();
}

void OrderIntake::_onOrderEvent(const Json &message)
{
    if (!m_boardKnown) {
        m_early << message;
        return;
    }
    try {
        const std::optional<Order> read = Order::fromRealtimeMessage(message);
        if (!read)
            return;
        const Order &order = *read;
        std::optional<Order> old = order.id ? ordersQueue().getOrderById(*order.id) : std::nullopt;
        ordersQueue().replaceOrAppend(order);
        if (intakeRaisesPopup(order, old))
            raise(*order.id);
    } catch (const std::exception &e) {
        qCWarning(lcRealtime).noquote() << "Erro ao processar pedido: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> OrderIntake::onRejoined()
{
    // A rejoin while a reload is still retrying asks for one more once it lands: that one was
    // sent before the latest gap and cannot hold what was broadcast during it.
    if (m_reloading) {
        m_reloadAgain = true;
        co_return;
    }
    m_reloading = true;
    const quint64 session = m_session;
    QPointer<OrderIntake> self(this);
    // Compared with the board of this very moment, so an order that popped from a broadcast
    // while the request was out does not pop again. (A named callback: g++ 12 mishandles
    // temporaries built inside a co_await in a loop.)
    const OrderController::Replaced onLoaded = [self, session](const QList<Order> &before, const QList<Order> &loaded) {
        if (!self || session != self->m_session)
            return;
        QHash<qint64, qsizetype> index;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i].id && !index.contains(*before[i].id))
                index.insert(*before[i].id, i);
        }
        for (const Order &order : loaded) {
            std::optional<Order> old;
            if (order.id) {
                const auto it = index.constFind(*order.id);
                if (it != index.constEnd())
                    old = before[*it];
            }
            if (intakeRaisesPopup(order, old))
                self->raise(*order.id);
        }
    };
    do {
        m_reloadAgain = false;
        // The board's own load, silent retries included: a rejoin during a backend outage must
        // not leave the orders broadcast in the gap off the board.
        // Not held across the wait: sign-out drops the controller, which ends its retries.
        QCoro::Task<> load = ControllersManager::shared<OrderController>()->doGetOrders(onLoaded);
        co_await std::move(load);
        if (!self || session != self->m_session)
            co_return;
    } while (m_reloadAgain);
    m_reloading = false;
    emit reloaded();
}

QCoro::Task<> OrderIntake::showOrder(qint64 orderId)
{
    const std::optional<Order> order = ordersQueue().getOrderById(orderId);
    const bool arrivedConfirmed = m_arrivedConfirmed.remove(orderId);
    if (!order) {
        // Gone from the board before its turn: the next one in line pops up instead. (Dropping
        // the head of the line here as well would lose an order that is still waiting.)
        if (!ordersToShow().isEmpty() && !orderPopupOpen())
            runDetached(showOrder(ordersToShow().takeFirst()), QStringLiteral("pedido novo"));
        co_return;
    }
    const auto onScreen = m_hooks.onScreen;
    if (!onScreen || !onScreen())
        co_return;
    if (arrivedConfirmed)
        OrderWorkflow::arrivedConfirmed(*order);
    if (!AppSettings::avisaPedidoNovo())
        co_return;

    orderPopupOpen() = true;
    const quint64 session = m_session;
    const Hooks hooks = m_hooks;
    try {
        if (hooks.playSound)
            hooks.playSound();
        if (hooks.restoreWindow)
            co_await hooks.restoreWindow();
        emit popupShown(orderId);
        if (hooks.popup)
            co_await hooks.popup(orderId);
    } catch (const std::exception &e) {
        qCWarning(lcApp) << "pop-up do pedido falhou:" << e.what();
        if (session == m_session)
            orderPopupOpen() = false;
        co_return;
    }
    if (session != m_session)
        co_return;
    orderPopupOpen() = false;
    if (!ordersToShow().isEmpty()) {
        const qint64 next = ordersToShow().takeFirst();
        runDetached(showOrder(next), QStringLiteral("pedido novo"));
    }
}
