/*
 * Checks stored choices on top of a defaults store whose writes can be made to fail. A failed
 * write or removal is kept in memory and wins over the store for the rest of the run, and the
 * failure is reported on standard error. Once a write succeeds, the store holds the value again
 * and the key is no longer listed as unkept. The failing store starts out failing, and the tests
 * switch it through its failing flag.
 */
#include <QTest>

#include <memory>

#include "common/StoredChoices.h"
#include "support/FailingDefaults.h"
#include "support/StandardErrorCapture.h"

namespace corvel {

namespace {

// Counts matches by searching on from the end of the last one, so part must not be empty or the
// search would never advance.
int linesContaining(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace

class StoredChoicesTest : public QObject {
    Q_OBJECT

private slots:
    void aWriteThatFailsHoldsForThisRunAndIsToldOncePerKey()
    {
        auto stored = std::make_shared<test::FailingDefaults>();
        StoredChoices choices(stored);
        test::StandardErrorCapture errors;

        choices.set("chartStyle.brands", std::string("bar"));
        // A second failed write to the same key replaces the value held in memory but adds no
        // second message, hence one message for this key and one for the other below.
        choices.set("chartStyle.brands", std::string("pie"));
        choices.set("split.cameras", std::string("year"));

        QCOMPARE(choices.text("chartStyle.brands"), std::optional<std::string>("pie"));
        QCOMPARE(choices.text("split.cameras"), std::optional<std::string>("year"));
        // Nothing reached the store, so the values read above can only come from memory.
        QVERIFY(!stored->value("chartStyle.brands"));
        QCOMPARE(choices.keys(), (std::vector<std::string>{"chartStyle.brands", "split.cameras"}));
        const std::string text = errors.text();
        QCOMPARE(linesContaining(text, "Corvel: the choice \"chartStyle.brands\""), 1);
        QCOMPARE(linesContaining(text, "Corvel: the choice \"split.cameras\""), 1);
        QVERIFY(text.find("Read-only file system") != std::string::npos);
    }

    void aWriteThatSucceedsLaterIsStoredAndNoLongerHeldAside()
    {
        auto stored = std::make_shared<test::FailingDefaults>();
        StoredChoices choices(stored);
        test::StandardErrorCapture errors;
        choices.set("accent", std::string("Garnet"));
        QCOMPARE(choices.unkeptKeys(), std::vector<std::string>{"accent"});

        // From here on writes succeed. The new value must go to the store, and the one held aside
        // must be dropped with it.
        stored->failing = false;
        choices.set("accent", std::string("Marigold"));

        QCOMPARE(stored->text("accent"), std::optional<std::string>("Marigold"));
        QVERIFY(choices.unkeptKeys().empty());
    }

    void aRemovalThatFailsHidesTheStoredValueForThisRun()
    {
        auto stored = std::make_shared<test::FailingDefaults>();
        // Lets the value be stored first; the store fails again before the removal is tried.
        stored->failing = false;
        stored->set("split.brands", std::string("kind"));
        stored->failing = true;
        StoredChoices choices(stored);
        test::StandardErrorCapture errors;

        choices.remove("split.brands");

        // The removal is remembered for this run, so the key reads as absent and is left out of
        // keys(), although the store still has its value.
        QVERIFY(!choices.value("split.brands"));
        QVERIFY(choices.keys().empty());
        QCOMPARE(stored->text("split.brands"), std::optional<std::string>("kind"));
    }

    void removingEverythingReportsAFailureToTheReset()
    {
        auto stored = std::make_shared<test::FailingDefaults>();
        StoredChoices choices(stored);
        test::StandardErrorCapture errors;
        choices.set("accent", std::string("Garnet"));
        // Unlike a single set or remove, clearing everything throws when the store fails, so the
        // caller learns of it. The held value must survive the failed attempt.
        QVERIFY_THROWS_EXCEPTION(DefaultsError, choices.removeAll());
        QCOMPARE(choices.text("accent"), std::optional<std::string>("Garnet"));

        stored->failing = false;
        choices.removeAll();
        QVERIFY(choices.keys().empty());
        QVERIFY(choices.unkeptKeys().empty());
    }

    void runningMarksKeepTheirBytesReadable_data()
    {
        // The ids are raw bytes, so the columns are QByteArray; a QString would lose bytes that
        // are not valid UTF-8.
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("fixed") << QByteArray("lightroom") << QByteArray("scanRunning.lightroom");
        QTest::newRow("UTF-8 path") << QByteArray("/home/me/Été") << QByteArray("scanRunning./home/me/Été");
        // Only the bytes that are not valid UTF-8 are written as a percent sign and two hex
        // digits: C9 becomes %C9, while the t and the slashes stay. The valid accented path above
        // is left as it is.
        QTest::newRow("Latin-1 path") << QByteArray("/home/me/\xC9t\xE9") << QByteArray("scanRunning./home/me/%C9t%E9");
    }

    void runningMarksKeepTheirBytesReadable()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, key);
        QCOMPARE(QByteArray::fromStdString(ChoiceKey::scanRunning(id.toStdString())), key);
    }
};

} // namespace corvel

QTEST_GUILESS_MAIN(corvel::StoredChoicesTest)
#include "StoredChoicesTest.moc"
