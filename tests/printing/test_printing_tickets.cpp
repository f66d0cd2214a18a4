/*
 * Tests the two kinds of paper an order can give, the full receipt and the kitchen ticket, from
 * the stored printer record and its form down to the printed PDF. Some tests render an order
 * straight to PDF bytes, and one sends it through real queues of a private CUPS server and reads
 * back the captured files. The helpers turn a PDF or an order view into text, and the checks look
 * for words, their order and their size. The queues and the global printers list are shared state,
 * which cleanup resets after each test, while the development server and its token last for the
 * whole run.
 */
#include "test_registry.h"
#include "devserver_process.h"
#include "core/timing.h"
#include "helpers/app_theme.h"
#include "models/impressora.h"
#include "models/order.h"
#include "printing/cups_print_service.h"
#include "printing/impressoras.h"
#include "private_cups.h"
#include "receipt_reader.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "test_env.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/orders/order_view.h"
#include "views/components/printers/printer_form.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUuid>

namespace {
// Parses the file anew on each call, so a test may change its copy freely.
Json deliveryFixture()
{
    QFile file(QStringLiteral(RIDODOR_ORDERS_FIXTURES "/order_delivery.json"));
    file.open(QIODevice::ReadOnly);
    return Json::parse(file.readAll().toStdString());
}

// A printer record for rendering without a queue: the tests using it vary just the page format and
// the ticket kind, and copies keeps its default.
Impressora paper(const QString &format, TicketKind ticket)
{
    Impressora p;
    p.printer.name = QStringLiteral("Cozinha");
    p.printer.url = QStringLiteral("ipp://127.0.0.1/printers/Cozinha");
    p.pageFormat = pageFormatFromString(format);
    p.ticket = ticket;
    return p;
}

ReceiptPdf printed(const Order &order, const QString &format, TicketKind ticket)
{
    return ReceiptPdf::read(TestTasks::run(order.generatePdf(paper(format, ticket))));
}

// The text line by line as it stands on the paper: the table columns of a row stay on its line.
QString onPaper(const Order &order, TicketKind ticket)
{
    // The folder is deleted when this function returns, so the tool has to run and its output be
    // read before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ticket.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(TestTasks::run(order.generatePdf(paper(QStringLiteral("80mm"), ticket))));
    // Closing flushes the buffered bytes; pdftotext opens the file by its path and could otherwise
    // see a cut-off PDF.
    file.close();
    // With -layout the tool keeps the columns of a row side by side, and the final "-" sends the
    // text to standard output.
    return ReceiptPdf::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// The fonts a PDF file embeds, as pdffonts names them (subset prefix dropped).
QStringList embeddedFonts(const QString &path)
{
    QStringList fonts;
    const QStringList lines = ReceiptPdf::runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'));
    // pdffonts begins with a line of headings and a line of dashes, so the fonts start at the
    // third line.
    for (const QString &line : lines.mid(2)) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        // The newline at the end of the output leaves an empty last piece, skipped here. A subset
        // such as "ABCDEF+Poppins-Bold" becomes "Poppins-Bold"; a name without a plus sign stays
        // whole.
        if (!name.isEmpty())
            fonts << name.section(QLatin1Char('+'), -1);
    }
    // One face can be embedded as several subsets. Dropping repeats and sorting lets callers
    // compare with a plain list, which must itself be in alphabetical order.
    fonts.removeDuplicates();
    fonts.sort();
    return fonts;
}

// Where each text appears, one after the other; -1 for the first that is missing or out of order.
int firstOutOfOrder(const QString &text, const QStringList &sequence)
{
    // Each search starts after the previous match, so a text listed twice must appear twice. In
    // "Sabores | Calabresa" the first match is at 0 and moves from to 7, the second is at 10, and
    // the result is -1. Any other result is an index into sequence, not a position in the text.
    qsizetype from = 0;
    for (int i = 0; i < sequence.size(); ++i) {
        // Case is ignored because the paper prints captions in capitals, "BORDAS" for instance,
        // while the view and the order data don't.
        const qsizetype at = text.indexOf(sequence[i], from, Qt::CaseInsensitive);
        if (at < 0)
            return i;
        from = at + sequence[i].size();
    }
    return -1;
}

// The group captions and option lines of an order view, top to bottom.
QString viewOptions(const Order &order)
{
    OrderView view(order);
    QStringList texts;
    // The labels come in the order of the object tree, not by their place on screen. They are
    // picked by object name, so renaming those in the view leaves this list empty.
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (label->objectName() == QLatin1String("orderViewGroup") || label->objectName() == QLatin1String("orderViewOption"))
            texts << label->text();
    }
    return texts.join(QStringLiteral(" | "));
}

