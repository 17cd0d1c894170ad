/*
 * Makes one choice after another on a real window whose defaults store fails every write, then
 * checks that the choices still hold in memory and that standard error has one complaint per key.
 * The failing store is given to the harness before the library is made, and error capture begins
 * before the first choice. Menu actions, the statistics model, the appearance and the library each
 * make some of the choices. The sample has to be scanned first, because its record id selects the
 * statistics screen and is part of the date range's key.
 */
#include <QAction>
#include <QTest>

#include "appearance/Appearance.h"
#include "common/StoredChoices.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "stats/DateRangeMemory.h"
#include "stats/Split.h"
#include "statsmodel/StatisticsFixture.h"
#include "statsmodel/StatisticsModels.h"
#include "support/FailingDefaults.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"
#include "support/StandardErrorCapture.h"

namespace corvel {

using namespace test;

namespace {

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Each search starts past the end of the last match, so overlaps count once: "aa" in "aaa"
    // gives 1. The part must not be empty, or the position would never advance.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

void trigger(MainWindow& window, const char* name)
{
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(name));
    // Requiring an enabled action keeps this to a step the user could take. A failure returns from
    // this helper and marks the test failed, but the caller carries on.
    QVERIFY2(action != nullptr && action->isEnabled(), name);
    action->trigger();
}

} // namespace

/// A configuration folder that cannot be written (read-only, or a full disk): every choice the
/// user makes holds for the run, and each says once that it could not be kept.
class UnkeptChoicesTest : public QObject {
    Q_OBJECT

private slots:
    void everyKindOfChoiceHoldsForTheRunWhenNoneCanBeWritten()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        harness.useDefaults(std::make_shared<FailingDefaults>());
        auto library = harness.make();
        MainWindow window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        ContentView& content = window.content();
        StandardErrorCapture errors;

        library->addSample();
        QVERIFY(LibraryHarness::waitIdle(*library));
        // Guards the record that the next line dereferences. It is read after the wait because the
        // scan runs in the background.
        QVERIFY(library->sample().record.has_value());
        content.setScreen({ScreenKind::statistics, SourceRecordId{library->sample().record->id}});
        StatisticsModel* model = content.statistics().shown();
        QVERIFY(model != nullptr);
        CORVEL_TRY_VERIFY(!model->groups().empty());

        trigger(window, "statistics.menu.statistic.cameras");
        QCOMPARE(model->selected().id, std::string("cameras"));
        // Taken beforehand so that the check needs no knowledge of which chart kind comes first,
        // just that the next one differs.
        const ChartStyle before = model->storedChartStyle(model->selected());
        trigger(window, "statistics.menu.nextChart");
        QVERIFY(model->storedChartStyle(model->selected()) != before);
        const Statistic brands = statistic("brands");
        // Relies on "brands" offering at least one split, since front() of an empty vector is
        // undefined.
        const Split split = Split::offeredBy(brands).front();
        model->setSplit(split, brands);
        QCOMPARE(model->split(brands), std::optional(split));
        const DateRange range{Month::of(2019, 1), Month::of(2020, 12)};
        model->setRange(range, true);
        QVERIFY(model->chosenRange().has_value());
        content.appearance().setAccentChoice(AccentChoice::preset(AccentPreset::garnet));
        library->tilePhotos().setEnabled(false, {}, library->sharedStore());
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));

        QCOMPARE(library->folders().size(), std::size_t{1});
        QCOMPARE(library->folders()[0].photoCount, 2);
        QVERIFY(!library->tilePhotos().isEnabled());
        QVERIFY(content.appearance().accentChoice() == AccentChoice::preset(AccentPreset::garnet));
        QCOMPARE(library->choices().text(ChoiceKey::accent), std::optional<std::string>("Garnet"));
        // A new memory built over the library's choices must find the range, so the value comes
        // from the choices themselves and not from the model that set it.
        QVERIFY(DateRangeMemory(library->choices()).load(library->sample().record->id).has_value());
        const std::string text = errors.text();
        // The folder's id is known only once it has been added, so the last key is built here.
        // Constants are wrapped in std::string to give the list one element type.
        for (const std::string& key : {ChoiceKey::chartStyle("cameras"), ChoiceKey::split("brands"),
                 ChoiceKey::dateRange(library->sample().record->id), std::string(ChoiceKey::accent),
                 std::string(ChoiceKey::tilePhotosEnabled), std::string(ChoiceKey::folderBookmarks),
                 ChoiceKey::scanRunning(library->folders()[0].id)}) {
            // The closing quote keeps a key from matching a longer one that begins the same way. A
            // count of 0 means a silent failure, 2 a repeated complaint.
            QCOMPARE(occurrences(text, "Corvel: the choice \"" + key + "\""), 1);
        }
    }
};

} // namespace corvel

QTEST_MAIN(corvel::UnkeptChoicesTest)
#include "UnkeptChoicesTest.moc"
