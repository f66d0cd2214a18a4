/*
 * Pairs the two ends of a named channel through a process-wide registry. An end is created when
 * first asked for, even as the peer of a call, so the sides may start in either order.
 */
#include "method_channel.h"

#include "errors.h"

#include <QCoroTimer>
#include <QTimer>
#include <array>

namespace {
QHash<QString, std::array<MethodChannel *, 2>> &registry()
{
    static QHash<QString, std::array<MethodChannel *, 2>> channels;
    return channels;
}
} // namespace

MethodChannel::MethodChannel(QString name, Side side) : m_name(std::move(name)), m_side(side) {}

MethodChannel *MethodChannel::endpoint(const QString &name, Side side)
{
    auto &ends = registry()[name];
    // A new entry starts with null pointers, and slot 0 is the host's.
    auto &end = ends[side == Side::Host ? 0 : 1];
    if (!end)
        end = new MethodChannel(name, side);
    return end;
}

MethodChannel *MethodChannel::peer() const
{
    return endpoint(m_name, m_side == Side::Host ? Side::App : Side::Host);
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant argument)
{
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    // Looked up after the wait, so a handler installed during that turn still receives the call.
    MethodChannel *other = peer();
    if (!other->m_handler)
        throw NotImplementedError(method);
    co_return other->m_handler(method, argument);
}
