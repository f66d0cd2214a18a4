/*
 * Types, clicks and picks in an AddressPicker as an operator would, with the address service
 * replaced by FakePlaces. Typed text leads to a search after a pause, a suggestion leads to its
 * details, and a place that is not precise enough goes through a geocode before it is confirmed.
 * The picker reports through two callbacks, which the tests record in m_confirmed and m_cleared.
 * Answers normally come at once; a test about late answers sets `holding` and opens each call's
 * gate in the order it wants.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "core/timing.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/toast_card.h"
#include "test_env.h"
#include "views/components/catalog_inputs/address_picker.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_text_field.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
// Opens when the test says so: lets a test decide in which order answers arrive.
class AnswerGate : public QObject
{
    Q_OBJECT
public:
    // Resumes the look-up waiting on this gate. The signal is not remembered, so the look-up must
    // already be waiting when this is called.
    void open() { emit opened(); }
signals:
    void opened();
};

// Builds the details of a place in a fixed neighbourhood. The number and the hasNumber flag are
// set apart, so a test can give a place a number that is not flagged as one.
PlaceDetails placeOn(const char *street, const char *number, const char *precision, bool hasNumber)
{
    PlaceDetails d;
    // Without a number the text says "s/n": "Rua X, s/n - Savassi, Belo Horizonte - MG".
    d.formattedAddress = QStringLiteral("%1, %2 - Savassi, Belo Horizonte - MG")
                             .arg(QString::fromUtf8(street), number ? QString::fromLatin1(number) : QStringLiteral("s/n"));
    d.latitude = -19.93;
    d.longitude = -43.93;
    d.street = QString::fromUtf8(street);
    // A null number or precision leaves the field unset, which is not the same as an empty text.
    if (number)
        d.number = QString::fromLatin1(number);
    d.neighborhood = QStringLiteral("Savassi");
    d.city = QStringLiteral("Belo Horizonte");
    d.state = QStringLiteral("MG");
    d.postalCode = QStringLiteral("30140-000");
    d.hasNumber = hasNumber;
    if (precision)
        d.precision = QString::fromLatin1(precision);
    return d;
}

// The three look-ups as the controller offers them, recording what they were asked. Answers
// come at once, or, while `holding`, when the test opens the call's gate.
struct FakePlaces {
    struct Call {
        QString kind;
        QString argument;
        // Stays empty for a geocode, which is asked without a token.
        QString token;
    };
    QList<Call> calls;
    // Read at the moment of each call, so it can be switched on halfway through a test, once the
    // calls that should answer at once are done.
    bool holding = false;
    // One gate per held call, in call order and across the three kinds, so gates.at(0) is the
    // first call made while holding. Calls answered at once add none.
    QList<std::shared_ptr<AnswerGate>> gates;
    // The typed text is part of each description, which lets a test tell which search a list came
    // from.
    std::function<QList<PlaceSuggestion>(const QString &)> searchAnswer = [](const QString &text) {
        return QList<PlaceSuggestion>{{QStringLiteral("p1"), text + QStringLiteral(" - Savassi, Belo Horizonte")},
                                      {QStringLiteral("p2"), text + QStringLiteral(" - Centro, Contagem")}};
    };
    // By default the chosen street has no number, so the picker stops at the number step.
    std::function<std::optional<PlaceDetails>(const QString &)> detailsAnswer = [](const QString &) {
        return std::optional<PlaceDetails>(placeOn("Rua Pernambuco", nullptr, "GEOMETRIC_CENTER", false));
    };
    // Leaves street, number and postal code unset and marks the text with "geo: ", so a test can
    // see which parts of a confirmed place come from here and which from the pick.
    std::function<std::optional<PlaceDetails>(const QString &)> geocodeAnswer = [](const QString &address) {
        PlaceDetails d;
        d.formattedAddress = QStringLiteral("geo: ") + address;
        d.latitude = -19.9;
        d.longitude = -43.9;
        d.precision = QStringLiteral("ROOFTOP");
        d.hasNumber = true;
        return std::optional<PlaceDetails>(d);
    };

    QList<Call> callsOf(const QString &kind) const
    {
        QList<Call> picked;
        for (const Call &c : calls)
            if (c.kind == kind)
                picked << c;
        return picked;
    }

    // Gives null when answers should come at once. Otherwise the gate is shared between this list
    // and the waiting look-up, so it lasts as long as either needs it.
    std::shared_ptr<AnswerGate> gate()
    {
        if (!holding)
            return nullptr;
        gates << std::make_shared<AnswerGate>();
        return gates.last();
    }

    // The look-ups keep a pointer to this object and read the answer functions at each call. A
    // test may therefore change an answer after the picker is built, but this object must outlive
    // the picker.
    AddressPicker::Lookups lookups()
    {
        AddressPicker::Lookups l;
        // The texts are taken by value because the coroutine may still be waiting after the
        // caller's own strings are gone.
        l.search = [this](QString text, QString token) -> QCoro::Task<QList<PlaceSuggestion>> {
            calls << Call{QStringLiteral("search"), text, token};
            // The answer is fixed before the wait, so it belongs to the text asked for. After the
            // wait nothing but the coroutine's own locals is used, so the picker and its copy of
            // this lambda may be gone by then.
            const auto answer = searchAnswer(text);
            if (auto g = gate())
                co_await qCoro(g.get(), &AnswerGate::opened);
            co_return answer;
        };
        l.details = [this](QString placeId, QString token) -> QCoro::Task<std::optional<PlaceDetails>> {
            calls << Call{QStringLiteral("details"), placeId, token};
            // An answer function that throws does so inside the coroutine, so the error reaches
            // whoever awaits the details, as a failing request would.
            const auto answer = detailsAnswer(placeId);
            if (auto g = gate())
                co_await qCoro(g.get(), &AnswerGate::opened);
            co_return answer;
        };
        l.geocode = [this](QString address) -> QCoro::Task<std::optional<PlaceDetails>> {
            calls << Call{QStringLiteral("geocode"), address, {}};
            const auto answer = geocodeAnswer(address);
            if (auto g = gate())
                co_await qCoro(g.get(), &AnswerGate::opened);
            co_return answer;
        };
        return l;
    }
};

// A fixed token, so a test can check that the search and the details were both asked with the one
// given to the picker.
const QString kToken = QStringLiteral("1734230000000000-4242");
// The status texts are written out here instead of read from the picker, so a change of wording
// fails the tests.
const QString kNothingChosen = QStringLiteral(
    "Escolha a rua na lista e informe o número. Sem isso não dá para calcular a entrega por distância.");
const QString kNeedsNumber = QStringLiteral("Informe o número para confirmar o endereço.");
const QString kConfirmed = QStringLiteral("Endereço confirmado.");
const QString kApproximate = QStringLiteral("Endereço confirmado, mas o ponto é aproximado.");
} // namespace

class TestCatalogInputsAddress : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    std::unique_ptr<QWidget> m_root;
    FakePlaces m_places;
    // Every place passed to the confirmed callback, oldest first; its size tells how often the
    // owner was told.
    QList<PlaceDetails> m_confirmed;
    // How many times the owner was told that the place no longer holds.
    int m_cleared = 0;
    // Belongs to m_root, which deletes it.
    AddressPicker *m_picker = nullptr;

    // Builds the picker under test with a starting address. Both callbacks only record, so a test
    // sees what the form around the picker would have been told.
    AddressPicker *build(const QString &address = {})
    {
        m_picker = new AddressPicker(
            address, m_places.lookups(), [this](const PlaceDetails &d) { m_confirmed << d; }, [this] { ++m_cleared; },
            kToken, m_root.get());
        m_root->layout()->addWidget(m_picker);
        return m_picker;
    }

    // Replaces the whole text with real key presses, because the picker tells typing apart from
    // text it writes itself.
    void type(const QString &text)
    {
        QLineEdit *edit = m_picker->searchField()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    // Types a street and picks the first suggestion.
    void chooseStreet()
    {
        type(QStringLiteral("Rua Pernambuco"));
        // The list fills after the pause and the search answer, so this needs answers that are not
        // held.
        QTRY_COMPARE(m_picker->suggestions().size(), 2);
        // Item views take the mouse on their viewport, and visualItemRect() is in the viewport's
        // coordinates.
        QTest::mouseClick(m_picker->suggestionList()->viewport(), Qt::LeftButton, {},
                          m_picker->suggestionList()->visualItemRect(m_picker->suggestionList()->item(0)).center());
        // Waits for the street to be chosen, not confirmed: with the default details the number is
        // still missing, and a confirmation would never come.
        QTRY_VERIFY(m_picker->chosenPlace().has_value());
    }

    QString statusLine() const { return m_picker->findChild<QLabel *>(QStringLiteral("addressStatus"))->text(); }

private slots:
    void initTestCase() { AppTheme::apply(false); }

    void init()
    {
        // Besides the default answers this also clears the recorded calls, the gates and
        // `holding`.
        m_places = FakePlaces();
        m_confirmed.clear();
        m_cleared = 0;
        m_root = std::make_unique<QWidget>();
        m_root->resize(720, 640);
        // build() adds the picker to this layout, so it has to exist first.
        new QVBoxLayout(m_root.get());
        // Gives the notices a place to appear; the test of a look-up that throws reads one from
        // here.
        AppToasts::installOn(m_root.get());
        m_root->show();
        // isVisible() is true only when the parents are on screen too, and several tests rely on
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
    }

    void cleanup()
    {
        // Takes the picker down with it, so the pointer is cleared right after.
        m_root.reset();
        m_picker = nullptr;
        // Brings back the fast clock after a test that slowed it: the 400 ms pause lasts under 1
        // ms.
        Timing::setScale(0.001);
    }

    // The limit is three characters once the spaces around them are gone: "  Av  " is six keys but
    // counts as two, while the dot in "Av." counts as the third.
    void shortTextSendsNoSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("searches");
        QTest::newRow("two letters") << "Av" << false;
        QTest::newRow("two letters and a space") << "Av " << false;
        QTest::newRow("spaces around two letters") << "  Av  " << false;
        QTest::newRow("three letters") << "Av." << true;
    }
    void shortTextSendsNoSearch()
    {
        QFETCH(QString, typed);
        QFETCH(bool, searches);
        build();
        type(typed);
        // Well past the 400 ms on the shrunk clock.
        QTest::qWait(60);
        // Exactly one search for the three-character text: the shorter steps on the way there send
        // none.
        QCOMPARE(m_places.callsOf("search").size(), searches ? 1 : 0);
        QCOMPARE(m_picker->suggestions().isEmpty(), !searches);
        // Without suggestions the list is hidden, not shown empty.
        QCOMPARE(m_picker->suggestionList()->isVisible(), searches);
        if (searches) {
            QCOMPARE(m_places.callsOf("search").first().argument, typed.trimmed());
            QCOMPARE(m_places.callsOf("search").first().token, kToken);
        }
    }

    void typingWaitsForAPause()
    {
        Timing::setScale(0.05); // 400 ms → 20 ms
        build();
        QElapsedTimer clock;
        // Started before the first key, so the time measured covers the typing and the pause after
        // it.
        clock.start();
        type(QStringLiteral("Rua da Bahia"));
        // Typing alone sends nothing, not even at the third letter, since each key starts the
        // pause again.
        QCOMPARE(m_places.callsOf("search").size(), 0);
        QTRY_COMPARE(m_places.callsOf("search").size(), 1);
        // One millisecond under the 20 ms pause, to allow for the rounding of the timer.
        QVERIFY(clock.elapsed() >= 19);
        // One search for the whole word, with what was there when the typing stopped.
        QTest::qWait(60);
        QCOMPARE(m_places.callsOf("search").size(), 1);
        QCOMPARE(m_places.callsOf("search").first().argument, QStringLiteral("Rua da Bahia"));
        QCOMPARE(m_picker->suggestionList()->count(), 2);
        QCOMPARE(m_picker->suggestionList()->item(0)->text(), QStringLiteral("Rua da Bahia - Savassi, Belo Horizonte"));

        // Back under three letters: the list empties at once, without a search.
        type(QStringLiteral("Ru"));
        QVERIFY(m_picker->suggestions().isEmpty());
        QVERIFY(!m_picker->suggestionList()->isVisible());
        // Three pauses long, enough for a search still pending from the earlier letters to show
        // itself.
        QTest::qWait(60);
        QCOMPARE(m_places.callsOf("search").size(), 1);
    }

    void aSearchWithNoResultSaysSo()
    {
        // An empty list is an answer like any other and gets its own message, unlike text too
        // short to search.
        m_places.searchAnswer = [](const QString &) { return QList<PlaceSuggestion>{}; };
        build();
        type(QStringLiteral("Rua Inexistente"));
        auto *nothing = m_picker->findChild<QLabel *>(QStringLiteral("addressNothingFound"));
        QTRY_VERIFY(nothing->isVisible());
        QCOMPARE(nothing->text(), QStringLiteral("Nenhum endereço encontrado"));
        // Typing again takes the message away until the next answer.
        type(QStringLiteral("Rua Inexistent"));
        // Looked at right after the keys, with no wait in between for another empty answer.
        QVERIFY(!nothing->isVisible());
    }

    void startingAddressAndTheClearedCallback()
    {
        build(QStringLiteral("Rua Antiga, 10"));
        QCOMPARE(m_picker->searchText(), QStringLiteral("Rua Antiga, 10"));
        QCOMPARE(statusLine(), kNothingChosen);
        // The starting text is not an edit: it reports nothing and looks nothing up.
        QCOMPARE(m_cleared, 0);
        QVERIFY(m_places.calls.isEmpty());
        // Every edit of the street forgets the place and tells the owner.
        QTest::keyClick(m_picker->searchField()->lineEdit(), Qt::Key_Backspace);
        // The owner is told although no place had been chosen, and once per key: two presses give
        // 2.
        QCOMPARE(m_cleared, 1);
        QTest::keyClick(m_picker->searchField()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(m_cleared, 2);
    }

    // The short path: a place flagged with a number and found at ROOFTOP precision needs no second
    // look-up.
    void pickingAPreciseNumberedPlaceConfirmsAtOnce()
    {
        m_places.detailsAnswer = [](const QString &) {
            return std::optional<PlaceDetails>(placeOn("Rua Pernambuco", "1000", "ROOFTOP", true));
        };
        build();
        chooseStreet();
        QCOMPARE(m_places.callsOf("details").size(), 1);
        QCOMPARE(m_places.callsOf("details").first().argument, QStringLiteral("p1"));
        QCOMPARE(m_places.callsOf("details").first().token, kToken);
        QTRY_COMPARE(m_confirmed.size(), 1);
        // No geocode, so the place handed over is the one from the details, unchanged.
        QCOMPARE(m_places.callsOf("geocode").size(), 0);
        QCOMPARE(m_confirmed.first().number, QStringLiteral("1000"));
        QCOMPARE(m_confirmed.first().precision, QStringLiteral("ROOFTOP"));
        QCOMPARE(m_picker->searchText(), QStringLiteral("Rua Pernambuco, 1000 - Savassi, Belo Horizonte - MG"));
        // The number of the place fills the number field, ready to be corrected.
        QCOMPARE(m_picker->numberField()->text(), QStringLiteral("1000"));
        QVERIFY(m_picker->suggestions().isEmpty());
        QVERIFY(m_picker->numberField()->isVisible());
        QCOMPARE(statusLine(), kConfirmed);
        // Writing the chosen address into the field is not typing: nothing was cleared after the pick.
        const int clearedBefore = m_cleared;
        QTest::qWait(30);
        QCOMPARE(m_cleared, clearedBefore);
        // Still the single search of the typing: the address written by the picker starts none.
        QCOMPARE(m_places.callsOf("search").size(), 1);
    }

    // Each row falls short of the direct path in its own way: the first lacks the number flag, the
    // other two have it but with a coarser point.
    void pickingAnythingElseGeocodesFirst_data()
    {
        QTest::addColumn<QString>("precision");
        QTest::addColumn<bool>("hasNumber");
        QTest::newRow("interpolated but no number flag") << "RANGE_INTERPOLATED" << false;
        QTest::newRow("numbered but approximate") << "APPROXIMATE" << true;
        QTest::newRow("numbered, street centre") << "GEOMETRIC_CENTER" << true;
    }
    void pickingAnythingElseGeocodesFirst()
    {
        QFETCH(QString, precision);
        QFETCH(bool, hasNumber);
        m_places.detailsAnswer = [precision, hasNumber](const QString &) {
            return std::optional<PlaceDetails>(placeOn("Rua Pernambuco", "1000", qPrintable(precision), hasNumber));
        };
        build();
        chooseStreet();
        QTRY_COMPARE(m_places.callsOf("geocode").size(), 1);
        // The text asked for is built from the separate parts, without the postal code, and not
        // from the formatted address.
        QCOMPARE(m_places.callsOf("geocode").first().argument,
                 QStringLiteral("Rua Pernambuco, 1000, Savassi, Belo Horizonte, MG"));
        QTRY_COMPARE(m_confirmed.size(), 1);
        const PlaceDetails &place = m_confirmed.first();
        // The two answers are merged: text and precision come from the geocode, while street,
        // postal code and number stay from the pick because the geocode gave none.
        QCOMPARE(place.formattedAddress, QStringLiteral("geo: Rua Pernambuco, 1000, Savassi, Belo Horizonte, MG"));
        QCOMPARE(place.precision, QStringLiteral("ROOFTOP"));
        QCOMPARE(place.street, QStringLiteral("Rua Pernambuco"));
        QCOMPARE(place.postalCode, QStringLiteral("30140-000"));
        QCOMPARE(place.number, QStringLiteral("1000"));
        // Holds for the first row too, where the details said otherwise: the confirmed place has a
        // number.
        QVERIFY(place.hasNumber);
        // A complement left blank is absent, not an empty text.
        QVERIFY(!place.complement.has_value());
        QCOMPARE(statusLine(), kConfirmed);
    }

    void theNumberStep()
    {
        build();
        chooseStreet(); // the details have no number
        QCOMPARE(statusLine(), kNeedsNumber);
        QCOMPARE(m_places.callsOf("geocode").size(), 0);
        QVERIFY(m_confirmed.isEmpty());

        // Number and complement: one geocode after the typing pauses, with the trimmed complement.
        m_places.geocodeAnswer = [](const QString &address) {
            PlaceDetails d;
            d.formattedAddress = address;
            d.precision = QStringLiteral("APPROXIMATE");
            return std::optional<PlaceDetails>(d);
        };
        // Both fields are filled with no wait between them, so one pause covers them and one
        // geocode follows.
        QTest::keyClicks(m_picker->numberField()->lineEdit(), "1234");
        QTest::keyClicks(m_picker->complementField()->lineEdit(), " Loja 2 ");
        QTRY_COMPARE(m_confirmed.size(), 1);
        // Gives a second geocode, one for each field, the time to show up before the count is
        // checked.
        QTest::qWait(40);
        QCOMPARE(m_places.callsOf("geocode").size(), 1);
        QCOMPARE(m_places.callsOf("geocode").first().argument,
                 QStringLiteral("Rua Pernambuco, 1234, Savassi, Belo Horizonte, MG"));
        QCOMPARE(m_confirmed.last().number, QStringLiteral("1234"));
        QCOMPARE(m_confirmed.last().complement, QStringLiteral("Loja 2"));
        QVERIFY(m_confirmed.last().hasNumber);
        // A coarse point is still confirmed and handed over; the difference is in what the status
        // line says.
        QCOMPARE(statusLine(), kApproximate);

        // "Sem número": geocoded at once with "s/n", confirmed without a number.
        QCOMPARE(m_picker->noNumberBox()->text(), QStringLiteral("Sem número"));
        QTest::mouseClick(m_picker->noNumberBox(), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(!m_picker->numberField()->isEnabled());
        QTRY_COMPARE(m_confirmed.size(), 2);
        QCOMPARE(m_places.callsOf("geocode").last().argument,
                 QStringLiteral("Rua Pernambuco, s/n, Savassi, Belo Horizonte, MG"));
        // The "s/n" belongs to the text sent to the geocode and does not reach the owner as a
        // number.
        QVERIFY(!m_confirmed.last().number.has_value());
        QVERIFY(!m_confirmed.last().hasNumber);
        QCOMPARE(m_confirmed.last().complement, QStringLiteral("Loja 2"));

        // Neither a number nor "Sem número": the confirmed place goes, and the owner hears it.
        QTest::mouseClick(m_picker->noNumberBox(), Qt::LeftButton, {}, QPoint(8, 10));
        // Counted after the box is unticked, so the rise has to come from what follows.
        const int cleared = m_cleared;
        m_picker->numberField()->lineEdit()->selectAll();
        QTest::keyClick(m_picker->numberField()->lineEdit(), Qt::Key_Backspace);
        QTRY_VERIFY(!m_picker->confirmedPlace().has_value());
        QVERIFY(m_cleared > cleared);
        QCOMPARE(statusLine(), kNeedsNumber);
    }

    // The street line shows the address of the point confirmed: a number typed after the pick
    // replaces the suggestion's one there too.
    void theStreetFollowsTheNumberTyped()
    {
        // The place has a number but its point is the street centre, so the pick itself is
        // geocoded and gives the first confirmation, for 10.
        m_places.detailsAnswer = [](const QString &) {
            return std::optional<PlaceDetails>(placeOn("Rua Pernambuco", "10", "GEOMETRIC_CENTER", true));
        };
        // "street, number, ...": the point found is the one of the number asked for.
        m_places.geocodeAnswer = [](const QString &address) {
            // Takes the part after the first comma: "Rua Pernambuco, 250, Savassi, ..." gives
            // "250". The bytes are kept in a variable because placeOn() is given a bare pointer to
            // them.
            const QByteArray number = address.section(QStringLiteral(", "), 1, 1).toLatin1();
            return std::optional<PlaceDetails>(placeOn("Rua Pernambuco", number.constData(), "ROOFTOP", true));
        };
        build();
        chooseStreet();
        QTRY_COMPARE(m_confirmed.size(), 1);
        QCOMPARE(m_picker->searchText(), QStringLiteral("Rua Pernambuco, 10 - Savassi, Belo Horizonte - MG"));
        // With the 10 selected, the keys replace it; otherwise they would be added to it.
        m_picker->numberField()->lineEdit()->selectAll();
        QTest::keyClicks(m_picker->numberField()->lineEdit(), "250");
        QTRY_COMPARE(m_confirmed.size(), 2);
        QCOMPARE(m_confirmed.last().number, QStringLiteral("250"));
        QCOMPARE(m_picker->searchText(), QStringLiteral("Rua Pernambuco, 250 - Savassi, Belo Horizonte - MG"));
    }

    // An address that already has its point reads as confirmed until the street is edited; typed
    // back as it was, it is the saved one again. An address without a point asks for the pick.
    void aSavedPointReadsAsConfirmed_data()
    {
        // status and keepsSaved are separate columns because they can disagree, as the last row
        // shows.
        QTest::addColumn<bool>("point");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("typedBack");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("keepsSaved");
        QTest::newRow("saved point, untouched") << true << false << false << kConfirmed << true;
        QTest::newRow("saved point, street edited") << true << true << false << kNothingChosen << false;
        QTest::newRow("saved point, edited and typed back") << true << true << true << kConfirmed << true;
        // The line still asks for a pick, yet the saved address is untouched, so it does not stand
        // in the way of a save.
        QTest::newRow("no point yet") << false << false << false << kNothingChosen << true;
    }
    void aSavedPointReadsAsConfirmed()
    {
        QFETCH(bool, point);
        QFETCH(bool, edited);
        QFETCH(bool, typedBack);
        QFETCH(QString, status);
        QFETCH(bool, keepsSaved);
        build(QStringLiteral("Rua A, 10 - Centro"));
        // The constructor takes only the text; whether that text already has its point is said
        // afterwards.
        m_picker->setSavedPoint(point);
        QLineEdit *line = m_picker->searchField()->lineEdit();
        line->setFocus();
        // Puts the cursor at the end, so the keys add to the address.
        line->end(false);
        if (edited)
            QTest::keyClicks(line, QStringLiteral(" fundos"));
        if (typedBack) {
            // " fundos" is seven characters with its space, so seven presses give back exactly the
            // saved text.
            for (int i = 0; i < 7; ++i)
                QTest::keyClick(line, Qt::Key_Backspace);
        }
        QCOMPARE(statusLine(), status);
        // Shown as a confirmation (green check), not as the warning it was before.
        QCOMPARE(m_picker->findChild<QLabel *>(QStringLiteral("addressStatus"))->property("confirmed").toBool(), status == kConfirmed);
        QCOMPARE(m_picker->keepsSavedAddress(), keepsSaved);
        // Only a street edited away from the saved one without a pick stops a save.
        QCOMPARE(m_picker->searchField()->validate(), keepsSaved);
    }

    // A number that cannot be located is not confirmed: the owner is told that there is no place,
    // and the line asks for the number again.
    void geocodeWithoutAnswerClears()
    {
        m_places.geocodeAnswer = [](const QString &) { return std::optional<PlaceDetails>(); };
        build();
        chooseStreet();
        // Choosing the street has already raised the count, so the test looks for a rise and not
        // for a fixed number.
        const int cleared = m_cleared;
        QTest::keyClicks(m_picker->numberField()->lineEdit(), "77");
        QTRY_COMPARE(m_places.callsOf("geocode").size(), 1);
        QTRY_VERIFY(m_cleared > cleared);
        QVERIFY(m_confirmed.isEmpty());
        QCOMPARE(statusLine(), kNeedsNumber);
    }

    void geocodeTextLeavesOutEmptyParts()
    {
        PlaceDetails chosen;
        chosen.street = QStringLiteral("Rua Sem Bairro");
        // Two spaces count as empty, so the part is left out together with its comma and the text
        // goes from the number straight to the city.
        chosen.neighborhood = QStringLiteral("  ");
        chosen.city = QStringLiteral("Sabará");
        chosen.state = QStringLiteral("MG");
        QCOMPARE(AddressPicker::geocodeText(chosen, QStringLiteral("5"), false), QStringLiteral("Rua Sem Bairro, 5, Sabará, MG"));
        // The last argument says there is no number and puts "s/n" in its place.
        QCOMPARE(AddressPicker::geocodeText(chosen, QString(), true), QStringLiteral("Rua Sem Bairro, s/n, Sabará, MG"));
        QVERIFY(AddressPicker::newSearchToken().contains(QLatin1Char('-')));
        // Two tokens made one right after the other must differ, so the time alone would not be
        // enough.
        QVERIFY(AddressPicker::newSearchToken() != AddressPicker::newSearchToken());
    }

    void detailsThatFailChangeNothing()
    {
        // The controller's look-up shows its notice and gives none.
        m_places.detailsAnswer = [](const QString &) { return std::optional<PlaceDetails>(); };
        build();
        type(QStringLiteral("Rua Pernambuco"));
        QTRY_COMPARE(m_picker->suggestions().size(), 2);
        // Picks by position, here the second suggestion, without going through the mouse.
        m_picker->pick(1);
        QTRY_COMPARE(m_places.callsOf("details").size(), 1);
        QTest::qWait(20);
        QVERIFY(!m_picker->chosenPlace().has_value());
        QCOMPARE(m_picker->searchText(), QStringLiteral("Rua Pernambuco"));
        // The list stays, so the operator can choose again without typing; the second half of this
        // test does just that.
        QCOMPARE(m_picker->suggestions().size(), 2);
        QCOMPARE(statusLine(), kNothingChosen);

        // A look-up that throws instead is shown with the standard notice, and changes nothing either.
        m_places.detailsAnswer = [](const QString &) -> std::optional<PlaceDetails> {
            throw defaultException(QStringLiteral("Endereço indisponível"));
        };
        m_picker->pick(0);
        QTRY_VERIFY(!m_root->findChildren<ToastCard *>().isEmpty());
        // The message of the exception is what the operator reads in the notice.
        QCOMPARE(m_root->findChildren<ToastCard *>().last()->description(), QStringLiteral("Endereço indisponível"));
        QVERIFY(!m_picker->chosenPlace().has_value());
    }

    // Answers that arrive after a newer request was made are dropped: the place shown and
    // confirmed is always the one of the latest input.
    void aLateSearchAnswerIsDropped()
    {
        m_places.holding = true;
        build();
        type(QStringLiteral("Rua Pern"));
        // The first search must be out before the text changes. Otherwise the pause would start
        // again and a single search would go for the second text.
        QTRY_COMPARE(m_places.callsOf("search").size(), 1);
        type(QStringLiteral("Avenida Afonso Pena"));
        QTRY_COMPARE(m_places.callsOf("search").size(), 2);
        // The newer answer comes first, so the older one arrives with the right list already
        // showing.
        m_places.gates.at(1)->open();
        QTRY_COMPARE(m_picker->suggestions().size(), 2);
        QVERIFY(m_picker->suggestions().first().description.startsWith(QStringLiteral("Avenida Afonso Pena")));
        m_places.gates.at(0)->open();
        QTest::qWait(20);
        QVERIFY(m_picker->suggestions().first().description.startsWith(QStringLiteral("Avenida Afonso Pena")));
        // The newest answer ends the search, and the dropped one does not bring it back.
        QVERIFY(!m_picker->isSearching());
    }

    void aLateDetailsAnswerIsDropped()
    {
        // Each suggestion leads to its own street, so the street confirmed tells which pick won.
        m_places.detailsAnswer = [](const QString &placeId) {
            return std::optional<PlaceDetails>(placeId == QLatin1String("p1")
                                                   ? placeOn("Rua Pernambuco", "10", "ROOFTOP", true)
                                                   : placeOn("Rua Contagem", "20", "ROOFTOP", true));
        };
        build();
        type(QStringLiteral("Rua Pern"));
        QTRY_COMPARE(m_picker->suggestions().size(), 2);
        // Held only from here on: the search before it had to answer for there to be something to
        // pick. The first gate is therefore the first pick's.
        m_places.holding = true;
        m_picker->pick(0);
        m_picker->pick(1);
        // Both requests go out within pick(), with no pause as there is for typing.
        QCOMPARE(m_places.callsOf("details").size(), 2);
        m_places.gates.at(1)->open();
        QTRY_COMPARE(m_confirmed.size(), 1);
        m_places.gates.at(0)->open();
        QTest::qWait(20);
        // The older pick is not confirmed after the newer one, so the owner hears of one place
        // only.
        QCOMPARE(m_confirmed.size(), 1);
        QCOMPARE(m_confirmed.last().street, QStringLiteral("Rua Contagem"));
        QCOMPARE(m_picker->chosenPlace()->street, QStringLiteral("Rua Contagem"));
        QCOMPARE(m_picker->confirmedPlace()->street, QStringLiteral("Rua Contagem"));

        // Typing a new street while details are out: their answer no longer picks anything.
        m_picker->pick(0);
        const auto outdated = m_places.gates.last();
        type(QStringLiteral("Rua Outra"));
        outdated->open();
        QTest::qWait(20);
        QVERIFY(!m_picker->chosenPlace().has_value());
        QVERIFY(!m_picker->confirmedPlace().has_value());
        QCOMPARE(m_picker->searchText(), QStringLiteral("Rua Outra"));
        QCOMPARE(m_confirmed.size(), 1);
    }

    void aLateGeocodeAnswerIsDropped()
    {
        build();
        chooseStreet();
        // Switched on after the street is chosen, since chooseStreet() waits for its own search
        // and details.
        m_places.holding = true;
        QTest::keyClicks(m_picker->numberField()->lineEdit(), "10");
        // Lets the pause run out on "10", so the next key makes a second request instead of
        // joining the first.
        QTRY_COMPARE(m_places.callsOf("geocode").size(), 1);
        QVERIFY(m_picker->isLocating());
        QTest::keyClicks(m_picker->numberField()->lineEdit(), "0");
        QTRY_COMPARE(m_places.callsOf("geocode").size(), 2);
        QCOMPARE(m_places.callsOf("geocode").at(1).argument, QStringLiteral("Rua Pernambuco, 100, Savassi, Belo Horizonte, MG"));
        m_places.gates.at(1)->open();
        QTRY_COMPARE(m_confirmed.size(), 1);
        // The picker is done as soon as the newest answer is in, although the first request is
        // still waiting at its gate.
        QVERIFY(!m_picker->isLocating());
        // The answer for "10" comes last and is dropped.
        m_places.gates.at(0)->open();
        QTest::qWait(20);
        QCOMPARE(m_confirmed.size(), 1);
        // If the late answer were taken, the place would read 10 while the field says 100.
        QCOMPARE(m_picker->confirmedPlace()->number, QStringLiteral("100"));
    }

    void goingAwayWithAnswersOnTheirWay()
    {
        m_places.holding = true;
        build();
        type(QStringLiteral("Rua Pernambuco"));
        // The search has to be under way before the picker goes, or there would be no answer left
        // to arrive.
        QTRY_COMPARE(m_places.callsOf("search").size(), 1);
        // Deleted as when a form closes in the middle of a search, while m_root and the fake stay
        // alive.
        delete m_picker;
        m_picker = nullptr;
        // The answer lands on a picker that is gone: nothing to touch, nothing to crash.
        m_places.gates.first()->open();
        QTest::qWait(20);
        QVERIFY(m_confirmed.isEmpty());
    }
};

// As the classes with Q_OBJECT are declared in a .cpp, the .moc include has to stay below them.
RIDODOR_TEST_MAIN(TestCatalogInputsAddress)
#include "test_catalog_inputs_address.moc"
