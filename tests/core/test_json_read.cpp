/*
 * Pins down how the JsonRead helpers turn JSON values and date text into typed results: which
 * inputs are accepted leniently, which give no value and which throw. Qt Test fills a table from
 * each slot ending in _data and then runs the slot of the same name once per row, so a new case is
 * usually one more row. Columns such as hasInt say whether a value is expected at all, and the
 * value column beside them counts only when it is.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "core/json_read.h"

#include <QTest>
#include <limits>

using namespace JsonRead;

class TestJsonRead : public QObject
{
    Q_OBJECT
private slots:
    void textForm_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << R"("abc")" << "abc";
        QTest::newRow("integer") << "42" << "42";
        QTest::newRow("whole float") << "42.0" << "42";
        QTest::newRow("fraction") << "12.5" << "12.5";
        QTest::newRow("bool") << "true" << "true";
        QTest::newRow("object") << R"({"a":1})" << R"({"a":1})";
    }
    void textForm()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(textOf(Json::parse(json.toStdString())), expected);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("hasInt");
        QTest::addColumn<qint64>("intValue");
        QTest::addColumn<bool>("hasNumber");
        QTest::addColumn<double>("number");
        QTest::newRow("int") << "7" << true << qint64(7) << true << 7.0;
        QTest::newRow("int text") << R"(" 42 ")" << true << qint64(42) << true << 42.0;
        QTest::newRow("whole float") << "3.0" << true << qint64(3) << true << 3.0;
        QTest::newRow("fraction") << "3.5" << false << qint64(0) << true << 3.5;
        QTest::newRow("comma text") << R"("12,5")" << false << qint64(0) << true << 12.5;
        QTest::newRow("word") << R"("abc")" << false << qint64(0) << false << 0.0;
        QTest::newRow("null") << "null" << false << qint64(0) << false << 0.0;
        QTest::newRow("bool") << "true" << false << qint64(0) << false << 0.0;
        // 1e19 is whole but above the qint64 maximum of about 9.22e18, so the integer reading must
        // give nothing while the double still comes through.
        QTest::newRow("whole float past the integer range") << "1e19" << false << qint64(0) << true << 1e19;
        QTest::newRow("negative past the integer range") << "-9.77e18" << false << qint64(0) << true << -9.77e18;
        // The qint64 maximum is 2^63 - 1, which a double cannot hold and rounds up to 2^63. A
        // range check written as value <= double(max) would therefore let this row through; the
        // bound has to be exclusive.
        QTest::newRow("2^63 exactly") << "9223372036854775808.0" << false << qint64(0) << true << 9223372036854775808.0;
        // The lower bound is inclusive: -2^63 is exactly the smallest qint64 and also exact as a
        // double.
        QTest::newRow("-2^63 exactly") << "-9223372036854775808.0" << true << std::numeric_limits<qint64>::min() << true
                                       << -9223372036854775808.0;
    }
    void numbers()
    {
        QFETCH(QString, json);
        QFETCH(bool, hasInt);
        QFETCH(qint64, intValue);
        QFETCH(bool, hasNumber);
        QFETCH(double, number);
        const Json value = Json::parse(json.toStdString());
        QCOMPARE(intFromText(value).has_value(), hasInt);
        // The optional is dereferenced only when a value is due; the qint64(0) in the other rows
        // is filler.
        if (hasInt)
            QCOMPARE(*intFromText(value), intValue);
        QCOMPARE(lenientNumber(value).has_value(), hasNumber);
        if (hasNumber)
            QCOMPARE(*lenientNumber(value), number);
    }

    void strictFlagOnlyTrue()
    {
        QVERIFY(strictFlag(Json(true)));
        QVERIFY(!strictFlag(Json("true")));
        QVERIFY(!strictFlag(Json(1)));
        QVERIFY(!strictFlag(Json::object(), "missing"));
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // expected instant in UTC, empty when unparseable
        QTest::newRow("Z") << "2024-05-01T12:30:00Z" << "2024-05-01T12:30:00.000Z";
        // Digits past the millisecond are cut: .123456 becomes .123.
        QTest::newRow("fraction Z") << "2024-05-01T12:30:00.123456Z" << "2024-05-01T12:30:00.123Z";
        // 09:30 at three hours behind UTC is 12:30 UTC; the next row expects the same instant
        // without the colon.
        QTest::newRow("offset") << "2024-05-01T09:30:00-03:00" << "2024-05-01T12:30:00.000Z";
        QTest::newRow("offset no colon") << "2024-05-01T09:30:00-0300" << "2024-05-01T12:30:00.000Z";
        QTest::newRow("space for T") << "2024-05-01 12:30:00+00:00" << "2024-05-01T12:30:00.000Z";
        QTest::newRow("garbage") << "amanhã" << "";
        QTest::newRow("bad day") << "2023-02-29T10:00:00Z" << "";
        QTest::newRow("empty") << "" << "";
    }
    void dateTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const auto parsed = parseDateTime(text);
        QCOMPARE(parsed.has_value(), !utc.isEmpty());
        if (parsed) {
            // The result is in local time whatever offset the text had, so the instant is compared
            // after conversion to UTC and the test does not depend on the machine's zone.
            QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
            QCOMPARE(parsed->toUTC().toString(Qt::ISODateWithMs), utc);
        }
    }

    void withoutZoneIsLocal()
    {
        const auto parsed = parseDateTime(QStringLiteral("2024-05-01T12:30:00"));
        QVERIFY(parsed);
        QCOMPARE(parsed->time(), QTime(12, 30));
    }

    void requiredMembersNameTheKey()
    {
        // Both members are present with the wrong type, "id" as a non-numeric text and "name" as a
        // number, while "email" is absent. Wrong type and absence must raise the same exception.
        const Json obj = Json::parse(R"({"id":"x","name":5})");
        try {
            requireInt(obj, "id");
            QFAIL("expected a parse error");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, QStringLiteral("id"));
        }
        QVERIFY_THROWS_EXCEPTION(JsonParseError, requireText(obj, "name"));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, requireText(obj, "email"));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestJsonRead)
#include "test_json_read.moc"
