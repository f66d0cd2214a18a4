#pragma once

#include "account_api.h"
#include "reset_api.h"
#include "team_api.h"
#include "catalog_api.h"
#include "control_api.h"
#include "counter_page.h"
#include "dev_context.h"
#include "entregas_simulator.h"
#include "http_router.h"
#include "orders_api.h"
#include "provider_api.h"
#include "report_api.h"
#include "sentry_intake.h"
#include "storefront_api.h"

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTcpSocket>

class IfoodSimulator;
class DeliveryMuchSimulator;
class PhoenixHub;

// One port for every peer. Qt 6.4's QHttpServer cannot hand a WebSocket upgrade over on its
// own port, so this takes requests one level lower and routes them itself.
class DevServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1; returns the port, 0 on failure.
    quint16 start(quint16 port);
    void reset();
    DevContext &context() { return m_context; }
    OrdersApi &orders() { return m_orders; }
    // The demo store starts (and resets) with the large generated menu instead of the demo one.
    void setLargeMenu(bool large) { m_largeMenu = large; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    static HttpRequest convert(const QHttpServerRequest &request);
    void send(QTcpSocket *socket, const HttpReply &reply, bool close);
    void broadcastOrder(int storeId, const Json &order);

    DevContext m_context;
    HttpRouter m_router;
    AccountApi m_accounts{m_context};
    ResetApi m_reset{m_context};
    TeamApi m_team{m_context};
    ProviderApi m_providers{m_context};
    OrdersApi m_orders{m_context};
    StorefrontApi m_storefront{m_context};
    ReportApi m_reports{m_context};
    CatalogApi m_catalog{m_context};
    CounterPage m_counter{m_context, m_orders};
    EntregasSimulator m_entregas;
    SentryIntake m_sentry{m_context};
    ControlApi m_control{m_context, m_orders, [this] { reset(); }};
    std::vector<QPointer<QTcpSocket>> m_hanging;
    bool m_largeMenu = false;
};
