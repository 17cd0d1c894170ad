/*
 * Checks how the state of running scans becomes the rows and status lines shown to the user. Each
 * test fills an ActivityInput by hand and passes it to activitiesFor with the record id of the
 * selected source, or nullopt for no selection; no scan runs. The wording for folders and
 * Lightroom is also checked directly through scanStatusText.
 */
#include <QTest>

#include "library/ScanActivity.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

// Works on its own copy of the state and returns it. Without a row the source keeps no record, as
// during a first scan that has stored nothing yet; with one, the record repeats the state's kind
// and id.
SourceState scanning(SourceState state, std::optional<ImportProgress> progress, std::optional<std::int64_t> row = {})
{
    state.phase = Phase::scanning(progress);
    if (row) {
        state.record = SourceRecord{*row, std::string(kindText(state.kind)), "n", state.id, "2024"};
    }
    return state;
}

} // namespace

class ScanActivityTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theStatusLineFollowsTheProgress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<qlonglong>("read");
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<QString>("status");
        // The kind travels through the table as an int and is cast back to SourceKind for the
        // call.
        const int lightroom = int(SourceKind::lightroom);
        const int folder = int(SourceKind::folder);
        QTest::newRow("lightroom before a report")
            << lightroom << false << 0LL << -1LL << QStringLiteral("Copying the catalog…");
        QTest::newRow("folder before a report")
            << folder << false << 0LL << -1LL << QStringLiteral("Looking for photos…");
        QTest::newRow("no total") << folder << true << 12345LL << -1LL << QStringLiteral("Reading · 12,345 items");
        QTest::newRow("with total") << lightroom << true << 250LL << 1000LL
                                    << QStringLiteral("Reading · 250 of 1,000 items");
    }

    void theStatusLineFollowsTheProgress()
    {
        QFETCH(int, kind);
        QFETCH(bool, reported);
        QFETCH(qlonglong, read);
        QFETCH(qlonglong, total);
        QFETCH(QString, status);
        std::optional<ImportProgress> progress;
        if (reported) {
            // A negative total in the table means that the total is unknown. That differs from no
            // report at all, where progress itself stays empty and the text depends on the kind of
            // source.
            progress = ImportProgress{read, total < 0 ? std::nullopt : std::optional<std::int64_t>(total)};
        }
        QCOMPARE(scanStatusText(progress, SourceKind(kind)), status);
    }

    // Nothing asks for access here: the chosen package is opened, then read.
    void aScanningApplePhotosSaysWhatItDoes()
    {
        ActivityInput input;
        input.sources = {scanning(SourceState::fresh(SourceKind::applePhotos), std::nullopt)};
        QCOMPARE(activitiesFor(input, std::nullopt).at(0).status, QStringLiteral("Opening the Photos library…"));
        input.sources = {scanning(SourceState::fresh(SourceKind::applePhotos), ImportProgress{3, 10})};
        QCOMPARE(activitiesFor(input, std::nullopt).at(0).status, QStringLiteral("Reading dates and places…"));
    }

    void rowsFollowTheSelection()
    {
        ActivityInput input;
        // More items read than the total is allowed: 1200 of 1000 must reach the text and the
        // fraction unchanged, without being capped.
        input.sources = {scanning(SourceState::fresh(SourceKind::lightroom), ImportProgress{1200, 1000}, 1),
            SourceState::fresh(SourceKind::applePhotos),
            scanning(SourceState::folder("/p/New"), ImportProgress{250, 1000}),
            scanning(SourceState::fresh(SourceKind::sample), std::nullopt, 9)};
        input.firstScans = {"/p/New", "sample"};

        const std::vector<ScanActivity> all = activitiesFor(input, std::nullopt);
        // Four sources give two rows: Apple Photos is idle, and the sample is left out while
        // nothing is selected even though it is scanning.
        QCOMPARE(all.size(), 2U);
        QCOMPARE(all[0],
            (ScanActivity{"lightroom", QStringLiteral("Lightroom"), QStringLiteral("Reading · 1,200 of 1,000 items"),
                ScanFraction{1200, 1000}, ScanActivity::CancelScan{"lightroom"}, false}));
        QCOMPARE(all[1].name, QStringLiteral("New"));
        QCOMPARE(all[1].fraction, std::optional(ScanFraction{250, 1000}));
        // The new folder is live because it is listed in firstScans; Lightroom is not listed and
        // its row is not live.
        QVERIFY(all[1].isLive);

        // The selection is matched against record ids, so 9 picks the sample and shows the row
        // that was held back above. No record has the id 5, so that selection gives no rows.
        const std::vector<ScanActivity> sample = activitiesFor(input, 9);
        QCOMPARE(sample.size(), 1U);
        QCOMPARE(sample[0].status, QStringLiteral("Making the sample library…"));
        QVERIFY(activitiesFor(input, 5).empty());
    }

    void theApplePhotosPassesShowOnItsRow()
    {
        ActivityInput input;
        SourceState photos = SourceState::fresh(SourceKind::applePhotos);
        photos.record = SourceRecord{3, "applePhotos", "Photos", "photos", "2024"};
        input.sources = {photos};
        // The source is not scanning, so its row comes from this pass. The five counts add up to
        // 100 and the 60 is not counted as done, leaving 30 + 10, or 40 of 100.
        input.headerPass = {HeaderPass::Status::running, {30, 60, 10, 0, 0}};

        std::vector<ScanActivity> rows = activitiesFor(input, 3);
        QCOMPARE(rows.size(), 1U);
        QCOMPARE(rows[0].status, QStringLiteral("Years and countries ready · reading cameras"));
        QCOMPARE(rows[0].fraction, std::optional(ScanFraction{40, 100}));
        QCOMPARE(rows[0].fraction->percent(), 40);
        QVERIFY(rows[0].isLive);

        // The header pass is still marked as running, but reading the details takes over both the
        // text and what the stop button cancels.
        input.readingICloudDetails = true;
        rows = activitiesFor(input, 3);
        QCOMPARE(rows[0].status, QStringLiteral("Reading camera details from the Photos library…"));
        QCOMPARE(rows[0].stop, ScanActivity::Stop(ScanActivity::CancelICloudDetails{}));
        // With nothing to cover, the pass counts as complete instead of dividing by zero.
        QCOMPARE(HeaderPass::Coverage{}.doneFraction().percent(), 100);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ScanActivityTest)
#include "ScanActivityTest.moc"
