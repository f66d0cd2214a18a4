/*
 * Tests the printed receipt by producing a real PDF and reading it back. Each test builds an Order
 * from JSON, either the delivery fixture or a small order made here, and passes it to printed(),
 * which generates the PDF for one paper and returns its text, page size, page count and word
 * heights. The checks then look for texts, their order and their sizes, without comparing images.
 * The tests share no orders or documents, so they do not depend on the order in which they run.
 */
#include "test_registry.h"
#include "models/impressora.h"
#include "models/order.h"
#include "receipt_reader.h"
#include "run_task.h"
#include "test_env.h"

#include <QFile>

namespace {
// The macro must expand to a string literal, because it is joined with the file name at compile
// time.
Json receiptFixture()
{
    QFile file(QStringLiteral(RIDODOR_ORDERS_FIXTURES "/order_delivery.json"));
    file.open(QIODevice::ReadOnly);
    return Json::parse(file.readAll().toStdString());
}

// The printer's name and url are fixed; the paper is the one thing that differs between receipts
// of the same order.
Impressora paper(const QString &format)
{
    Impressora p;
    p.printer.name = QStringLiteral("Cozinha");
    p.printer.url = QStringLiteral("ipp://127.0.0.1/printers/Cozinha");
    p.pageFormat = pageFormatFromString(format);
    return p;
}

// generatePdf is a coroutine, so it is run to its end before the resulting document is read.
ReceiptPdf printed(const Order &order, const QString &format)
{
    return ReceiptPdf::read(TestTasks::run(order.generatePdf(paper(format))));
}

// A takeout order whose sums agree: 5 x 6 = 30. Keys in extra replace those of the base, so
// {"troco":"0"} turns the change from 50 to 0 and leaves the rest, while a "products" key replaces
// the whole list.
Order takeoutOrder(const QString &extra = {})
{
    Json json = Json::parse(R"({"display_id":"88","status":"confirmed","provider_created_at":"2026-04-02T12:05:09-03:00",
        "order_type":"takeout","is_scheduled":false,"sub_total":"30","total":"30","troco":"50",
        "payment_method_description":"Dinheiro","customer":{"name":"Bia"},
        "products":[{"product":{"name":"Coxinha","price":"6"},"quantity":5,"unit_price":"6"}]})");
    if (!extra.isEmpty())
        json.update(Json::parse(extra.toStdString()));
    return Order::fromJson(json);
}

// Items have the same shape and one option each, so they should take equal room on paper. They are
// numbered from 1, which makes the last one of 60 "Item número 60". The totals stay at 1 whatever
// the count, so use this for layout checks and not for sums.
Order withItems(int count, const QString &type = QStringLiteral("takeout"))
{
    Json json = Json::parse(R"({"display_id":"90","status":"confirmed","provider_created_at":"2026-04-02T12:00:00Z",
        "is_scheduled":false,"sub_total":"1","total":"1","products":[]})");
    json["order_type"] = type.toStdString();
    for (int i = 0; i < count; ++i) {
        json["products"].push_back({{"product", {{"name", QStringLiteral("Item número %1").arg(i + 1).toStdString()}, {"price", "2.5"}}},
                                    {"quantity", 1},
                                    {"unit_price", "2.5"},
                                    {"options", Json::parse(R"([{"option":{"name":"Molho","price":"1"},"group":{"id":1,"name":"Molhos"},"quantity":1,"unit_price":"1"}])")}});
    }
    return Order::fromJson(json);
}
} // namespace