// An iFood order document as the marketplace sends it: its options name their group, no id.
Json ifoodPizza(const std::string &id)
{
    // Builds one option of quantity 1. The calls below put "Borda" between the two "Sabores"
    // options on purpose: output that merely follows the order of arrival would split the group.
    // The amounts agree, 50 for the pizza plus 8 for Catupiry making 58.
    const auto option = [](const char *optionId, const char *name, const char *group, double price) {
        return Json{{"id", optionId}, {"name", name}, {"groupName", group}, {"quantity", 1}, {"unitPrice", price}};
    };
    return {{"id", id}, {"displayId", "4512"}, {"orderType", "DELIVERY"}, {"orderTiming", "IMMEDIATE"},
            {"createdAt", "2026-04-02T19:00:00.000Z"}, {"merchant", {{"id", "m"}, {"name", "Cantina"}}},
            {"customer", {{"name", "Rita"}}},
            {"items", Json::array({{{"id", "i1"}, {"name", "Pizza meio a meio"}, {"quantity", 1}, {"unitPrice", 50},
                                    {"options", Json::array({option("o1", "Calabresa", "Sabores", 0),
                                                             option("o2", "Catupiry", "Borda", 8),
                                                             option("o3", "Portuguesa", "Sabores", 0)})}}})},
            {"total", {{"subTotal", 58}, {"deliveryFee", 0}, {"benefits", 0}, {"orderAmount", 58}}}};
}

// The same choices as the backend writes them when the groups carry ids.
Json pizzaWithGroupIds(const QString &groups)
{
    // The argument is a whole JSON array put in place of %1, so it needs its own brackets. Prices
    // are texts here, unlike the numbers in the iFood document.
    return Json::parse(QStringLiteral(R"({"display_id":"4513","status":"confirmed","provider_created_at":"2026-04-02T19:00:00Z",
        "order_type":"takeout","is_scheduled":false,"sub_total":"58","total":"58","customer":{"name":"Rita"},
        "products":[{"product":{"name":"Pizza meio a meio","price":"50"},"quantity":1,"unit_price":"50","options":%1}]})")
                           .arg(groups)
                           .toStdString());
}
} // namespace

