/*
 * Checks the report models on JSON and orders built in memory, with no server or window. JSON
 * becomes an OrderReport or a Report page, orders are summed into ReportTotals, and the totals
 * together with the visible columns become a ReportTotalsRow. The reading tests patch or erase
 * keys of a fixture to show which faults are tolerated and which are refused. Money is compared as
 * whole centavos or as its final text, not as floating numbers.
 */
#include "test_registry.h"
#include "reports_fixtures.h"
#include "models/reports/report_column.h"
#include "core/errors.h"

#include <QTest>

using namespace ReportsFixtures;

class TestReportsModel : public QObject
{
    Q_OBJECT
private slots:
    void readsOrders_data()
    {
        // JSON laid over the fixture order; "{}" leaves it as it is. An empty date column means
        // that the test checks only that a date was read.
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("totalCents");
        QTest::newRow("plain") << QByteArray("{}") << "Concluído" << "" << "Delivery" << qint64(4590);
        QTest::newRow("known status by API name") << QByteArray(R"({"status":"ready_pickup"})") << "Aguardando Retirada"
                                                  << "" << "Delivery" << qint64(4590);
        QTest::newRow("unknown status keeps its text") << QByteArray(R"({"status":"em_rota_x"})") << "em_rota_x" << ""
                                                       << "Delivery" << qint64(4590);
        // A date that can't be read does not reject the order, unlike a missing date key, which
        // missingRequiredKeyNamesIt covers.
        QTest::newRow("unreadable date shows a dash") << QByteArray(R"({"provider_created_at":"ontem"})") << "Concluído"
                                                      << "-" << "Delivery" << qint64(4590);
        QTest::newRow("unknown type is takeout") << QByteArray(R"({"order_type":"drone"})") << "Concluído" << ""
                                                 << "Retirada" << qint64(4590);
        // The comma is the decimal sign here: "12,35" is 1235 centavos.
        QTest::newRow("amount as text") << QByteArray(R"({"total":"12,35"})") << "Concluído" << "" << "Delivery"
                                        << qint64(1235);
        QTest::newRow("null amount is zero") << QByteArray(R"({"total":null})") << "Concluído" << "" << "Delivery"
                                             << qint64(0);
    }
    void readsOrders()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QString, status);
        QFETCH(QString, date);
        QFETCH(QString, type);
        QFETCH(qint64, totalCents);
        Json json = orderJson(1, QStringLiteral("P1"), 45.90);
        // Replaces top-level keys whole. A null in the patch stays as a null value and does not
        // remove the key, which the null amount row depends on.
        json.update(Json::parse(patch.toStdString()));
        const OrderReport o = OrderReport::fromJson(json);
        QCOMPARE(o.statusLabel(), status);
        if (!date.isEmpty())
            QCOMPARE(o.createdAtText(), date);
        else
            QVERIFY(o.providerCreatedAt.has_value());
        QCOMPARE(o.orderType.label(), type);
        QCOMPARE(o.total, totalCents);
    }

    void missingRequiredKeyNamesIt_data()
    {
        QTest::addColumn<QString>("key");
        // These keys must be present. The test erases them, which is a different case from a null
        // or unknown value.
        for (const char *key : {"display_id", "customer", "status", "provider_created_at", "order_type"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void missingRequiredKeyNamesIt()
    {
        QFETCH(QString, key);
        Json json = orderJson(1, QStringLiteral("P1"), 10);
        json.erase(key.toStdString());
        try {
            OrderReport::fromJson(json);
            // QFAIL records the failure and returns from the function; it does not throw, so the
            // catch below is not involved.
            QFAIL("read an order without a required key");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, key);
        }
    }

    void storefrontOrderWithoutConnection()
    {
        Json json = orderJson(4, QStringLiteral("P4"), 10);
        // Both keys stay in place with null values; such an order is read as a storefront one
        // instead of being refused.
        json["provider"] = nullptr;
        json["provider_order_id"] = nullptr;
        QCOMPARE(OrderReport::fromJson(json).provider.provider, ProviderEnum(ProviderEnum::storefront));
    }

    void pageKeepsTheReadableOrders()
    {
        Json page = Json::parse(pageJson(0, 1, 3).toStdString());
        // The damaged order is the middle one of three, so the test also shows that reading goes
        // on after it.
        page["data"][1].erase("display_id");
        const Report r = Report::fromJson(page);
        QCOMPARE(r.data.size(), 2);
        QCOMPARE(r.unreadable, 1);
        QVERIFY(!r.hasMore);
    }

    // Float sums drift (0.1 added a thousand times is not 100.0); centavos do not.
    void totalsAreExactCentavos()
    {
        QList<OrderReport> orders;
        // Each 0.1 must become 10 centavos before the sum, so the thousand orders give exactly
        // 10000.
        for (int i = 0; i < 1000; ++i)
            orders << order(i, 0.1);
        orders << order(5000, 19.99) << order(5001, 0.01);
        const ReportTotals t = ReportTotals::of(orders);
        QCOMPARE(t.count, 1002);
        // 10000 + 1999 + 1 = 12000 centavos.
        QCOMPARE(t.total, qint64(100 * 100 + 1999 + 1));
        // Each of the 1002 fixture orders carries a delivery fee of 500 centavos and benefits of
        // 150.
        QCOMPARE(t.deliveryFee, qint64(1002 * 500));
        QCOMPARE(t.benefits, qint64(1002 * 150));
    }

    void visibleColumns_data()
    {
        QTest::addColumn<QStringList>("show");  // hidden by default, shown here
        QTest::addColumn<QStringList>("hide");  // hidden here
        QTest::addColumn<QStringList>("titles");
        // How many leading columns the total's label covers: three, or all of them when fewer are
        // visible. The cells hold one text for each column after the span, empty where the column
        // has no sum.
        QTest::addColumn<int>("span");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("default") << QStringList() << QStringList()
                                 << QStringList{"Pedido", "Data", "Cliente", "Tipo", "Integração", "Status", "Total"} << 3
                                 << QStringList{"", "", "", "R$ 30,30"};
        QTest::newRow("without Pedido the next three merge")
            << QStringList() << QStringList{"Pedido"}
            << QStringList{"Data", "Cliente", "Tipo", "Integração", "Status", "Total"} << 3
            << QStringList{"", "", "R$ 30,30"};
        // The label covers Pedido, Cliente and Subtotal, so the subtotal's sum gets no cell.
        // Entrega shows two fees of R$ 5,00, and Total shows 10,10 + 20,20.
        QTest::newRow("money columns shown") << QStringList{"Subtotal", "Entrega"} << QStringList{"Data", "Tipo", "Integração", "Status"}
                                             << QStringList{"Pedido", "Cliente", "Subtotal", "Entrega", "Total"} << 3
                                             << QStringList{"R$ 10,00", "R$ 30,30"};
        // With two columns the label covers even Total, which leaves no cells.
        QTest::newRow("two columns merge two") << QStringList() << QStringList{"Data", "Cliente", "Tipo", "Integração", "Status"}
                                               << QStringList{"Pedido", "Total"} << 2 << QStringList();
        QTest::newRow("one column") << QStringList()
                                    << QStringList{"Pedido", "Data", "Cliente", "Tipo", "Integração", "Status"}
                                    << QStringList{"Total"} << 1 << QStringList();
    }
    void visibleColumns()
    {
        QFETCH(QStringList, show);
        QFETCH(QStringList, hide);
        QFETCH(QStringList, titles);
        QFETCH(int, span);
        QFETCH(QStringList, cells);
        // Starts from the default hidden set, takes out the titles to show and then adds those to
        // hide, so a title in both lists ends up hidden.
        QSet<QString> hidden = ReportColumn::defaultHidden();
        for (const QString &t : show)
            hidden.remove(t);
        for (const QString &t : hide)
            hidden.insert(t);
        const auto columns = ReportColumn::visible(hidden);
        QStringList got;
        for (const auto &c : columns)
            got << c.title;
        QCOMPARE(got, titles);
        const ReportTotals totals = ReportTotals::of({order(1, 10.10), order(2, 20.20)});
        // The last argument says whether the report is partial; it changes the label, as
        // partialTotalsSaySo checks.
        const ReportTotalsRow row = ReportTotalsRow::build(columns, totals, false);
        QCOMPARE(row.span, span);
        QCOMPARE(row.label, QStringLiteral("Total: 2 pedidos"));
        QCOMPARE(QStringList(row.cells), cells);
    }

    void partialTotalsSaySo()
    {
        // An empty hidden set shows all the columns. The label keeps the plural "pedidos" even for
        // one order.
        const ReportTotalsRow row = ReportTotalsRow::build(ReportColumn::visible({}), ReportTotals::of({order(1, 1)}), true);
        QCOMPARE(row.label, QStringLiteral("Total parcial: 1 pedidos"));
    }

    void pdfCellTexts()
    {
        Json json = orderJson(3, QStringLiteral("P3"), 1234.5);
        json["payment_method_description"] = nullptr;
        const OrderReport o = OrderReport::fromJson(json);
        QMap<QString, QString> cells;
        // Keyed by title so the checks below don't depend on column order. Looking up a title that
        // isn't there yields an empty text, so a renamed column fails its comparison.
        for (const auto &c : ReportColumn::all())
            cells[c.title] = c.textValue(o);
        QCOMPARE(cells["Integração"], ProviderEnum(ProviderEnum::ifood).label() + QStringLiteral(" - Cantina da Marta"));
        // The null description set above is shown as a dash, not as an empty cell.
        QCOMPARE(cells["Pagamento"], QStringLiteral("-"));
        QCOMPARE(cells["Total"], QStringLiteral("R$ 1.234,50"));
        QCOMPARE(cells["Desc."], QStringLiteral("R$ 1,50"));
        QCOMPARE(cells["Tipo"], QStringLiteral("Delivery"));
    }
};

RIDODOR_TEST_MAIN(TestReportsModel)
#include "test_reports_model.moc"
