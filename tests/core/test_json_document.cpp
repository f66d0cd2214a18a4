/*
 * Runs the same parsing and editing on Json and on nlohmann's ordered_json and compares the dumped
 * text. The library type acts as the reference, so most expected results need not be written by
 * hand. One test covers reading, writing and copying over a table of documents; the other applies
 * a chain of edits, each building on the result of the one before.
 */
#include "test_registry.h"
#include "core/json_read.h"

#include <QTest>

// The program's document type against nlohmann's ordered_json, the type it stands in for: the
// same bytes in give the same bytes out, and the same edits leave the keys in the same order.
class TestJsonDocument : public QObject
{
    Q_OBJECT

    static std::string manyKeys(int count)
    {
        // Counts down, so the keys are not in sorted order at either level. For a count of 2 the
        // text begins with k2, whose members are z and then a, and ends with k1.
        std::string text = "{";
        for (int i = count; i > 0; --i)
            text += (i == count ? "" : ",") + ("\"k" + std::to_string(i) + "\":{\"z\":" + std::to_string(i) + ",\"a\":[1,{\"y\":2,\"b\":3}]}");
        return text + "}";
    }

private slots:
    void readAndWrittenBackAsCame_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("keys out of alphabetical order") << QByteArray(R"({"z":1,"a":2,"m":{"y":true,"b":null}})");
        QTest::newRow("relay map") << QByteArray(R"({"order_id":"9f","items":[{"sku":"X","qty":2,"name":"Pão"}],"customer":{"phone":"+55","name":"Ana"}})");
        // Reads as {"b":3,"a":2}: the second b changes the value but does not move the key behind
        // a.
        QTest::newRow("duplicate key: first place, last value") << QByteArray(R"({"b":1,"a":2,"b":3})");
        QTest::newRow("objects that grow past several reallocations") << QByteArray::fromStdString(manyKeys(300));
        QTest::newRow("accents in keys") << QByteArray(R"({"preço":1,"ação":{"ñ":2,"a":3}})");
        QTest::newRow("empty containers") << QByteArray(R"({"b":{},"a":[],"c":[{}]})");
    }
    void readAndWrittenBackAsCame()
    {
        QFETCH(QByteArray, text);
        // Parses from a pointer range, so the length comes from the byte array and not from a
        // terminating zero.
        const Json ours = Json::parse(text.constData(), text.constData() + text.size());
        const nlohmann::ordered_json theirs = nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size());
        QCOMPARE(QByteArray::fromStdString(ours.dump()), QByteArray::fromStdString(theirs.dump()));
        // A copy is equal and independent of the original.
        Json copy = ours;
        QVERIFY(copy == ours);
        // Changing the copy must leave the original alone; storage shared between the two would
        // keep them equal.
        copy["added"] = 1;
        QVERIFY(copy != ours);
    }

    // Edits that move members around inside an object.
    void editsKeepTheOrder()
    {
        const std::string text = R"({"c":1,"a":2,"d":3,"b":4,"e":5})";
        Json ours = Json::parse(text);
        nlohmann::ordered_json theirs = nlohmann::ordered_json::parse(text);
        // Applies one edit to both documents and compares them right away, so a failure shows up
        // at the edit that caused it. The parameter is generic because the two types differ.
        auto both = [&](auto edit) {
            edit(ours);
            edit(theirs);
            QCOMPARE(QString::fromStdString(ours.dump()), QString::fromStdString(theirs.dump()));
        };
        both([](auto &j) { j.erase("a"); });
        both([](auto &j) { j["f"] = "novo"; });
        // The key c exists already, so its value is replaced and it stays in first place.
        both([](auto &j) { j["c"] = {{"x", 1}, {"w", 2}}; });
        // Removes c, now the first member, which leaves d, b, e, f.
        both([](auto &j) { j.erase(j.begin()); });
        // The argument is parsed as the same type as the edited document. The existing b becomes 0
        // in its place and the new g goes to the end: d, b, e, f, g.
        both([](auto &j) { j.update(std::decay_t<decltype(j)>::parse(R"({"b":0,"g":[1]})")); });
        // emplace does not overwrite, so d keeps its value 3.
        both([](auto &j) { j.emplace("d", 9); });
        both([](auto &j) { j.erase("absent"); });
        QCOMPARE(ours.value("b", -1), 0);
        QVERIFY(ours.contains("g"));
        QVERIFY(!ours.contains("a"));
        QCOMPARE(ours.find("e").key(), std::string("e"));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestJsonDocument)
#include "test_json_document.moc"
