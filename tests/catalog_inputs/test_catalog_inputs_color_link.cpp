/*
 * Checks two small widgets: BrandColorField, which keeps ten swatches, a default swatch, a code
 * field and a preview in step, and CopyableLink, which puts a link on the clipboard and shows a
 * check mark for a while. Colours travel as ReportedColour, where an empty optional means the
 * default one, and marked() turns the swatch states into a list that tests can compare. Tests that
 * click build their widget inside the window from init(), while those that only read state use a
 * field on the stack. cleanup() restores the shrunk clock that the check mark's two seconds depend
 * on.
 */
#include "test_registry.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/toast_card.h"
#include "test_env.h"
#include "views/components/catalog_inputs/brand_color_field.h"
#include "views/components/catalog_inputs/copyable_link.h"
#include "views/components/inputs/custom_text_field.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using ReportedColour = std::optional<QString>;
// Lets the optional be a column of a QTest data table, for addColumn() and QFETCH().
Q_DECLARE_METATYPE(ReportedColour)

namespace {
// Which of the ten swatches are marked, as their codes; "padrão" for the default one.
QStringList marked(const BrandColorField &field)
{
    // Reads swatches() and swatchCodes() by the same index, so both must keep the same order and
    // length. The result lists every marked swatch, so a test comparing it with a single code also
    // proves that no other one stayed marked.
    QStringList codes;
    for (int i = 0; i < field.swatches().size(); ++i)
        if (field.swatches().at(i)->isChecked())
            codes << BrandColorField::swatchCodes().at(i);
    if (field.defaultSwatch()->isChecked())
        codes << QStringLiteral("padrão");
    return codes;
}
} // namespace

class TestCatalogInputsColorLink : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    std::unique_ptr<QWidget> m_root;

