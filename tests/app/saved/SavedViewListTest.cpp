/*
 * Checks the list of saved views without any widgets, on storage held in memory or made to fail.
 * Each save or removal is judged by the kind of its Outcome, and where it matters also by the
 * problem text, the viewsChanged signal and what the storage holds. Together the tests pin one
 * rule: the list in memory changes and signals only when its contents really differ and the write
 * succeeded.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/MemoryDefaults.h"
#include "saved/SavedViewList.h"
#include "support/AppTest.h"
#include "support/FailingDefaults.h"

namespace corvel {

namespace {

using Kind = SavedViewList::Outcome::Kind;

// Only the statistic varies, so two states with different statistics compare as different views.
// The name stays empty because save() is given one.
SavedView state(const std::string& statistic)
{
    return SavedView::make("", statistic, ChartStyle::bar, std::nullopt, std::nullopt, std::nullopt);
}

// Keeps the order of the list, so a test can also see which place a replaced view takes.
std::vector<std::string> names(const SavedViewList& list)
{
    std::vector<std::string> all;
    for (const SavedView& view : list.views().views) {
        all.push_back(view.name);
    }
    return all;
}

} // namespace

class SavedViewListTest : public test::AppTest {
    Q_OBJECT

private slots:
    void savesReplacesAndRemovesThroughTheStorage()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        QSignalSpy changed(&list, &SavedViewList::viewsChanged);
        QCOMPARE(list.save(state("brands"), "Brands").kind, Kind::added);
        QCOMPARE(list.save(state("lenses"), "Lenses").kind, Kind::added);
        // Names match without regard to case or outer spaces, so " BRANDS " finds "Brands". The
        // new view keeps the old one's place and takes the new spelling, trimmed.
        QCOMPARE(list.save(state("years"), " BRANDS ").kind, Kind::replaced);
        QCOMPARE(names(list), (std::vector<std::string>{"BRANDS", "Lenses"}));
        QCOMPARE(list.remove("lenses").kind, Kind::removed);
        // Two additions, one replacement and one removal, each signalled once.
        QCOMPARE(changed.count(), 4);
        // Read back through a separate SavedViewMemory, which shows that the changes reached the
        // storage.
        QCOMPARE(SavedViewMemory(defaults).load(), list.views());

        // The same view saved again under its own name changes nothing that anyone sees.
        QCOMPARE(list.save(state("years"), "BRANDS").kind, Kind::replaced);
        QCOMPARE(changed.count(), 4);
    }

    void aRefusedSaveSaysWhyAndChangesNothing_data()
    {
        // How many views are saved before the attempt. Twenty is the limit, so the second row
        // tries to add a twenty-first.
        QTest::addColumn<int>("saved");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("blank name") << 0 << QStringLiteral("  ") << QStringLiteral("Give the view a name.");
        QTest::newRow("full") << 20 << QStringLiteral("One more")
                              << QStringLiteral("Twenty views are saved. Remove one to save another.");
    }

    void aRefusedSaveSaysWhyAndChangesNothing()
    {
        QFETCH(int, saved);
        QFETCH(QString, name);
        QFETCH(QString, problem);
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        for (int i = 0; i < saved; ++i) {
            list.save(state("brands"), "View " + std::to_string(i));
        }
        const SavedViews before = list.views();
        const SavedViewList::Outcome outcome = list.save(state("lenses"), name.toStdString());
        QCOMPARE(outcome.kind, Kind::refused);
        QCOMPARE(outcome.problem(), problem);
        QCOMPARE(list.views(), before);
    }

    void aRangeTheStorageCannotHoldIsRefused()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        // The range has no start and ends in a year of five digits, one past the last year that
        // can be stored.
        const SavedView farOff = SavedView::make(
            "", "brands", std::nullopt, std::nullopt, DateRange{std::nullopt, Month::of(10000, 1)}, std::nullopt);
        const SavedViewList::Outcome outcome = list.save(farOff, "Far off");
        QCOMPARE(outcome.kind, Kind::refused);
        QVERIFY(outcome.problem().contains(QStringLiteral("0000 to 9999")));
        // The refusal comes before anything is written, so the storage has no entry.
        QVERIFY(!defaults.value("savedViews"));
    }

    void aFailedWriteSaysSoAndKeepsWhatIsStored()
    {
        test::FailingDefaults defaults;
        defaults.failing = false;
        SavedViewList list(defaults);
        list.save(state("brands"), "Kept");
        const SavedViews stored = list.views();
        defaults.failing = true;
        // Created after the successful save, so it counts only signals from the two failed writes.
        QSignalSpy changed(&list, &SavedViewList::viewsChanged);
        const SavedViewList::Outcome saved = list.save(state("lenses"), "Lost");
        QCOMPARE(saved.kind, Kind::writeFailed);
        // The problem text passes on the reason that the storage gave.
        QVERIFY(saved.problem().contains(QStringLiteral("Read-only file system")));
        QCOMPARE(list.remove("Kept").kind, Kind::writeFailed);
        QCOMPARE(list.views(), stored);
        QCOMPARE(changed.count(), 0);
    }

    void reloadsWhatTheStorageHoldsNow()
    {
        MemoryDefaults defaults;
        SavedViewList list(defaults);
        list.save(state("brands"), "Brands");
        QSignalSpy changed(&list, &SavedViewList::viewsChanged);
        // The storage still holds what the list holds, so reloading stays silent.
        list.reload();
        QCOMPARE(changed.count(), 0);
        // Empties the storage behind the list's back; the list learns of it only at the next
        // reload().
        defaults.removeAll();
        list.reload();
        QCOMPARE(changed.count(), 1);
        QVERIFY(list.views().views.empty());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SavedViewListTest)
#include "SavedViewListTest.moc"
