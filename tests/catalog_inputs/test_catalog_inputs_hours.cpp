/*
 * Drives the weekly opening-hours editor with simulated clicks and key presses and checks the week
 * it hands back. Most tests write a week as a short string, which week() turns into the editor's
 * input; show() builds the editor, the helpers find its controls by object name, and weekText()
 * turns the edited week back into a string to compare. Controls are looked up again after a click
 * that rebuilds a day, since the old ones may linger hidden. The remaining tests check the
 * grouping functions, the single time field and its check without a full editor.
 */
#include "test_registry.h"
#include "helpers/app_theme.h"
#include "test_env.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/form_field.h"
#include "views/components/inputs/switch_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
StoreHour window(const QString &day, const char *start, const char *end)
{
    return StoreHour{day, QString::fromLatin1(start), QString::fromLatin1(end)};
}

// "monday=11:00-15:00,18:00-23:00;friday=…" as a week, for compact tables.
WeeklyHours week(const QString &text)
{
    // Spaces are not trimmed, so the strings must be written without any around the separators.
    WeeklyHours hours;
    // Skipping empty parts makes "" an empty week, which the "every day closed" row relies on.
    for (const QString &dayText : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString day = dayText.section(QLatin1Char('='), 0, 0);
        // "monday=11:00-15:00,18:00-23:00" is cut at the equals sign, then at the comma, then at
        // each dash, giving two windows that both carry the key "monday".
        for (const QString &span : dayText.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            hours[day].append(StoreHour{day, span.section(QLatin1Char('-'), 0, 0), span.section(QLatin1Char('-'), 1)});
    }
    return hours;
}

// The inverse of week(), except that days come out in the order of StoreHour::days(), whatever
// order they were written in. Expected strings must therefore list their days in week order, and a
// day key outside that list does not show up.
QString weekText(const WeeklyHours &hours)
{
    QStringList days;
    for (const auto &[day, name] : StoreHour::days()) {
        // A day that is present with no windows would print as "friday=", so a closed day matches
        // the expected text only when its key is gone from the map.
        if (!hours.contains(day))
            continue;
        QStringList spans;
        for (const StoreHour &w : hours.value(day)) {
            // Every window carries its own day's key.
            if (w.dayOfWeek != day)
                spans << QStringLiteral("WRONG-DAY:") + w.dayOfWeek;
            spans << w.startTime + QLatin1Char('-') + w.endTime;
        }
        days << day + QLatin1Char('=') + spans.join(QLatin1Char(','));
    }
    return days.join(QLatin1Char(';'));
}

// The row is found by its object name, so the day must be spelled as the key used in the week. The
// row itself outlives a rebuild; only the controls inside it are replaced.
QWidget *dayLine(HoursEditor *editor, const QString &day)
{
    return editor->findChild<QWidget *>(QStringLiteral("hoursDay_") + day);
}

// The controls of a day that are on screen (a rebuilt day leaves its old ones hidden until deleted).
template<typename T>
QList<T *> visibleIn(QWidget *parent, const QString &name)
{
    QList<T *> shown;
    for (T *w : parent->findChildren<T *>(name)) {
        // isVisibleTo() asks whether the widget would show if the parent did, so the result does
        // not depend on the parent itself being on screen.
        if (w->isVisibleTo(parent))
            shown << w;
    }
    return shown;
}

// Toggles a day the way a user would, so the editor's own handling of the click runs rather than a
// setter.
void clickSwitch(HoursEditor *editor, const QString &day)
{
    auto *toggle = editor->findChild<SwitchControl *>(QStringLiteral("hoursSwitch_") + day);
    QVERIFY(toggle);
    // The click goes 10 pixels in from the left edge at mid height; without a position,
    // mouseClick() would aim at the centre of the widget.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(10, toggle->height() / 2));
}

// Searching for QAbstractButton lets the same helper press both the QPushButton and the
// QToolButton controls. Hidden leftovers of a rebuilt day are passed over.
void clickFirst(HoursEditor *editor, const QString &day, const QString &name)
{
    const auto buttons = visibleIn<QAbstractButton>(dayLine(editor, day), name);
    QVERIFY2(!buttons.isEmpty(), qPrintable(name));
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
}
} // namespace

