/*
 * Decides from a clock and a poll counter whether a call fails now, and closes the realtime links
 * from a timer. Configuring replaces all switches at once and restarts clock, counter and report,
 * so each run starts from a known point.
 */
#include "fault_switches.h"

#include "phoenix_hub.h"

namespace {
// Absent or null gives 0, which means off; nullopt means invalid, with the error set.
std::optional<qint64> faultMillis(const Json &body, const char *key, std::string &error)
{
    if (!body.contains(key) || body[key].is_null())
        return 0;
    if (!body[key].is_number_integer() || body[key].get<qint64>() < 0) {
        error = std::string("\"") + key + "\" precisa ser um inteiro não negativo.";
        return std::nullopt;
    }
    return body[key].get<qint64>();
}
} // namespace

FaultSwitches::FaultSwitches(PhoenixHub *hub, QObject *parent) : QObject(parent), m_hub(hub)
{
    m_clock.start();
    connect(&m_drops, &QTimer::timeout, this, [this] {
        const int closed = m_hub->closeAll();
        m_counts["realtime_drops"] = m_counts.value("realtime_drops", 0) + 1;
        m_counts["realtime_closed"] = m_counts.value("realtime_closed", 0) + closed;
    });
}

bool FaultSwitches::configure(const Json &body, std::string &error)
{
    // Each value is read only if the one before was valid, so the first error is kept and the old
    // settings stay.
    const auto period = faultMillis(body, "backend_burst_period_ms", error);
    const auto length = period ? faultMillis(body, "backend_burst_length_ms", error) : std::nullopt;
    const auto drop = length ? faultMillis(body, "realtime_drop_period_ms", error) : std::nullopt;
    const auto every = drop ? faultMillis(body, "ifood_poll_failure_every", error) : std::nullopt;
    if (!every)
        return false;
    // A length without a period is refused too, being larger than 0. All zeros pass, which clear()
    // relies on.
    if (*length > *period || (*period > 0 && *length == 0) || *every == 1) {
        error = "Rajada maior que o período, ou falha em toda consulta do iFood.";
        return false;
    }
    m_burstPeriod = *period;
    m_burstLength = *length;
    m_dropPeriod = *drop;
    m_pollEvery = *every;
    m_polls = 0;
    m_counts = Json::object();
    m_clock.restart();
    m_drops.stop();
    if (m_dropPeriod > 0)
        m_drops.start(static_cast<int>(m_dropPeriod));
    return true;
}

void FaultSwitches::clear()
{
    std::string ignored;
    configure(Json::object(), ignored);
}

Json FaultSwitches::describe() const
{
    Json out = {{"backend_burst_period_ms", m_burstPeriod}, {"backend_burst_length_ms", m_burstLength},
                {"realtime_drop_period_ms", m_dropPeriod}, {"ifood_poll_failure_every", m_pollEvery}};
    out["counts"] = m_counts;
    return out;
}

std::optional<HttpReply> FaultSwitches::take(const QByteArray &method, const QString &path)
{
    // The counter moves only for polls, since it is tested last: with 3, polls 3, 6 and 9 fail.
    if (m_pollEvery > 0 && method == "GET" && path == QLatin1String("/ifood/events/v1.0/events:polling")
        && ++m_polls % m_pollEvery == 0) {
        m_counts["ifood_polls_failed"] = m_counts.value("ifood_polls_failed", 0) + 1;
        return HttpReply::message(503, "Falha simulada do iFood.");
    }
    // With period 10000 and length 2000, calls fail from 0 to 1999 ms, then pass until 10000. The
    // first burst starts right at configuration.
    if (m_burstPeriod > 0 && path.startsWith(QLatin1String("/api/"))
        && m_clock.elapsed() % m_burstPeriod < m_burstLength) {
        m_counts["backend_failed"] = m_counts.value("backend_failed", 0) + 1;
        return HttpReply::message(503, "Falha simulada do backend.");
    }
    return std::nullopt;
}