private slots:
    void initTestCase() { AppTheme::apply(false); }

    void init()
    {
        m_root = std::make_unique<QWidget>();
        m_root->resize(720, 400);
        new QVBoxLayout(m_root.get());
        AppToasts::installOn(m_root.get());
        m_root->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
    }

    void cleanup()
    {
        m_root.reset();
        Timing::setScale(0.001);
    }

    void swatchesInOrder()
    {
        BrandColorField field(std::nullopt, {});
        // The order is part of the check because other tests address a swatch by its position,
        // such as index 6 for #0369A1.
        QCOMPARE(BrandColorField::swatchCodes(),
                 QStringList({"#FC5B32", "#E11D48", "#C2410C", "#B45309", "#15803D", "#0F766E", "#0369A1", "#4338CA",
                              "#7E22CE", "#1F2937"}));
        QCOMPARE(field.swatches().size(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(field.swatches().at(i)->toolTip(), BrandColorField::swatchCodes().at(i));
            QCOMPARE(field.swatches().at(i)->accessibleName(), BrandColorField::swatchCodes().at(i));
        }
        QCOMPARE(field.defaultSwatch()->toolTip(), QStringLiteral("Usar a cor padrão"));
        // The hint shown in the empty code field is the code of the first swatch.
        QCOMPARE(field.codeField()->hint(), QStringLiteral("#FC5B32"));
    }

    void marksAndPreview_data()
    {
        QTest::addColumn<ReportedColour>("colour");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QColor>("preview");
        QTest::newRow("a swatch's code") << ReportedColour("#0F766E") << QStringList{"#0F766E"} << QColor(0x0F, 0x76, 0x6E);
        // Valid, and the same colour as the first swatch, but not its text: no swatch is marked.
        QTest::newRow("lower case") << ReportedColour("#fc5b32") << QStringList{} << QColor(0xFC, 0x5B, 0x32);
        QTest::newRow("a code of no swatch") << ReportedColour("#123456") << QStringList{} << QColor(0x12, 0x34, 0x56);
        QTest::newRow("no colour") << ReportedColour() << QStringList{"padrão"} << QColor();
        // A value that is not a code marks the default swatch, just as no colour does, yet the
        // field still shows it as given, so the user can correct it.
        QTest::newRow("not a code") << ReportedColour("#12345") << QStringList{"padrão"} << QColor();
        // QColor itself would accept this name; the field takes only the #RRGGBB form.
        QTest::newRow("a name") << ReportedColour("red") << QStringList{"padrão"} << QColor();
    }
    void marksAndPreview()
    {
        QFETCH(ReportedColour, colour);
        QFETCH(QStringList, marks);
        QFETCH(QColor, preview);
        BrandColorField field(colour, {});
        QCOMPARE(marked(field), marks);
        // No valid colour: the preview shows the app's own accent.
        QCOMPARE(field.previewColor(), preview.isValid() ? preview : AppColors::primary());
        QCOMPARE(field.codeField()->text(), colour.value_or(QString()));
    }

    void codeCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // An empty field is valid because it stands for the default colour, and text made only of
        // spaces counts as empty.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("spaces only") << "   " << true;
        QTest::newRow("upper case") << "#FC5B32" << true;
        QTest::newRow("lower case") << "#fc5b32" << true;
        QTest::newRow("spaces around") << "  #0369A1 " << true;
        QTest::newRow("no hash") << "FC5B32" << false;
        QTest::newRow("five digits") << "#FC5B3" << false;
        QTest::newRow("seven digits") << "#FC5B32A" << false;
        // QColor reads eight digits as a code with alpha and three as a short form, so both rows
        // show that the check is narrower than what QColor can parse.
        QTest::newRow("with alpha") << "#FFFC5B32" << false;
        QTest::newRow("not hexadecimal") << "#GG5B32" << false;
        QTest::newRow("short form") << "#FFF" << false;
    }
    void codeCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        BrandColorField field(std::nullopt, {});
        field.codeField()->setText(text);
        QCOMPARE(field.codeField()->validate(), valid);
        QCOMPARE(field.codeField()->errorText(), valid ? QString() : QStringLiteral("Use o formato #RRGGBB"));
    }

    void toColorReadsRedGreenBlue()
    {
        // The pairs are read in the order red, green, blue: FC is 252, 5B is 91 and 32 is 50, with
        // full opacity added. A text that is no code gives an empty optional, as the Z in the last
        // check does.
        QCOMPARE(BrandColorField::toColor("#FC5B32"), std::optional<QColor>(QColor(252, 91, 50, 255)));
        QCOMPARE(BrandColorField::toColor("#000000")->alpha(), 255);
        QVERIFY(!BrandColorField::toColor("#FC5B3Z"));
    }

    void choosingAndTypingReport()
    {
        QList<ReportedColour> reports;
        auto *field = new BrandColorField(QStringLiteral("#E11D48"), [&](const ReportedColour &c) { reports << c; },
                                          m_root.get());
        m_root->layout()->addWidget(field);
        QCOMPARE(marked(*field), QStringList{"#E11D48"});

        QTest::mouseClick(field->swatches().at(6), Qt::LeftButton);
        // Exactly one report: the starting colour is not reported, and writing the new code into
        // the text field does not report it a second time.
        QCOMPARE(reports, QList<ReportedColour>{ReportedColour("#0369A1")});
        QCOMPARE(field->codeField()->text(), QStringLiteral("#0369A1"));
        QCOMPARE(marked(*field), QStringList{"#0369A1"});
        // A click on the marked swatch keeps it marked.
        QTest::mouseClick(field->swatches().at(6), Qt::LeftButton);
        QCOMPARE(marked(*field), QStringList{"#0369A1"});

        // Drops whatever the repeated click may have reported, so the test does not settle whether
        // clicking the marked swatch reports again.
        reports.clear();
        QTest::mouseClick(field->defaultSwatch(), Qt::LeftButton);
        QCOMPARE(reports, QList<ReportedColour>{ReportedColour()});
        QCOMPARE(field->codeField()->text(), QString());
        QCOMPARE(marked(*field), QStringList{"padrão"});

        // Typing reports the trimmed text as it goes; the swatch of an exact code lights up.
        reports.clear();
        QTest::keyClicks(field->codeField()->lineEdit(), " #7E22CE");
        // Eight keys, eight reports. The leading space alone trims to nothing and is reported as
        // no colour, then come "#", "#7" and so on, so the receiver also gets codes that are still
        // incomplete.
        QCOMPARE(reports.size(), 8);
        QCOMPARE(reports.first(), ReportedColour());
        QCOMPARE(reports.at(1), ReportedColour("#"));
        QCOMPARE(reports.last(), ReportedColour("#7E22CE"));
        QCOMPARE(marked(*field), QStringList{"#7E22CE"});
        QCOMPARE(field->previewColor(), QColor(0x7E, 0x22, 0xCE));
        field->codeField()->lineEdit()->selectAll();
        QTest::keyClick(field->codeField()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(reports.last(), ReportedColour());
        QCOMPARE(marked(*field), QStringList{"padrão"});
    }

    void copyingTheLink()
    {
        const QString link = QStringLiteral("https://cantinadamarta.ridodor.com.br/?ref=balcao&x=1");
        auto *copy = new CopyableLink(link, false, m_root.get());
        m_root->layout()->addWidget(copy);
        // Emptied first, so the text found after the click cannot be left over from before.
        QGuiApplication::clipboard()->clear();
        QVERIFY(!copy->isCopied());
        QCOMPARE(copy->accessibleName(), QStringLiteral("Copiar link"));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        QVERIFY(copy->isCopied());
        const auto toasts = m_root->findChildren<ToastCard *>();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->kind(), ToastCard::Kind::success);
        QCOMPARE(toasts.first()->title(), QStringLiteral("Link copiado!"));
        // The mark has to be gone before the keyboard is tried, or the next check would pass on
        // the mouse click's mark.
        QTRY_VERIFY(!copy->isCopied());

        // The keyboard copies too.
        copy->setFocus();
        QTest::keyClick(copy, Qt::Key_Space);
        QVERIFY(copy->isCopied());

        auto *compact = new CopyableLink(link, true, m_root.get());
        QVERIFY(compact->sizeHint().height() < copy->sizeHint().height());
        QVERIFY(compact->font().pixelSize() < copy->font().pixelSize());
    }

    void aSecondClickRestartsTheTwoSeconds()
    {
        Timing::setScale(0.5); // 2 s → 1 s
        // 1000 ms at this scale. The first click comes at 0 and the second at about 500, so the
        // mark should last until about 1500 instead of ending at 1000.
        const qint64 span = Timing::scaled(std::chrono::milliseconds(2000)).count();
        auto *copy = new CopyableLink(QStringLiteral("https://loja.example/abc"), true, m_root.get());
        m_root->layout()->addWidget(copy);
        QElapsedTimer sinceFirst;
        QTest::mouseClick(copy, Qt::LeftButton);
        sinceFirst.start();
        QTest::qWait(static_cast<int>(span * 0.5));
        QElapsedTimer sinceSecond;
        QTest::mouseClick(copy, Qt::LeftButton);
        sinceSecond.start();
        // Past the first click's two seconds, the check is still there...
        while (sinceFirst.elapsed() < span + span / 10)
            QTest::qWait(10);
        // The loop ends about 1100 ms after the first click, roughly 600 after the second, when
        // the mark must still be there. If the machine stalled beyond the second span, the mark
        // may rightly be gone and the check is skipped.
        if (sinceSecond.elapsed() < span) // a busy machine may have slept past both
            QVERIFY(copy->isCopied());
        // ...and goes two seconds after the second one.
        QTRY_VERIFY_WITH_TIMEOUT(!copy->isCopied(), 5000);
        // The 50 ms of slack, a twentieth of the span, allow for sinceSecond starting just after
        // the click and for a timer that fires slightly early.
        QVERIFY(sinceSecond.elapsed() >= span - span / 20);
    }
};

RIDODOR_TEST_MAIN(TestCatalogInputsColorLink)
#include "test_catalog_inputs_color_link.moc"