// Members are destroyed in reverse order: the server goes before the job folder, and m_env goes
// last.
class TestPrintingTickets : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Holds one capture folder for each queue, named after it.
    QTemporaryDir m_jobs;
    // Queues made by the current test, kept so that cleanup can remove them even when a check
    // failed halfway.
    QStringList m_queues;
    DevServerProcess m_server;
    QString m_token;

    // A capture queue with its configured record.
    std::pair<ImpressoraPtr, QString> queue(const QString &format, TicketKind ticket)
    {
        // Id128 gives 32 hex digits without braces or dashes. The first 12 after a "k" make a
        // 13-character name that starts with a letter and doesn't clash between tests.
        const QString name = QStringLiteral("k%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        const QString folder = m_jobs.filePath(name);
        // QVERIFY can't be used here: on failure it returns without a value, and this function
        // must return a pair. Hence qFatal, which ends the whole run.
        if (!PrivateCups::makeQueue(name, folder))
            qFatal("lpadmin could not make queue %s", qPrintable(name));
        m_queues << name;
        auto printer = std::make_shared<Impressora>();
        // Takes the printer as the service lists it rather than building one by hand, so the job
        // is sent with the details the system reports.
        for (const SystemPrinter &p : CupsPrintService::listPrinters()) {
            if (p.name == name)
                printer->printer = p;
        }
        // An empty name means the loop found no match.
        if (printer->printer.name.isEmpty())
            qFatal("queue %s not listed", qPrintable(name));
        printer->pageFormat = pageFormatFromString(format);
        printer->ticket = ticket;
        return {printer, folder};
    }

private slots:
    // Runs once before the tests; a failure here skips them all. The token is asked for after the
    // start because it comes from the running server.
    void initTestCase()
    {
        const QString problem = PrivateCups::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The interface theme registers the other Poppins weights too, as the running app does.
        AppTheme::apply(false);
        QVERIFY(m_server.start());
        m_token = m_server.ownerToken();
        QVERIFY(!m_token.isEmpty());
    }

    // QtTest calls this after each test and each data row, passed or failed. Emptying the global
    // list matters as much as removing the queues, or a later test could print to a queue that is
    // gone.
    void cleanup()
    {
        for (const QString &name : std::as_const(m_queues))
            PrivateCups::removeQueue(name);
        m_queues.clear();
        printers().setValue({});
    }

    void storedTicketChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("ticket");
        // The %1 stands before the closing brace, so a row adds a whole field with its leading
        // comma, or nothing. A missing, unknown, non-text or null ticket must read as the full
        // receipt.
        const QString base = QStringLiteral(R"({"printer":{"url":"usb:Cozinha"},"pageFormat":"80mm","copies":"1"%1})");
        QTest::newRow("record from before the choice") << base.arg("") << int(TicketKind::full);
        QTest::newRow("kitchen") << base.arg(R"(,"ticket":"kitchen")") << int(TicketKind::kitchen);
        QTest::newRow("kitchen, other case") << base.arg(R"(,"ticket":"KITCHEN")") << int(TicketKind::kitchen);
        QTest::newRow("full") << base.arg(R"(,"ticket":"full")") << int(TicketKind::full);
        QTest::newRow("unknown text") << base.arg(R"(,"ticket":"bar")") << int(TicketKind::full);
        QTest::newRow("not a text") << base.arg(R"(,"ticket":2)") << int(TicketKind::full);
        QTest::newRow("null") << base.arg(R"(,"ticket":null)") << int(TicketKind::full);
    }
    void storedTicketChoice()
    {
        QFETCH(QString, stored);
        QFETCH(int, ticket);
        const Impressora read = Impressora::fromMap(Json::parse(stored.toStdString()));
        QCOMPARE(int(read.ticket), ticket);
        // The record keeps copies as the text "1", while the struct holds a number; the check
        // after writing makes sure it becomes text again.
        QCOMPARE(read.copies, 1);
        // Written back, it reads the same.
        const Json written = read.toMap();
        QCOMPARE(int(Impressora::fromMap(written).ticket), ticket);
        QVERIFY(written["copies"] == "1");
    }

    // The editing column holds a TicketKind as a number, or -1. An empty chosen means the user
    // leaves the field alone, so result must then match what was shown.
    void formOffersTheTicket_data()
    {
        QTest::addColumn<int>("editing"); // -1: a new printer
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("result");
        QTest::newRow("new printer keeps the full receipt") << -1 << "Via completa" << "" << int(TicketKind::full);
        QTest::newRow("new printer for the kitchen") << -1 << "Via completa" << "Via da cozinha" << int(TicketKind::kitchen);
        QTest::newRow("kitchen printer edited") << int(TicketKind::kitchen) << "Via da cozinha" << "" << int(TicketKind::kitchen);
        QTest::newRow("kitchen printer back to full") << int(TicketKind::kitchen) << "Via da cozinha" << "Via completa"
                                                     << int(TicketKind::full);
    }
    void formOffersTheTicket()
    {
        QFETCH(int, editing);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(int, result);
        SystemPrinter system;
        system.url = QStringLiteral("ipp://127.0.0.1/printers/Cozinha");
        system.name = QStringLiteral("Cozinha");
        std::optional<Impressora> saved;
        if (editing >= 0) {
            // Two copies rather than the usual one, so that the last check can tell a kept value
            // from a default.
            saved = Impressora{system, PageFormat::roll57(), 2, TicketKind(editing)};
        }
        PrinterForm form({system}, saved);
        // A new form has no printer picked yet, so one is chosen before submitting; an edited
        // record brings its own.
        if (!saved)
            form.printerField()->setValue(system.name);
        QCOMPARE(form.ticketField()->options(), QList<QVariant>({"Via completa", "Via da cozinha"}));
        QCOMPARE(form.ticketField()->value().toString(), shown);
        if (!chosen.isEmpty())
            form.ticketField()->setValue(chosen);
        const auto submitted = form.submit();
        QVERIFY(submitted);
        QCOMPARE(int(submitted->ticket), result);
        // Editing the ticket must not reset the other fields: the saved record keeps its 2 copies,
        // and a new one gets 1.
        QCOMPARE(submitted->copies, saved ? 2 : 1);
    }

    // One order, two printers: each gives its own paper, read back from what the queues captured.
    void eachPrinterPrintsItsTicket()
    {
        // This scale holds while the real queues work; the end of the test sets 0.001 for those
        // that follow.
        Timing::setScale(0.01);
        const auto [counter, counterFolder] = queue(QStringLiteral("80mm"), TicketKind::full);
        const auto [kitchen, kitchenFolder] = queue(QStringLiteral("57mm"), TicketKind::kitchen);
        printers().setValue({counter, kitchen});
        // The settings are changed in a local copy, which takes effect when it is set back. This
        // must come before printOrder.
        Setting s = settings().value();
        s.autoPrinter = true;
        settings().setValue(s);
        TestTasks::run(printers().printOrder(Order::fromJson(deliveryFixture())));
        // CUPS handles the jobs in its own process, so the files may appear after printOrder is
        // done. The check polls for up to 20 seconds and goes on as soon as there is one job.
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(counterFolder).size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(PrivateCups::jobsIn(kitchenFolder).size(), 1, 20000);
        const QString counterJob = PrivateCups::jobsIn(counterFolder).first().path;
        const QString kitchenJob = PrivateCups::jobsIn(kitchenFolder).first().path;
        const auto readJob = [](const QString &path) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return ReceiptPdf::read(file.readAll());
        };
        const ReceiptPdf full = readJob(counterJob);
        const ReceiptPdf cook = readJob(kitchenJob);

        // The counter's copy: what the view shows and the courier needs, each on its own line.
        for (const char *line : {"Código de Coleta: 4321", "Obs. do pedido: Tocar a campainha", "Referência: Perto da praça",
                                 "Comp: Apto 31", "R$ 122,79"})
            QVERIFY2(full.lines.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + QStringLiteral(" | ") + full.lines));
        // The fixture's address note must come below the delivery heading, not just be somewhere
        // on the page.
        QVERIFY(full.lines.indexOf(QStringLiteral("Referência:")) > full.lines.indexOf(QStringLiteral("ENTREGA PEDIDO")));

        // The kitchen's: every option and sub-option with its quantity, the notes, no money.
        for (const char *line : {"PEDIDO #7321", "VIA DA COZINHA", "2x Pizza Calabresa (Grande)", "BORDAS", "1x Borda recheada",
                                 "+ 1x Catupiry", "2x Azeitona extra", "Obs: Sem cebola", "Obs. do pedido: Tocar a campainha",
                                 "Código de Coleta: 4321", "Cliente: João da Silva", "2 itens"})
            QVERIFY2(cook.text.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + QStringLiteral(" | ") + cook.text));
        // "R$" alone rules out any price in that currency; the other words cover the totals,
        // payment and personal details that belong on the counter's copy.
        for (const char *absent : {"R$", "VALORES", "Total do item", "Troco", "CPF", "Telefone", "Rua das Flores"})
            QVERIFY2(!cook.text.contains(QString::fromUtf8(absent)), absent);
        // The order shows what belongs to what: the caption, its option, the "+" sub-option, then
        // the next option and the item's note.
        QCOMPARE(firstOutOfOrder(cook.text, {"BORDAS", "1x Borda recheada", "+ 1x Catupiry", "2x Azeitona extra", "Obs: Sem cebola"}), -1);
        // The number reads from across the kitchen: over twice the body text; item lines bigger than it.
        const double body = cook.wordHeights.value(QStringLiteral("Cliente:"));
        QVERIFY(body > 0);
        QVERIFY2(cook.wordHeights.value(QStringLiteral("#7321")) > 2 * body, qPrintable(QString::number(body)));
        QVERIFY(cook.wordHeights.value(QStringLiteral("Calabresa")) > 1.3 * body);
        // PDF sizes are in points, 72 to the inch: 57 mm / 25.4 * 72 is about 161.57, with one
        // point allowed for rounding.
        QVERIFY(qAbs(cook.pageSize.width() - 161.57) <= 1);

        // Both embed exactly the faces the paper asks for.
        for (const QString &job : {counterJob, kitchenJob})
            QCOMPARE(embeddedFonts(job), QStringList({"Poppins-Bold", "Poppins-Medium"}));
        Timing::setScale(0.001);
    }

    void absentNotesAndCodesLeaveNoLabel_data()
    {
        QTest::addColumn<int>("ticket");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extra");
        // The address is written out in full because the test replaces it as a whole; just its
        // reference matters here. This version has nulls, the next has empty or blank texts, and
        // both must count as absent.
        const QString none = QStringLiteral(R"({"observation":null,"pickup_code":null,"delivery_address":{"id":4,"customer_id":88,"street_name":"Rua das Flores","street_number":"120","neighborhood":"Centro","reference":null}})");
        const QString blank = QStringLiteral(R"({"observation":"  ","pickup_code":"","delivery_address":{"id":4,"customer_id":88,"street_name":"Rua das Flores","street_number":"120","neighborhood":"Centro","reference":" "}})");
        for (const auto &[ticket, name] : {std::pair{TicketKind::full, "full"}, std::pair{TicketKind::kitchen, "kitchen"}}) {
            for (const QString &format : {QStringLiteral("80mm"), QStringLiteral("a4")}) {
                // Two tickets, two formats and two ways of being absent make 8 rows, with names
                // such as "full 80mm absent".
                QTest::addRow("%s %s absent", name, qPrintable(format)) << int(ticket) << format << none;
                QTest::addRow("%s %s blank", name, qPrintable(format)) << int(ticket) << format << blank;
            }
        }
    }
    void absentNotesAndCodesLeaveNoLabel()
    {
        QFETCH(int, ticket);
        QFETCH(QString, format);
        QFETCH(QString, extra);
        Json json = deliveryFixture();
        // update replaces top-level keys and doesn't merge nested objects, so the fixture's
        // address, with its reference, is gone entirely.
        json.update(Json::parse(extra.toStdString()));
        const ReceiptPdf pdf = printed(Order::fromJson(json), format, TicketKind(ticket));
        for (const char *label : {"Obs. do pedido", "Referência", "Código de Coleta"})
            QVERIFY2(!pdf.text.contains(QString::fromUtf8(label)), label);
        // Proves the page was really rendered, since an empty PDF would pass the checks for
        // missing labels.
        QVERIFY(pdf.text.contains(QStringLiteral("PEDIDO #7321")));
        QVERIFY(!pdf.text.contains(QStringLiteral("CANCELADO")));
    }

    void cancelledOrderSaysSoToTheKitchen()
    {
        Json json = deliveryFixture();
        json["status"] = "cancelled";
        const ReceiptPdf pdf = printed(Order::fromJson(json), QStringLiteral("80mm"), TicketKind::kitchen);
        // The notice must stand between the order number and the first item, where the cook sees
        // it before starting. If it is missing, indexOf gives -1 and this check fails.
        QVERIFY2(pdf.text.indexOf(QStringLiteral("*** PEDIDO CANCELADO ***")) > pdf.text.indexOf(QStringLiteral("PEDIDO #7321")),
                 qPrintable(pdf.text));
        QVERIFY(pdf.text.indexOf(QStringLiteral("PEDIDO CANCELADO")) < pdf.text.indexOf(QStringLiteral("Pizza")));
    }

    // Options stay under their own group's caption, told apart by id or, without ids, by name.
    void optionCaptionsFollowTheirGroup_data()
    {
        QTest::addColumn<QString>("orderJson");
        QTest::addColumn<QStringList>("sequence");
        QTest::addColumn<QStringList>("captions");
        // The devserver stores what iFood sends: groups with a name and no id.
        const auto stored = m_server.json("POST", "/api/orders",
                                          {{"data", ifoodPizza("ifood-pizza-1")}, {"status", "confirmed"}, {"provider_id", 11}}, m_token);
        QCOMPARE(stored.status, 200);
        const Json &options = stored.json["products"][0]["options"];
        // Makes sure the row still tests grouping by name: if the server began to give the groups
        // ids, it would repeat the next row unnoticed.
        QVERIFY(options.size() == 3 && options[0]["group"]["id"].is_null());
        // Portuguesa arrives last, after Catupiry, yet must be listed with Calabresa under the
        // first caption.
        const QStringList bySabores{"Sabores", "Calabresa", "Portuguesa", "Borda", "Catupiry"};
        QTest::newRow("devserver order, no group ids")
            << QString::fromStdString(stored.json.dump()) << bySabores << QStringList({"Sabores", "Borda"});
        QTest::newRow("group ids")
            << QString::fromStdString(pizzaWithGroupIds(QStringLiteral(R"([
                {"option":{"name":"Calabresa","price":"0"},"group":{"id":7,"name":"Sabores"},"quantity":1,"unit_price":"0"},
                {"option":{"name":"Catupiry","price":"8"},"group":{"id":9,"name":"Borda"},"quantity":1,"unit_price":"8"},
                {"option":{"name":"Portuguesa","price":"0"},"group":{"id":7,"name":"Sabores"},"quantity":1,"unit_price":"0"}])")).dump())
            << bySabores << QStringList({"Sabores", "Borda"});
        // Two groups of one name are still two groups when their ids differ.
        QTest::newRow("same name, other ids")
            << QString::fromStdString(pizzaWithGroupIds(QStringLiteral(R"([
                {"option":{"name":"Catupiry","price":"8"},"quantity":1,"unit_price":"8"},
                {"option":{"name":"Calabresa","price":"0"},"group":{"id":7,"name":"Sabores"},"quantity":1,"unit_price":"0"},
                {"option":{"name":"Portuguesa","price":"0"},"group":{"id":8,"name":"Sabores"},"quantity":1,"unit_price":"0"}])")).dump())
            << QStringList({"Catupiry", "Sabores", "Calabresa", "Sabores", "Portuguesa"}) << QStringList({"Sabores", "Sabores"});
    }
    void optionCaptionsFollowTheirGroup()
    {
        QFETCH(QString, orderJson);
        QFETCH(QStringList, sequence);
        QFETCH(QStringList, captions);
        const Order order = Order::fromJson(Json::parse(orderJson.toStdString()));
        const QString view = viewOptions(order);
        QCOMPARE(firstOutOfOrder(view, sequence), -1);
        // The sequence check can't see a caption repeated further down, so the captions are
        // counted too. This works because no product or option name in the rows contains a
        // caption's word.
        QCOMPARE(view.count(QStringLiteral("Sabores")), captions.count(QStringLiteral("Sabores")));
        // The same order must be grouped alike in the view and on both papers, so all three are
        // held to one expected sequence.
        for (const TicketKind ticket : {TicketKind::full, TicketKind::kitchen}) {
            const QString text = onPaper(order, ticket);
            QVERIFY2(firstOutOfOrder(text, sequence) == -1, qPrintable(text));
            QCOMPARE(text.count(QStringLiteral("Sabores"), Qt::CaseInsensitive), captions.count(QStringLiteral("Sabores")));
            QCOMPARE(text.count(QStringLiteral("Borda"), Qt::CaseInsensitive), captions.count(QStringLiteral("Borda")));
        }
    }
};

// The .moc include has to follow, because the Q_OBJECT class lives in this source file.
RIDODOR_TEST_MAIN(TestPrintingTickets)
#include "test_printing_tickets.moc"