class TestPrintingReceipt : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    // Widths are in points: 80 mm / 25.4 * 72 = 226.77.
    void deliveryReceiptOnEveryPaper_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("width");
        QTest::newRow("80mm") << "80mm" << 226.77;
        QTest::newRow("57mm") << "57mm" << 161.57;
        QTest::newRow("a4") << "a4" << 595.28;
    }
    // One full order on the three papers: the content must be the same, and on all of them it must
    // fit on a single page.
    void deliveryReceiptOnEveryPaper()
    {
        QFETCH(QString, format);
        QFETCH(double, width);
        const Order order = Order::fromJson(receiptFixture());
        const ReceiptPdf pdf = printed(order, format);
        // The PDF writer keeps whole points for the page box.
        QVERIFY2(qAbs(pdf.pageSize.width() - width) <= 1, qPrintable(QString::number(pdf.pageSize.width())));
        QCOMPARE(pdf.pages, 1);
        // Formatted from the parsed order and not written as fixed text, so the check follows
        // whatever time the order holds after parsing.
        const QString created = order.providerCreatedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // The values add up as printed: 119,80 + 7,00 + 0,99 - 5,00 = 122,79. Items use the
        // compact form "R$49,90" and the totals have a space after the sign, so the two forms are
        // not interchangeable in this list.
        for (const QString &expected : {
                 QStringLiteral("**** PEDIDO #7321 ****"), QStringLiteral("Delivery"), QStringLiteral("Cantina da Marta"),
                 QStringLiteral("Data do Pedido: ") + created, QStringLiteral("Cliente: João da Silva"),
                 QStringLiteral("Telefone: 0800 123 4567"), QStringLiteral("Localizador: 12345678"),
                 QStringLiteral("4 pedidos na sua loja"), QStringLiteral("ITENS DO PEDIDO"),
                 // item, group once, options with their quantities; compact money on items
                 QStringLiteral("2x"), QStringLiteral("Pizza Calabresa"), QStringLiteral("(Grande)"), QStringLiteral("R$49,90"),
                 QStringLiteral("Bordas"), QStringLiteral("1x Borda recheada"), QStringLiteral("R$8,50"),
                 QStringLiteral("2x Azeitona extra"), QStringLiteral("R$1,50"), QStringLiteral("Obs: Sem cebola"),
                 QStringLiteral("Total do item:"), QStringLiteral("R$123,80"),
                 // values in the full form
                 QStringLiteral("VALORES"), QStringLiteral("Valor total itens"), QStringLiteral("R$ 119,80"),
                 QStringLiteral("Taxa de Entrega"), QStringLiteral("R$ 7,00"), QStringLiteral("Taxa Adicional"),
                 QStringLiteral("R$ 0,99"), QStringLiteral("Desconto"), QStringLiteral("-R$ 5,00"),
                 QStringLiteral("VALOR TOTAL"), QStringLiteral("R$ 122,79"), QStringLiteral("FORMAS DE PAGAMENTO"),
                 QStringLiteral("Dinheiro - Troco para R$ 150,00"), QStringLiteral("Informações Adicionais:"),
                 QStringLiteral("Incluir CPF na nota fiscal: 123.456.789-00"), QStringLiteral("ENTREGA PEDIDO #7321"),
                 QStringLiteral("Endereço: Rua das Flores, 120"), QStringLiteral("Comp: Apto 31"),
                 QStringLiteral("Bairro: Centro"), QStringLiteral("Cidade: São Carlos"), QStringLiteral("CEP: 13560-000"),
                 QStringLiteral("Impresso por: Ridodor")}) {
            QVERIFY2(pdf.text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + pdf.text));
        }
        // Sub-options only count in the item total; the group is printed once.
        QVERIFY(!pdf.text.contains(QStringLiteral("Catupiry")));
        // "Borda recheada" does not contain "Bordas", so the count sees the group heading and not
        // its option.
        QCOMPARE(pdf.text.count(QStringLiteral("Bordas")), 1);
        // contains() says nothing about position, so these two checks fix the order: items before
        // totals, and payment before the delivery part.
        QVERIFY(pdf.text.indexOf(QStringLiteral("VALORES")) > pdf.text.indexOf(QStringLiteral("Total do item:")));
        QVERIFY(pdf.text.indexOf(QStringLiteral("ENTREGA PEDIDO")) > pdf.text.indexOf(QStringLiteral("Troco para")));
    }

    // Compares ratios rather than absolute heights, so the test does not depend on how a font's
    // height relates to its point size.
    void textSizesFollowThePaper()
    {
        const Order order = Order::fromJson(receiptFixture());
        const ReceiptPdf roll80 = printed(order, QStringLiteral("80mm"));
        const ReceiptPdf roll57 = printed(order, QStringLiteral("57mm"));
        const ReceiptPdf a4 = printed(order, QStringLiteral("a4"));
        // The same word is measured on all papers, so a difference in height comes from the text
        // size.
        const auto body = [](const ReceiptPdf &pdf) { return pdf.wordHeights.value(QStringLiteral("Cliente:")); };
        // value() gives 0 for a word that was not found; the check stops here before that 0 is
        // used as a divisor.
        QVERIFY(body(roll80) > 0);
        // 9, 7 and 12 point text; the title is 1.3 times the text.
        QVERIFY(qAbs(body(roll57) / body(roll80) - 7.0 / 9.0) < 0.03);
        QVERIFY(qAbs(body(a4) / body(roll80) - 12.0 / 9.0) < 0.03);
        // With 9 point text the title is expected at 9 x 1.3 = 11.7 points.
        const double title = roll80.wordHeights.value(QStringLiteral("PEDIDO"));
        QVERIFY2(qAbs(title / body(roll80) - 1.3) < 0.03, qPrintable(QStringLiteral("%1 / %2").arg(title).arg(body(roll80))));
    }

    // Parts without data must disappear together with their labels, not print as empty or zero.
    void takeoutWithChangeHasNoDeliveryNorDiscount()
    {
        const ReceiptPdf pdf = printed(takeoutOrder(), QStringLiteral("80mm"));
        QVERIFY(pdf.text.contains(QStringLiteral("Retirada")));
        QVERIFY(pdf.text.contains(QStringLiteral("Dinheiro - Troco para R$ 50,00")));
        // The order has no orders_count here, and the second receipt has a count of 1; both must
        // read as a first order.
        QVERIFY(pdf.text.contains(QStringLiteral("Primeiro pedido na sua loja")));
        QVERIFY(pdf.text.contains(QStringLiteral("5x Coxinha")));
        QVERIFY(pdf.text.contains(QStringLiteral("R$6,00")));
        QVERIFY(pdf.text.contains(QStringLiteral("R$30,00")));
        // The customer has just a name and the product has no observation field, so neither
        // "Telefone" nor "Obs:" may appear.
        for (const char *absent : {"ENTREGA", "Desconto", "Taxa de Entrega", "Taxa Adicional", "Telefone", "CPF", "Obs:"})
            QVERIFY2(!pdf.text.contains(QString::fromUtf8(absent)), absent);
        // Without change, the payment stands alone.
        const ReceiptPdf exact = printed(takeoutOrder(R"({"troco":"0","orders_count":1})"), QStringLiteral("80mm"));
        QVERIFY(exact.text.contains(QStringLiteral("Dinheiro")));
        QVERIFY(!exact.text.contains(QStringLiteral("Troco")));
        QVERIFY(exact.text.contains(QStringLiteral("Primeiro pedido na sua loja")));
    }

    void scheduledOrderSaysWhen()
    {
        const Order order = takeoutOrder(R"({"is_scheduled":true,"schedule_start_at":"2026-04-03T19:30:00Z","schedule_end_at":"2026-04-03T20:00:00Z"})");
        const ReceiptPdf pdf = printed(order, QStringLiteral("80mm"));
        // The date is printed once, with the start; the end adds just its time. Both come from the
        // parsed order, so the expected text uses the same times as the receipt.
        const QString when = order.scheduleStartAt->toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" - ")
            + order.scheduleEndAt->toString(QStringLiteral("HH:mm"));
        QVERIFY2(pdf.text.contains(QStringLiteral("AGENDADO: ") + when), qPrintable(pdf.text));
        // The schedule must stand above the customer's data.
        QVERIFY(pdf.text.indexOf(QStringLiteral("AGENDADO")) < pdf.text.indexOf(QStringLiteral("Cliente:")));
    }

    // With "deliverymuch" a single option prints without its quantity. "Borda" is also part of "1x
    // Borda", so in that row the absent column is what really proves the difference.
    void optionQuantityPrefixByMarketplace_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("absent");
        QTest::newRow("ifood") << "ifood" << "1x Borda" << "";
        QTest::newRow("delivery much") << "deliverymuch" << "Borda" << "1x Borda";
        QTest::newRow("storefront") << "" << "1x Borda" << "";
    }
    void optionQuantityPrefixByMarketplace()
    {
        QFETCH(QString, provider);
        QFETCH(QString, expected);
        QFETCH(QString, absent);
        QString extra = R"({"products":[{"product":{"name":"Pizza","price":"40"},"quantity":1,"unit_price":"40","observation":"",
            "options":[{"option":{"name":"Borda","price":"5"},"quantity":1,"unit_price":"5"},
                       {"option":{"name":"Bacon","price":"3"},"quantity":2,"unit_price":"3"}]}]%1})";
        // The provider object is added after the products, inside the outer JSON. A blank provider
        // leaves the key out entirely, which stands for an order from the storefront.
        extra = extra.arg(provider.isEmpty() ? QString()
                                             : QStringLiteral(R"(,"provider":{"id":3,"provider":"%1","status":"active"})").arg(provider));
        const ReceiptPdf pdf = printed(takeoutOrder(extra), QStringLiteral("80mm"));
        QVERIFY2(pdf.text.contains(expected), qPrintable(pdf.text));
        if (!absent.isEmpty())
            QVERIFY(!pdf.text.contains(absent));
        QVERIFY(pdf.text.contains(QStringLiteral("2x Bacon"))); // two or more always shows
        QVERIFY(pdf.text.contains(QStringLiteral("Obs:")));    // an empty observation still prints
    }

    // The number is null and the neighbourhood is a single space; both must count as missing. The
    // street then ends without a comma, the "Bairro" line is dropped and the word "null" does not
    // reach the paper.
    void addressWithoutNumberNorNeighbourhood()
    {
        const Order order = takeoutOrder(R"({"order_type":"delivery","delivery_address":{"id":1,"customer_id":2,"street_name":"Rua Sete","street_number":null,"neighborhood":" "}})");
        const ReceiptPdf pdf = printed(order, QStringLiteral("80mm"));
        QVERIFY(pdf.text.contains(QStringLiteral("Endereço: Rua Sete")));
        QVERIFY(!pdf.text.contains(QStringLiteral("Rua Sete,")));
        QVERIFY(!pdf.text.contains(QStringLiteral("Bairro")));
        QVERIFY(!pdf.text.contains(QStringLiteral("null")));
    }

    // A roll has no fixed page height, so the page must be as long as its content.
    void rollPageGrowsWithTheItems()
    {
        for (const QString &format : {QStringLiteral("80mm"), QStringLiteral("57mm")}) {
            const double one = printed(withItems(1), format).pageSize.height();
            const double five = printed(withItems(5), format).pageSize.height();
            const double twenty = printed(withItems(20), format).pageSize.height();
            // After this, the growth per item is compared over two ranges: (twenty - five) / 15
            // against (five - one) / 4. The parts that do not depend on the items cancel out in
            // the subtractions, and 2 points of difference are allowed.
            QVERIFY2(one < five && five < twenty, qPrintable(QStringLiteral("%1 %2 %3").arg(one).arg(five).arg(twenty)));
            // Each item adds the same strip of paper.
            QVERIFY(qAbs((twenty - five) / 15 - (five - one) / 4) < 2);
        }
    }

    // A4 keeps its height and breaks into pages instead of growing.
    void longA4ReceiptContinuesOnAnotherPage()
    {
        const ReceiptPdf pdf = printed(withItems(60), QStringLiteral("a4"));
        QVERIFY(pdf.pages >= 2);
        // 297 mm / 25.4 * 72 = 841.89, which rounds to 842.
        QCOMPARE(qRound(pdf.pageSize.height()), 842);
        // The last item and the footer are both looked for, so nothing may be lost at the page
        // break.
        QVERIFY(pdf.text.contains(QStringLiteral("Item número 60")));
        QVERIFY(pdf.text.contains(QStringLiteral("Impresso por: Ridodor")));
        // A short one stays on one page.
        QCOMPARE(printed(withItems(2), QStringLiteral("a4")).pages, 1);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// and not in a header.
RIDODOR_TEST_MAIN(TestPrintingReceipt)
#include "test_printing_receipt.moc"
