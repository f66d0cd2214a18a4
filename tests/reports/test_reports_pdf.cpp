/*
 * Produces report PDFs, directly with ReportPdf and through the controller's export, and checks
 * the resulting files. The direct tests fill an Input, write() the bytes to a temporary folder and
 * read them back with the command-line tools pdftotext and pdfinfo, which must be installed. The
 * export test starts the controller's task, answers the save dialog it opens, and then looks at
 * the toasts and the target folder. Fonts are loaded once in initTestCase(), ahead of the builds.
 */
#include "test_registry.h"
#include "app_window.h"
#include "controllers/report_controller.h"
#include "helpers/toast_card.h"
#include "printing/report_pdf.h"
#include "reports_fixtures.h"
#include "run_task.h"
#include "test_env.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ReportsFixtures;

namespace {
// An empty string stands for a program that could not start or ran past 30 seconds, so a missing
// tool shows up as a failed text check. The exit code and standard error are not looked at.
QString reportPdfRun(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext's reading, with runs of blanks made single so a cell's text can be searched.
QString reportPdfText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    // Page 0 means the whole document. A positive number is both first and last page, so 3 reads
    // page 3 alone.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    QString text = reportPdfRun(QStringLiteral("pdftotext"), args);
    // Line breaks are left alone, so an expected string made of several cells matches only when
    // those cells stand on one line.
    text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return text;
}

// The colon is part of the match, so a key cannot pick up a longer one that begins the same way. A
// key that is not found gives an empty string, which toInt() turns into 0.
QString reportPdfInfo(const QString &path, const QString &key)
{
    for (const QString &line : reportPdfRun(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// Totals grow in steps of 10.10: three orders have 10.10, 20.20 and 30.30, together 60.60.
QList<OrderReport> reportPdfOrders(int count)
{
    QList<OrderReport> out;
    for (int i = 1; i <= count; ++i)
        out << order(i, 10.10 * i);
    return out;
}

// Only a visible dialog counts, so one that was answered but not yet deleted is not taken for the
// one being waited for.
QFileDialog *reportSaveDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("reportSaveDialog") && w->isVisible())
            return qobject_cast<QFileDialog *>(w);
    return nullptr;
}
} // namespace

class TestReportsPdf : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    QTemporaryDir m_dir;

    // Gives the file's path, or an empty string when the build reports an error or the file cannot
    // be opened. The QFile closes as it goes out of scope, so the bytes are flushed before a
    // caller starts a tool on the path.
    QString write(const ReportPdf::Input &input, const QString &name)
    {
        const ReportPdf::Result result = ReportPdf::build(input);
        if (!result.error.isEmpty())
            return {};
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(result.pdf);
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        AppWindow::prepareOffline();
        // loadFonts() returns its error as text; an empty string means the fonts loaded.
        QCOMPARE(ReportPdf::loadFonts(), QString());
    }

