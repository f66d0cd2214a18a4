#include "ifood_event_codes.h"

#include "core/log.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace {
// iFood's order-status events (the ORDER_STATUS group of its public event list) and the
// negotiation ones. SPS/SPE (separation of a market order's items) stand for preparation here:
// SPE ends the picking, not the order's preparation, so the card still offers "Pronto"/"Enviar"
// (taking it as ready would strand a delivery, which iFood's graph moves on from preparation only).
const QList<QPair<QString, EventTypeEnum::Value>> &codesTable()
{
    static const QList<QPair<QString, EventTypeEnum::Value>> codes{
        {QStringLiteral("PLC"), EventTypeEnum::created},
        {QStringLiteral("CFM"), EventTypeEnum::confirmed},
        {QStringLiteral("PRS"), EventTypeEnum::finishingPreparation},
        {QStringLiteral("SPS"), EventTypeEnum::finishingPreparation},
        {QStringLiteral("SPE"), EventTypeEnum::finishingPreparation},
        {QStringLiteral("RTP"), EventTypeEnum::readyPickup},
        {QStringLiteral("DSP"), EventTypeEnum::dispatched},
        {QStringLiteral("CON"), EventTypeEnum::concluded},
        {QStringLiteral("CAN"), EventTypeEnum::cancelled},
        {QStringLiteral("HSD"), EventTypeEnum::handshakeDispute},
        {QStringLiteral("HSS"), EventTypeEnum::handshakeSettlement},
    };
    return codes;
}

// Codes iFood sends about an order that change no status of ours. The cancellation-request
// family only reports on a request: the order is cancelled when, and only when, CAN comes; a
// refused request (CARF) leaves it where it stands, which the board already shows.
const QList<QPair<QString, QString>> &meaningsTable()
{
    static const QList<QPair<QString, QString>> meanings{
        {QStringLiteral("CAR"), QStringLiteral("pedido de cancelamento recebido pelo iFood")},
        {QStringLiteral("CARF"), QStringLiteral("pedido de cancelamento recusado pelo iFood; o pedido segue")},
        {QStringLiteral("CCR"), QStringLiteral("o cliente pediu o cancelamento")},
        {QStringLiteral("CCA"), QStringLiteral("cancelamento pedido pelo cliente aceito; o CAN segue")},
        {QStringLiteral("CCD"), QStringLiteral("cancelamento pedido pelo cliente negado; o pedido segue")},
    };
    return meanings;
}

// The peer's text goes into the log and the tally's keys: codes are a few capitals, anything
// else is counted as one "?".
QString tallyKey(const QString &code)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9_]{1,16}$"));
    return shape.match(code).hasMatch() ? code : QStringLiteral("?");
}

QMap<QString, int> &tally()
{
    static QMap<QString, int> counts;
    return counts;
}
} // namespace

std::optional<EventTypeEnum> IfoodEventCodes::typeOf(const QString &code)
{
    for (const auto &[name, type] : codesTable()) {
        if (name == code)
            return EventTypeEnum(type);
    }
    return std::nullopt;
}

QString IfoodEventCodes::meaningOf(const QString &code)
{
    for (const auto &[name, meaning] : meaningsTable()) {
        if (name == code)
            return meaning;
    }
    return {};
}

void IfoodEventCodes::noteAcknowledgedWithoutMove(const QString &received)
{
    const QString code = tallyKey(received);
    // Once per code: a busy store sees many of the same, and the count keeps the rest.
    if (tally()[code]++ > 0)
        return;
    const QString meaning = meaningOf(code);
    if (typeOf(code))
        qCInfo(lcHttp).noquote() << "iFood: evento" << code << "sem pedido, confirmado sem efeito no quadro";
    else if (meaning.isEmpty())
        qCWarning(lcHttp).noquote() << "iFood: código de evento desconhecido" << code
                                    << "confirmado sem efeito no quadro; os próximos só são contados";
    else
        qCInfo(lcHttp).noquote() << "iFood: evento" << code << "(" + meaning + ")"
                                 << "confirmado sem efeito no quadro; os próximos só são contados";
}

QMap<QString, int> IfoodEventCodes::acknowledgedWithoutMove() { return tally(); }

void IfoodEventCodes::clearTally() { tally().clear(); }