// Each test builds its own editor through show(). Members are destroyed in reverse order, so the
// editor is gone before the test environment is.
class TestCatalogInputsHours : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Owns the editor. The raw pointer that show() returns is valid until the next show() or until
    // cleanup().
    std::unique_ptr<HoursEditor> m_editor;

    // Declared outside the private slots, so Qt Test does not run it as a test of its own.
    HoursEditor *show(const WeeklyHours &hours)
    {
        m_editor = std::make_unique<HoursEditor>(hours);
        m_editor->resize(900, m_editor->sizeHint().height());
        m_editor->show();
        return m_editor.get();
    }

private slots:
    // Runs once before the first test, so the theme is in place before any widget is built.
    void initTestCase() { AppTheme::apply(false); }
    // Runs after every test function and every data row, so no editor is carried over to the next
    // one.
    void cleanup() { m_editor.reset(); }

    void groupsAndFlattensTheStoreList()
    {
        // The days are interleaved and Friday comes first, so neither grouping nor week order can
        // come out right by accident.
        const QList<StoreHour> flat{window("friday", "18:00", "23:00"), window("monday", "11:00", "15:00"),
                                    window("friday", "11:00", "14:00"), window("monday", "18:00", "22:00")};
        const WeeklyHours grouped = HoursEditor::groupByDay(flat);
        // The keys come back in alphabetical order, which is not the order of the week.
        QCOMPARE(grouped.keys(), QStringList({QStringLiteral("friday"), QStringLiteral("monday")}));
        // Order inside a day is the list's order, not sorted.
        QCOMPARE(grouped.value("friday"), QList<StoreHour>({flat[0], flat[2]}));
        // Flattening follows the week, not the key order: Monday's entries 1 and 3 come first,
        // then Friday's 0 and 2.
        QCOMPARE(HoursEditor::flatten(grouped), QList<StoreHour>({flat[1], flat[3], flat[0], flat[2]}));

        // A day key the week does not know still goes back to the store instead of vanishing.
        WeeklyHours odd = grouped;
        odd[QStringLiteral("feriado")] = {window("feriado", "10:00", "12:00")};
        // Four known windows plus the odd one make five, and the unknown day goes after the known
        // ones.
        QCOMPARE(HoursEditor::flatten(odd).size(), 5);
        QCOMPARE(HoursEditor::flatten(odd).last().dayOfWeek, QStringLiteral("feriado"));
        QVERIFY(HoursEditor::flatten({}).isEmpty());
    }

    // A day switched on takes the windows of the nearest open day, searching backwards and
    // wrapping from Monday to Sunday.
    void switchingADayOn_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("after");
        QTest::newRow("copies the day before")
            << "monday=11:00-15:00" << "tuesday" << "monday=11:00-15:00;tuesday=11:00-15:00";
        QTest::newRow("skips closed days back to Monday")
            << "monday=11:00-15:00,18:00-23:00" << "wednesday"
            << "monday=11:00-15:00,18:00-23:00;wednesday=11:00-15:00,18:00-23:00";
        // From Thursday the search passes closed Wednesday and stops at Tuesday, so neither
        // Monday's nor Saturday's times are used.
        QTest::newRow("the nearest earlier day wins")
            << "monday=11:00-15:00;tuesday=08:00-12:00;saturday=19:00-01:00" << "thursday"
            << "monday=11:00-15:00;tuesday=08:00-12:00;thursday=08:00-12:00;saturday=19:00-01:00";
        QTest::newRow("Monday wraps back to Sunday") << "sunday=10:00-14:00;saturday=18:00-23:00" << "monday"
                                                     << "monday=10:00-14:00;saturday=18:00-23:00;sunday=10:00-14:00";
        QTest::newRow("Monday wraps past a closed Sunday")
            << "saturday=18:00-02:00" << "monday" << "monday=18:00-02:00;saturday=18:00-02:00";
        // Going back from Tuesday, the search finds Monday, Sunday and Saturday closed and takes
        // Friday.
        QTest::newRow("a later day is found by wrapping") << "friday=17:00-22:00" << "tuesday"
                                                          << "tuesday=17:00-22:00;friday=17:00-22:00";
        // With no day to copy from, the new day gets a single 18:00-23:00 window.
        QTest::newRow("every day closed") << "" << "sunday" << "sunday=18:00-23:00";
    }
    void switchingADayOn()
    {
        QFETCH(QString, before);
        QFETCH(QString, day);
        QFETCH(QString, after);
        HoursEditor *editor = show(week(before));
        // Attached after the editor is built, so only signals caused by the click are counted.
        QSignalSpy changed(editor, &HoursEditor::changed);
        QCOMPARE(visibleIn<QLabel>(dayLine(editor, day), "hoursClosed").size(), 1);
        QCOMPARE(visibleIn<QLabel>(dayLine(editor, day), "hoursClosed").first()->text(), QStringLiteral("Fechado"));

        clickSwitch(editor, day);
        // weekText() marks a window whose day differs from its key, so this also catches a copy
        // that kept the source day.
        QCOMPARE(weekText(editor->hours()), after);
        QCOMPARE(changed.size(), 1);
        // The day now shows its windows, with the copied times in its fields.
        QVERIFY(visibleIn<QLabel>(dayLine(editor, day), "hoursClosed").isEmpty());
        const auto starts = visibleIn<CustomTextField>(dayLine(editor, day), "hoursStart");
        QCOMPARE(starts.size(), editor->hours().value(day).size());
        QCOMPARE(starts.first()->text(), editor->hours().value(day).first().startTime);
    }

    void switchingADayOffRemovesIt()
    {
        HoursEditor *editor = show(week("monday=11:00-15:00;friday=18:00-23:00"));
        clickSwitch(editor, "friday");
        QCOMPARE(weekText(editor->hours()), QStringLiteral("monday=11:00-15:00"));
        QVERIFY(!editor->hours().contains("friday"));
        QCOMPARE(visibleIn<QLabel>(dayLine(editor, "friday"), "hoursClosed").size(), 1);
        // On again: Monday is the nearest open day before Friday now.
        clickSwitch(editor, "friday");
        // Friday's former 18:00-23:00 is not remembered; the search runs afresh and reaches
        // Monday.
        QCOMPARE(weekText(editor->hours()), QStringLiteral("monday=11:00-15:00;friday=11:00-15:00"));
    }

    void addingAShiftAndRemovingWindows()
    {
        HoursEditor *editor = show(week("tuesday=11:00-15:00"));
        // This pointer is kept through all the rebuilds below, while the fields and buttons are
        // searched for anew.
        QWidget *tuesday = dayLine(editor, "tuesday");
        // One window: nothing to remove.
        QVERIFY(visibleIn<QToolButton>(tuesday, "hoursRemove").isEmpty());

        clickFirst(editor, "tuesday", "hoursAddShift");
        QCOMPARE(weekText(editor->hours()), QStringLiteral("tuesday=11:00-15:00,11:00-15:00"));
        const auto removes = visibleIn<QToolButton>(tuesday, "hoursRemove");
        QCOMPARE(removes.size(), 2);
        QCOMPARE(removes.first()->accessibleName(), QStringLiteral("Remover horário"));
        // The added shift copies the day's last window, not the first.
        visibleIn<CustomTextField>(tuesday, "hoursStart").at(1)->lineEdit()->clear();
        QTest::keyClicks(visibleIn<CustomTextField>(tuesday, "hoursStart").at(1)->lineEdit(), "1800");
        // The old time is cleared first, and only digits are typed; the field puts in the colon
        // itself.
        visibleIn<CustomTextField>(tuesday, "hoursEnd").at(1)->lineEdit()->clear();
        QTest::keyClicks(visibleIn<CustomTextField>(tuesday, "hoursEnd").at(1)->lineEdit(), "2300");
        clickFirst(editor, "tuesday", "hoursAddShift");
        // The first window is 11:00 and the last 18:00, so a third window at 18:00 shows which one
        // was copied.
        QCOMPARE(weekText(editor->hours()), QStringLiteral("tuesday=11:00-15:00,18:00-23:00,18:00-23:00"));

        // Removing the first of three keeps the others in order.
        QTest::mouseClick(visibleIn<QToolButton>(tuesday, "hoursRemove").first(), Qt::LeftButton);
        QCOMPARE(weekText(editor->hours()), QStringLiteral("tuesday=18:00-23:00,18:00-23:00"));
        QTest::mouseClick(visibleIn<QToolButton>(tuesday, "hoursRemove").last(), Qt::LeftButton);
        QCOMPARE(weekText(editor->hours()), QStringLiteral("tuesday=18:00-23:00"));
        QVERIFY(visibleIn<QToolButton>(tuesday, "hoursRemove").isEmpty());
        // Only the first window carries the day's actions.
        QCOMPARE(visibleIn<QPushButton>(tuesday, "hoursAddShift").size(), 1);
        QCOMPARE(visibleIn<QPushButton>(tuesday, "hoursAddShift").first()->text(),
                 QStringLiteral("Adicionar turno (almoço e jantar)"));
    }

    void repeatingADayToTheWeek()
    {
        HoursEditor *editor = show(week("monday=11:00-15:00,18:00-23:00;friday=19:00-02:00"));
        const auto repeat = visibleIn<QPushButton>(dayLine(editor, "monday"), "hoursRepeat");
        // Monday has two windows but only one repeat button.
        QCOMPARE(repeat.size(), 1);
        QCOMPARE(repeat.first()->text(), QStringLiteral("Repetir este horário nos outros dias"));
        QTest::mouseClick(repeat.first(), Qt::LeftButton);
        QStringList expected;
        for (const auto &[day, name] : StoreHour::days())
            expected << day + QStringLiteral("=11:00-15:00,18:00-23:00");
        // Open days are overwritten and closed ones opened; each copy carries its own day.
        QCOMPARE(weekText(editor->hours()), expected.join(QLatin1Char(';')));
        // Seven days with two windows each.
        QCOMPARE(HoursEditor::flatten(editor->hours()).size(), 14);
        for (const auto &[day, name] : StoreHour::days())
            QCOMPARE(visibleIn<CustomTextField>(dayLine(editor, day), "hoursEnd").size(), 2);
    }

    void theNextDayNoteFollowsTheTimes()
    {
        HoursEditor *editor = show(week("monday=22:00-02:00;tuesday=10:00-10:00;wednesday=11:00-15:00"));
        // True only when a visible label has the expected text, so a hidden or absent label counts
        // as no note.
        const auto note = [editor](const char *day) {
            const auto labels = visibleIn<QLabel>(dayLine(editor, day), "hoursNextDay");
            return !labels.isEmpty() && labels.first()->text() == QStringLiteral("do dia seguinte");
        };
        QVERIFY(note("monday"));
        QVERIFY(note("tuesday")); // an end equal to the start runs into the next day
        QVERIFY(!note("wednesday"));

        QSignalSpy changed(editor, &HoursEditor::changed);
        // The pointer is used again after typing, which holds only because an edit to a time does
        // not rebuild the day.
        CustomTextField *end = visibleIn<CustomTextField>(dayLine(editor, "monday"), "hoursEnd").first();
        // With everything selected, the first key replaces the old time.
        end->lineEdit()->selectAll();
        QTest::keyClicks(end->lineEdit(), "2330");
        QCOMPARE(editor->hours().value("monday").first().endTime, QStringLiteral("23:30"));
        // 22:00 to 23:30 ends on the same day, so the note goes away.
        QVERIFY(!note("monday"));
        // Typing takes several key presses, so the exact number of signals is left open.
        QVERIFY(changed.size() >= 1);
        // Typing keeps the focus in the field it types into.
        QCOMPARE(end->lineEdit()->text(), QStringLiteral("23:30"));

        CustomTextField *start = visibleIn<CustomTextField>(dayLine(editor, "wednesday"), "hoursStart").first();
        start->lineEdit()->selectAll();
        QTest::keyClicks(start->lineEdit(), "1600");
        QCOMPARE(editor->hours().value("wednesday").first().startTime, QStringLiteral("16:00"));
        // Moving the start to 16:00 leaves the end at 15:00, so the window now runs into the next
        // day.
        QVERIFY(note("wednesday"));
    }

    void timeField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a full time") << "1830" << "18:30" << true;
        QTest::newRow("midnight") << "0000" << "00:00" << true;
        QTest::newRow("last minute") << "2359" << "23:59" << true;
        // The formatter keeps hours at 23 and minutes at 59: 24:00 cannot be typed at all.
        QTest::newRow("24 hours") << "2400" << "23:00" << true;
        QTest::newRow("letters and colon are dropped") << "1a8:3b0" << "18:30" << true;
        // Incomplete input is shown as it stands, not padded with zeros, and fails the check.
        QTest::newRow("one-digit minute") << "183" << "18:3" << false;
        QTest::newRow("only hours") << "18" << "18" << false;
        QTest::newRow("one-digit hour") << "9" << "9" << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void timeField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, valid);
        QStringList reported;
        // The leading :: is needed because this test slot has the same name as the free function
        // and hides it. The list is declared before the field, so it outlives the callback that
        // writes to it.
        std::unique_ptr<CustomTextField> field(::timeField(QString(), [&](const QString &t) { reported << t; }));
        QCOMPARE(field->hint(), QStringLiteral("hh:mm"));
        QCOMPARE(field->width(), 76);
        QVERIFY(field->lineEdit()->inputMethodHints() & Qt::ImhDigitsOnly);
        field->show();
        QTest::keyClicks(field->lineEdit(), typed);
        QCOMPARE(field->text(), shown);
        QCOMPARE(field->validate(), valid);
        QCOMPARE(field->errorText(), valid ? QString() : QStringLiteral("hh:mm"));
        // With nothing typed there may be no report at all, and last() must not be called on an
        // empty list.
        if (!typed.isEmpty())
            QCOMPARE(reported.last(), shown);
    }

    // These texts go straight to the check without the typing formatter, so values such as 24:00,
    // which cannot be typed, are covered too.
    void timeCheckOnStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ok") << "07:05" << true;
        QTest::newRow("one-digit hour") << "7:05" << false;
        QTest::newRow("one-digit minute") << "07:5" << false;
        QTest::newRow("hour 24") << "24:00" << false;
        QTest::newRow("minute 60") << "12:60" << false;
        QTest::newRow("seconds") << "12:00:00" << false;
        QTest::newRow("dot") << "12.00" << false;
    }
    void timeCheckOnStoredText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The check returns an error message, so an empty optional means the time is good.
        QCOMPARE(timeFieldCheck(text).has_value(), !valid);
        if (!valid)
            QCOMPARE(*timeFieldCheck(text), QStringLiteral("hh:mm"));
    }

    void timesTakePartInTheFormCheck()
    {
        HoursEditor *editor = show(week("monday=11:00-15:00;thursday=18:00-23:00"));
        // The week passes before the edit, so the later failure comes from the changed field
        // alone.
        QVERIFY(FormField::validateAll(editor));
        CustomTextField *end = visibleIn<CustomTextField>(dayLine(editor, "thursday"), "hoursEnd").first();
        end->lineEdit()->selectAll();
        QTest::keyClicks(end->lineEdit(), "23");
        // The unfinished text reaches the week as typed; it is the form check that reports it.
        QCOMPARE(editor->hours().value("thursday").first().endTime, QStringLiteral("23"));
        QVERIFY(!FormField::validateAll(editor));
        QCOMPARE(end->errorText(), QStringLiteral("hh:mm"));
    }

    void aRebuiltDayKeepsTheKeyboardFocus()
    {
        HoursEditor *editor = show(week("saturday=18:00-23:00"));
        // Keyboard focus needs an active window, so the test waits for activation before setting
        // it.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QPushButton *add = visibleIn<QPushButton>(dayLine(editor, "saturday"), "hoursAddShift").first();
        add->setFocus(Qt::TabFocusReason);
        // Space presses the focused button, and the added shift rebuilds the day, so add is not
        // used after this.
        QTest::keyClick(add, Qt::Key_Space);
        QCOMPARE(editor->hours().value("saturday").size(), 2);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), QStringLiteral("hoursAddShift"));
        // The replaced button has the same object name, so only its visibility tells the new one
        // from a hidden old one.
        QVERIFY(focused->isVisible());
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it.
RIDODOR_TEST_MAIN(TestCatalogInputsHours)
#include "test_catalog_inputs_hours.moc"