    void readsBackHeaderFiltersRowsAndTotals()
    {
        ReportPdf::Input input;
        input.orders = reportPdfOrders(3);
        // visible() takes the titles to hide. The default set leaves the seven columns of the
        // header line expected below.
        input.columns = ReportColumn::visible(ReportColumn::defaultHidden());
        input.filters.startDate = QDate(2025, 3, 1);
        input.filters.endDate = QDate(2025, 3, 31);
        input.filters.status = OrderStatusEnum::concluded;
        input.filters.orderType = OrderTypeEnum::delivery;
        input.filters.provider = ProviderEnum::ifood;
        Customer ana;
        ana.id = 5;
        ana.name = QStringLiteral("Ana Souza");
        input.filters.customer = ana;
        input.logo = ReportPdf::logo();
        const QString path = write(input, QStringLiteral("report.pdf"));
        QVERIFY(!path.isEmpty());

        QCOMPARE(reportPdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
        // Landscape A4: wider than tall.
        QVERIFY2(reportPdfInfo(path, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595 pts (A4)")),
                 qPrintable(reportPdfInfo(path, QStringLiteral("Page size"))));
        const QString text = reportPdfText(path);
        // The header row and the totals row are each searched as one string, which also proves the
        // order of their cells. "R$ 30,30" is the third order's total and 60,60 the sum of all
        // three.
        for (const QString &expected :
             {QStringLiteral("Relatório de Pedidos"), QStringLiteral("Período: 01/03/2025 - 31/03/2025"),
              QStringLiteral("Status: Concluído"), QStringLiteral("Tipo: Delivery"),
              QStringLiteral("Integração: ") + ProviderEnum(ProviderEnum::ifood).label(), QStringLiteral("Cliente: Ana Souza"),
              QStringLiteral("Pedido Data Cliente Tipo Integração Status Total"), QStringLiteral("P1"), QStringLiteral("P3"),
              QStringLiteral("Cliente 2"), QStringLiteral("R$ 30,30"), QStringLiteral("Total: 3 pedidos R$ 60,60")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        QVERIFY(!text.contains(QStringLiteral("parcial")));
        // The filter lines come in their order.
        QVERIFY(text.indexOf(QStringLiteral("Status:")) < text.indexOf(QStringLiteral("Tipo:")));
        QVERIFY(text.indexOf(QStringLiteral("Tipo:")) < text.indexOf(QStringLiteral("Integração:")));
        QVERIFY(text.indexOf(QStringLiteral("Integração:")) < text.indexOf(QStringLiteral("Cliente:")));
    }

    void manyRowsRunOverPagesAndEndWithTheTotals()
    {
        ReportPdf::Input input;
        input.orders = reportPdfOrders(120);
        // An empty set hides nothing, so every column is printed.
        input.columns = ReportColumn::visible({});
        input.filters.startDate = QDate(2025, 1, 1);
        input.filters.endDate = QDate(2025, 1, 31);
        const QString path = write(input, QStringLiteral("long.pdf"));
        QVERIFY(!path.isEmpty());
        const int pages = reportPdfInfo(path, QStringLiteral("Pages")).toInt();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QVERIFY(reportPdfInfo(path, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595 pts (A4)")));
        // Relies on the page count checked above: a count of 0 would make reportPdfText read the
        // whole document, and the checks on the last page would prove nothing.
        const QString last = reportPdfText(path, pages);
        QVERIFY2(last.contains(QStringLiteral("Total: 120 pedidos")), qPrintable(last));
        // 10.10 × (1 + … + 120) = 73.326,00; every money column is summed.
        QVERIFY2(last.contains(QStringLiteral("R$ 73.326,00")), qPrintable(last));
        QVERIFY(last.contains(QStringLiteral("R$ 600,00"))); // delivery fees: 120 × 5
        const QString all = reportPdfText(path);
        QVERIFY(all.contains(QStringLiteral("P120")));
        // The title is printed once in the whole document, unlike the column header counted below.
        QCOMPARE(all.count(QStringLiteral("Relatório de Pedidos")), 1);
        // The header row comes back on every page.
        QCOMPARE(all.count(QStringLiteral("Pedido Data Cliente")), pages);
    }

    void hiddenColumnsInThePdf_data()
    {
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("totals");
        // Two columns are fewer than the three the label may cover, so this case expects the label
        // and asks for no amount.
        QTest::newRow("two columns share the label") << QStringList{"Pedido", "Total"} << "Pedido Total"
                                                     << "Total: 2 pedidos";
        // Pedido, Cliente and Tipo go under the label, and the sums begin at the fourth column:
        // 20,30 for Subtotal, then 30,30 for Total.
        QTest::newRow("money after the merged three")
            << QStringList{"Pedido", "Cliente", "Tipo", "Subtotal", "Total"} << "Pedido Cliente Tipo Subtotal Total"
            << "Total: 2 pedidos R$ 20,30 R$ 30,30";
        QTest::newRow("without Pedido") << QStringList{"Data", "Cliente", "Tipo", "Desc.", "Total"}
                                        << "Data Cliente Tipo Desc. Total" << "Total: 2 pedidos R$ 3,00 R$ 30,30";
    }
    void hiddenColumnsInThePdf()
    {
        QFETCH(QStringList, visible);
        QFETCH(QString, header);
        QFETCH(QString, totals);
        // The cases name the columns that stay, while visible() wants those that go, so the list
        // is inverted here.
        QSet<QString> hidden;
        for (const auto &c : ReportColumn::all())
            if (!visible.contains(c.title))
                hidden.insert(c.title);
        ReportPdf::Input input;
        input.orders = reportPdfOrders(2);
        input.columns = ReportColumn::visible(hidden);
        input.filters.startDate = input.filters.endDate = QDate(2025, 2, 2);
        const QString path = write(input, QStringLiteral("cols.pdf"));
        const QString text = reportPdfText(path);
        QVERIFY2(text.contains(header), qPrintable(text));
        QVERIFY2(text.contains(totals), qPrintable(text));
    }

    void partialReportSaysSo()
    {
        ReportPdf::Input input;
        input.orders = reportPdfOrders(1);
        input.columns = ReportColumn::visible(ReportColumn::defaultHidden());
        input.filters.startDate = input.filters.endDate = QDate(2025, 2, 2);
        // The flag adds the notice and changes the label to "Total parcial". The noun stays plural
        // even for one order.
        input.partial = true;
        const QString text = reportPdfText(write(input, QStringLiteral("partial.pdf")));
        QVERIFY(text.contains(QStringLiteral("Relatório parcial")));
        QVERIFY(text.contains(QStringLiteral("Total parcial: 1 pedidos")));
    }

    // The export as the operator does it: the save dialog, then the file.
    void exportThroughTheSaveDialog_data()
    {
        // In the paths '@' stands for a temporary folder that the test creates later and fills in.
        // An empty "written" means no file may appear, and "notice" need only be part of a toast's
        // title, since the failure text goes on after the colon.
        QTest::addColumn<int>("orders");
        QTest::addColumn<QString>("choice"); // empty: cancel
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no orders") << 0 << "" << "" << "Nenhum pedido para exportar.";
        QTest::newRow("cancelled") << 2 << "" << "" << "Exportação cancelada.";
        QTest::newRow(".pdf added") << 2 << "@/relatorio-marco" << "@/relatorio-marco.pdf" << "PDF exportado";
        // The suffix is recognised in capitals too, so no second ".pdf" is added.
        QTest::newRow("name kept") << 2 << "@/Março.PDF" << "@/Março.PDF" << "PDF exportado";
        // /proc does not accept new files, so the write fails whatever rights the user has.
        QTest::newRow("refused write") << 2 << "/proc/relatorio-recusado.pdf" << "" << "Falha ao exportar PDF: ";
    }
    void exportThroughTheSaveDialog()
    {
        QFETCH(int, orders);
        QFETCH(QString, choice);
        QFETCH(QString, written);
        QFETCH(QString, notice);
        QTemporaryDir folder;
        choice.replace(QLatin1Char('@'), folder.path());
        written.replace(QLatin1Char('@'), folder.path());
        // Declared before the controller, so it is destroyed after it; the export is handed this
        // window's root.
        AppWindow window;
        ReportController controller;
        controller.setPreviewOrders(reportPdfOrders(orders), false);
        ReportFilters f;
        f.startDate = f.endDate = QDate(2025, 3, 3);
        // exporting() is already true when the call returns, but the dialog comes up later, hence
        // the long wait below. Without orders there is no dialog to answer and the block is
        // skipped.
        auto task = controller.exportOrdersPdf(f, window.root.get());
        if (orders > 0) {
            QVERIFY(controller.exporting());
            QVERIFY(QTest::qWaitFor([] { return reportSaveDialog() != nullptr; }, 20000));
            QFileDialog *dialog = reportSaveDialog();
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Salvar relatório em PDF"));
            QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("relatorio-pedidos.pdf"));
            if (choice.isEmpty()) {
                dialog->reject();
            } else {
                // The folder is set apart from the name, and the field gets the name alone:
                // "/proc" and "relatorio-recusado.pdf" in the refused case.
                dialog->setDirectory(QFileInfo(choice).absolutePath());
                // Typed into the name field, as a person would.
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(choice).fileName());
                static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
            }
        }
        // The dialog must have been answered by now, because the task cannot finish while it waits
        // for a choice.
        TestTasks::run(std::move(task));
        QVERIFY(!controller.exporting());
        QStringList titles, descriptions;
        for (ToastCard *card : window.root->findChildren<ToastCard *>()) {
            titles << card->title();
            descriptions << card->description();
        }
        QVERIFY2(titles.join(QLatin1Char('|')).contains(notice), qPrintable(titles.join(QLatin1Char('|'))));
        // A case with a file checks its signature and toast; one with a choice but no file is the
        // refusal. Cancelling and having no orders match neither branch and rest on the toast
        // above and the empty folder below.
        if (!written.isEmpty()) {
            QFile file(written);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.read(5) == "%PDF-");
            QVERIFY(descriptions.contains(QStringLiteral("Arquivo salvo em ") + written));
        } else if (!choice.isEmpty()) {
            // The refusal names the file, and nothing half-written stays behind.
            QVERIFY2(titles.join(QLatin1Char('|')).contains(choice), qPrintable(titles.join(QLatin1Char('|'))));
            QVERIFY(!QFile::exists(choice));
        }
        // Counting the files also catches a leftover temporary or a second copy saved without the
        // suffix.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), written.isEmpty() ? 0 : 1);
    }
};

RIDODOR_TEST_MAIN(TestReportsPdf)
#include "test_reports_pdf.moc"
