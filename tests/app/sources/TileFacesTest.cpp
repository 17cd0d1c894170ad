/*
 * Checks the text, buttons, progress bar and commands that source tiles show for a given source
 * state. Small builders combine a phase, an optional stored record and, for Apple Photos, library
 * access and header pass figures. The face functions turn that input into a TileFace, and the
 * slots compare its fields with literal expectations, often after flattening the nested buttons or
 * progress into one value. The current time is passed in where a line depends on the day. Slots
 * share only constants and the Apple Photos table, so they can run in any order.
 */
#include <QTest>
#include <QTimeZone>

#include "sources/AllSourcesTileFace.h"
#include "sources/ApplePhotosTileFace.h"
#include "sources/SampleTileFace.h"
#include "sources/SourceStatusLine.h"
#include "sources/SourceTileFace.h"

namespace corvel {

namespace {

// Fixes number grouping and date wording for the calls that take a locale, so "1,234" and "Mar 3,
// 2026" do not depend on the machine's settings.
const QLocale english(QLocale::English, QLocale::UnitedStates);
// The reference for "today" and "yesterday". Moving it means reworking the import times in the
// status line rows.
const QDateTime now(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc());

// Photo and video counts are not part of the record. They sit on the SourceState, so a test that
// expects a number sets them there.
SourceRecord record(std::optional<std::string> importedAt = std::nullopt)
{
    return {7, "folder", "Trips", "/photos/Trips", std::move(importedAt)};
}

// Phase and record are set independently, which lets a test build a failed or running scan both
// with and without an earlier successful one.
SourceState folder(Phase phase, std::optional<SourceRecord> stored = std::nullopt)
{
    SourceState state = SourceState::folder("/photos/Trips");
    state.phase = std::move(phase);
    state.record = std::move(stored);
    return state;
}

SourceState lightroom(Phase phase, std::optional<SourceRecord> stored = std::nullopt, bool located = false)
{
    SourceState state = SourceState::fresh(SourceKind::lightroom);
    state.phase = std::move(phase);
    state.record = std::move(stored);
    // Without a url the source counts as not located. That changes the face after a failed first
    // scan, where the tile offers "Choose library" in place of another scan.
    if (located) {
        state.url = "/photos/Library.lrlibrary";
    }
    return state;
}

/// The buttons as one line: rows split by " | ", each button "Title" with "→" when it has the arrow.
QString buttonsOf(const TileFace& face)
{
    // Two rows, the first with one button and the second with two, come out as "Add iCloud details
    // | Rescan Open→", so a single comparison checks titles, order, grouping and arrows.
    QStringList rows;
    for (const auto& row : face.buttons) {
        QStringList titles;
        for (const TileFaceButton& button : row) {
            titles << button.title + (button.arrow ? QStringLiteral("→") : QString());
        }
        rows << titles.join(QLatin1Char(' '));
    }
    return rows.join(QStringLiteral(" | "));
}

/// The bar's fraction: -2 without a bar, -1 for a bar without a fraction yet.
double barOf(const TileFace& face)
{
    // progress is nested: an empty outer value means no bar, an empty inner one means a bar whose
    // fraction is unknown. Both markers are negative, so neither can be mistaken for a real
    // fraction from 0 to 1.
    if (!face.progress) {
        return -2;
    }
    return *face.progress ? (*face.progress)->value() : -1;
}

// One row of the Apple Photos table: the input and what the face must show for it. The texts are
// UTF-8 literals holding characters such as "…" and "→", so they have to be decoded with fromUtf8
// before comparing.
struct ApplePhotosCase {
    const char* name;
    ApplePhotosTileInput input;
    const char* status;
    const char* buttons;
    // Empty means the tile must have no primary command, as during a first scan, when there is
    // nothing to open yet.
    std::optional<TileCommand> primary;
    // Expected only when a record exists and no scan, iCloud read or unfinished header pass is
    // under way.
    bool filled;
};

// Without stored, the source keeps its default record and count. With it, the count is 4321, which
// makes the thousands separator show up in the expected lines.
ApplePhotosTileInput applePhotos(Phase phase, bool stored, PhotoLibrary::Access access = PhotoLibrary::Access::full)
{
    ApplePhotosTileInput input;
    input.source.phase = std::move(phase);
    if (stored) {
        input.source.record = SourceRecord{2, "applePhotos", "Photos", "photos", std::nullopt};
        input.source.photoCount = 4321;
    }
    input.access = access;
    return input;
}

// Takes the input by value and returns it, so calls can be nested around applePhotos() without
// changing anything shared.
ApplePhotosTileInput withPass(ApplePhotosTileInput input, HeaderPass::Status status, HeaderPass::Coverage coverage,
    bool iCloudDetailsPossible = false)
{
    // The order of the five coverage numbers matters. The resting line adds the first and last, so
    // {3000, 0, 0, 0, 1000} reads "4,000 with camera details". The paused line takes only the
    // first as read, over the sum of all five: {1200, 300, 40, 5, 7} gives "1,200 of 1,552".
    input.headerPass = {status, coverage};
    // Decides between two faces for the same coverage. For an idle pass with {10, 0, 40, 0, 0},
    // true gives "Camera details for 20%" and the "Add iCloud details" button, while false falls
    // back to the plain count of 10.
    input.canAddICloudDetails = iCloudDetailsPossible;
    return input;
}

// Always has a record, so the tile keeps its photo count and "Open". The access value then picks
// the wording: denied says the library can't be read, notDetermined says it has moved.
ApplePhotosTileInput lacking(PhotoLibrary::Access access)
{
    ApplePhotosTileInput input = applePhotos(Phase::idle(), true, access);
    input.lacksAccess = true;
    return input;
}

ApplePhotosTileInput readingICloud()
{
    ApplePhotosTileInput input = applePhotos(Phase::idle(), true);
    // The phase stays idle: this read is tracked by its own flag, yet the face offers "Cancel" as
    // it does during a scan.
    input.readingICloudDetails = true;
    return input;
}

// Both the data slot and the test slot read this table, and an index taken in one must name the
// same row in the other. Returning one static vector guarantees that, and keeps the name pointers
// valid.
const std::vector<ApplePhotosCase>& applePhotosCases()
{
    using Access = PhotoLibrary::Access;
    using Status = HeaderPass::Status;
    // The expected primary command in every row that has a record, whatever the phase or access.
    const auto open = std::optional(TileCommand::openStatistics);
    // Used where the first scan failed: with no record to open, trying again becomes the primary
    // command.
    const auto scanPhotos = std::optional(TileCommand::scanApplePhotos);
    // Primary for an idle source without a record, whether access is undetermined, full or denied.
    // Denied adds a "Try again" button but keeps this command first.
    const auto choose = std::optional(TileCommand::choosePhotosLibrary);
    // The row expecting 29% guards against truncation. Its coverage gives (20 + 9) / 100, and 0.29
    // * 100 in double arithmetic lands just below 29, so cutting off the decimals would show 28. A
    // paused pass with a zero second number has nothing pending and must look like a finished one,
    // with "Rescan" and not "Resume".
    static const std::vector<ApplePhotosCase> cases{
        {"scanning before any report", applePhotos(Phase::scanning(), false), "Opening the Photos library…", "Cancel",
            std::nullopt, false},
        {"scanning with a record", applePhotos(Phase::scanning(ImportProgress{5, 10}), true),
            "Reading dates and places…", "Cancel Open", open, false},
        {"first scan failed", applePhotos(Phase::failed(QStringLiteral("Photos library not found")), false),
            "Photos library not found", "Scan again", scanPhotos, false},
        {"not connected", applePhotos(Phase::idle(), false, Access::notDetermined),
            "Not connected · pick your Photos library", "Choose library", choose, false},
        {"not connected, first scan cancelled", applePhotos(Phase::idle(), false, Access::full),
            "Not connected · pick your Photos library", "Choose library", choose, false},
        {"not connected, denied", applePhotos(Phase::idle(), false, Access::denied),
            "Not connected · the Photos library can't be read. Choose it again, or try again.",
            "Choose library Try again", choose, false},
        {"lacks access, unreadable", lacking(Access::denied),
            "4,321 photos · the Photos library can't be read, choose it again", "Choose library | Open→", open, true},
        {"lacks access, not found", lacking(Access::notDetermined),
            "4,321 photos · the Photos library has moved, choose it again", "Choose library | Open→", open, true},
        {"reading iCloud details", readingICloud(), "Reading camera details from the Photos library…", "Cancel Open",
            open, false},
        {"reading cameras", withPass(applePhotos(Phase::idle(), true), Status::running, {10, 30, 0, 0, 0}),
            "Years and countries ready · reading cameras", "Pause Open", open, false},
        {"paused counts read of all five",
            withPass(applePhotos(Phase::idle(), true), Status::paused, {1200, 300, 40, 5, 7}),
            "Cameras paused · 1,200 of 1,552 read", "Resume Open", open, false},
        {"paused with nothing pending rests",
            withPass(applePhotos(Phase::idle(), true), Status::paused, {10, 0, 40, 0, 0}),
            "4,321 photos · 10 with camera details", "Rescan Open→", open, true},
        {"mostly in iCloud", withPass(applePhotos(Phase::idle(), true), Status::idle, {10, 0, 40, 0, 0}, true),
            "Camera details for 20% · the rest are in iCloud", "Add iCloud details | Rescan Open→", open, true},
        {"29 of 100 reads 29, not 28",
            withPass(applePhotos(Phase::idle(), true), Status::idle, {20, 0, 71, 0, 9}, true),
            "Camera details for 29% · the rest are in iCloud", "Add iCloud details | Rescan Open→", open, true},
        {"mostly in iCloud without a way to add details",
            withPass(applePhotos(Phase::idle(), true), Status::idle, {10, 0, 40, 0, 0}),
            "4,321 photos · 10 with camera details", "Rescan Open→", open, true},
        {"failed rescan rests",
            withPass(applePhotos(Phase::failed(QStringLiteral("x")), true), Status::idle, {3000, 0, 0, 0, 1000}),
            "4,321 photos · 4,000 with camera details", "Rescan Open→", open, true},
    };
    return cases;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name. Renaming one of a pair breaks the link.
class TileFacesTest : public QObject {
    Q_OBJECT

private slots:
    void statusLinesOfScannedSources_data()
    {
        // Enums travel through the table as int, so no extra type has to be registered with Qt.
        QTest::addColumn<int>("kind");
        // Cells must match the column type exactly, which is why the rows spell out qint64(5): a
        // plain 5 would be rejected when the table is built.
        QTest::addColumn<qint64>("photos");
        QTest::addColumn<qint64>("videos");
        QTest::addColumn<QString>("importedAt"); // empty: none
        QTest::addColumn<QString>("line");
        const int f = int(SourceKind::folder), l = int(SourceKind::lightroom);
        QTest::newRow("folder with videos, today") << f << qint64(1234) << qint64(5) << "2026-12-16T08:00:00Z"
                                                   << "1,234 photos · 5 videos · scanned today";
        // The 12 videos are set on the state but must not appear, since only the folder line lists
        // videos.
        QTest::newRow("lightroom leaves videos out") << l << qint64(980) << qint64(12) << "2026-03-03T12:00:00Z"
                                                     << "980 photos · scanned Mar 3, 2026";
        // Only about ten hours before the reference time, yet "yesterday": calendar days are
        // compared, not elapsed hours.
        QTest::newRow("no videos, yesterday") << f << qint64(3) << qint64(0) << "2026-12-15T23:59:59Z"
                                              << "3 photos · scanned yesterday";
        // The wording has no singular form, so a count of one keeps the plural.
        QTest::newRow("one photo is still photos") << f << qint64(1) << qint64(1) << ""
                                                   << "1 photos · 1 videos";
        // Text that does not parse as a time drops the "scanned" part and reports no error. A
        // video count of zero is dropped too, while zero photos is still shown.
        QTest::newRow("unreadable import time") << f << qint64(0) << qint64(0) << "last week"
                                                << "0 photos";
    }

    void statusLinesOfScannedSources()
    {
        QFETCH(int, kind);
        QFETCH(qint64, photos);
        QFETCH(qint64, videos);
        QFETCH(QString, importedAt);
        QFETCH(QString, line);
        // The record passed here does not matter, because it is replaced just below with the row's
        // import time.
        SourceState state
            = kind == int(SourceKind::folder) ? folder(Phase::idle()) : lightroom(Phase::idle(), std::nullopt, true);
        state.record = record(importedAt.isEmpty() ? std::nullopt : std::optional(importedAt.toStdString()));
        state.photoCount = photos;
        state.videoCount = videos;
        QCOMPARE(sourceStatusLine(state, now, english), line);
    }

    void todayIsTheUsersDayNotUtcs()
    {
        // 23:30 UTC lies near midnight, so the same instant falls on different calendar days in
        // the zones below.
        SourceState state = folder(Phase::idle(), record("2026-12-15T23:30:00Z"));
        // At UTC+1 the import happened at 00:30 on December 16, the user's current day. Comparing
        // UTC dates would give "yesterday". Fixed offsets keep the test independent of the
        // system's time zone database.
        const QDateTime berlinMorning(QDate(2026, 12, 16), QTime(9, 0), QTimeZone(3600));
        QCOMPARE(sourceStatusLine(state, berlinMorning, english), QStringLiteral("0 photos · scanned today"));
        // At UTC-5 the import was at 18:30 on December 15, hence "yesterday". This evening is
        // already December 17 in UTC, so UTC dates would be two days apart.
        const QDateTime newYorkEvening(QDate(2026, 12, 16), QTime(19, 0), QTimeZone(-5 * 3600));
        QCOMPARE(sourceStatusLine(state, newYorkEvening, english), QStringLiteral("0 photos · scanned yesterday"));
        // Dates further back are written in the order and language of the locale passed in.
        QCOMPARE(scannedWhen(QDate(2026, 3, 3), QDate(2026, 12, 16), QLocale(QLocale::German, QLocale::Germany)),
            QString::fromUtf8("3. März 2026"));
    }

    void lightroomAndFolderFaces()
    {
        // Knowing where the library is does not make it connected: without a record the tile still
        // asks to choose one.
        const TileFace notConnected = sourceTileFace(lightroom(Phase::idle(), std::nullopt, true), now, english);
        QCOMPARE(notConnected.status, QStringLiteral("Not connected · pick your Lightroom library"));
        QCOMPARE(buttonsOf(notConnected), QStringLiteral("Choose library"));
        QCOMPARE(notConnected.primary, std::optional(TileCommand::chooseLightroom));
        QVERIFY(!notConnected.remove && !notConnected.filled && !notConnected.progress);

        // An added folder already has a path, so its first step is a scan, and it can be removed
        // before it was ever scanned.
        const TileFace unscanned = sourceTileFace(folder(Phase::idle()), now, english);
        QCOMPARE(unscanned.status, QStringLiteral("Folder · not scanned yet"));
        QCOMPARE(buttonsOf(unscanned), QStringLiteral("Scan"));
        QCOMPARE(unscanned.primary, std::optional(TileCommand::scan));
        QCOMPARE(unscanned.remove, std::optional(TileCommand::removeFolder));

        SourceState scannedLightroom = lightroom(Phase::idle(), record(), true);
        const TileFace scanned = sourceTileFace(scannedLightroom, now, english);
        QVERIFY(scanned.filled && scanned.showsPhotos && !scanned.remove);
        QCOMPARE(buttonsOf(scanned), QStringLiteral("Rescan Open→"));
        QCOMPARE(scanned.buttons.at(0).at(0).style, TileButton::Style::outlineDark);
        QCOMPARE(scanned.primary, std::optional(TileCommand::openStatistics));
        // Removal survives a scan for folders, while the scanned Lightroom tile above offers none.
        QCOMPARE(sourceTileFace(folder(Phase::idle(), record()), now, english).remove,
            std::optional(TileCommand::removeFolder));
    }

    void failedScansKeepOrLoseTheScannedFace()
    {
        // With no earlier record the error replaces the whole status line, and the tile offers
        // only another try. Unlike the idle unscanned folder, it has no remove command.
        const TileFace firstFolder = sourceTileFace(folder(Phase::failed(QStringLiteral("Folder not found"))), now);
        QCOMPARE(firstFolder.status, QStringLiteral("Folder not found"));
        QCOMPARE(buttonsOf(firstFolder), QStringLiteral("Scan again"));
        QCOMPARE(firstFolder.primary, std::optional(TileCommand::scan));
        QVERIFY(!firstFolder.showsPhotos && !firstFolder.filled && !firstFolder.remove);

        // No url was set, so there is no library to scan again and choosing one becomes the way
        // forward.
        const TileFace unlocated = sourceTileFace(lightroom(Phase::failed(QStringLiteral("Can't read"))), now);
        QCOMPARE(buttonsOf(unlocated), QStringLiteral("Choose library"));
        QCOMPARE(unlocated.primary, std::optional(TileCommand::chooseLightroom));

        // The earlier record keeps the filled face and both buttons; only the status line changes
        // to the error.
        const TileFace rescan = sourceTileFace(folder(Phase::failed(QStringLiteral("Scan failed")), record()), now);
        QVERIFY(rescan.filled && rescan.showsPhotos);
        QCOMPARE(rescan.status, QStringLiteral("Scan failed"));
        QCOMPARE(buttonsOf(rescan), QStringLiteral("Rescan Open→"));
    }

    void scanningFacesOfferOpenOnlyWithARecord_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<qint64>("read");
        // The two negative markers stand for different states: a report that lacks a total, and no
        // report at all.
        QTest::addColumn<qint64>("total"); // -1: no total; -2: no progress yet
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("fraction"); // -1: a bar without a fraction
        QTest::addColumn<QString>("buttons");
        QTest::newRow("quarter") << false << qint64(250) << qint64(1000) << "Reading · 250 of 1,000 items" << 0.25
                                 << "Cancel";
        // 1200 / 1000 would be 1.2. The bar stops at 1.0, while the text keeps the true count.
        QTest::newRow("past the total") << true << qint64(1200) << qint64(1000) << "Reading · 1,200 of 1,000 items"
                                        << 1.0 << "Cancel Open";
        QTest::newRow("no total") << false << qint64(29) << qint64(-1) << "Reading · 29 items" << -1.0 << "Cancel";
        // A total of zero must not be divided by, so the bar stays without a fraction although the
        // text prints both numbers.
        QTest::newRow("total 0") << false << qint64(0) << qint64(0) << "Reading · 0 of 0 items" << -1.0 << "Cancel";
        QTest::newRow("before the first report")
            << true << qint64(0) << qint64(-2) << "Looking for photos…" << -1.0 << "Cancel Open";
    }

    void scanningFacesOfferOpenOnlyWithARecord()
    {
        QFETCH(bool, stored);
        QFETCH(qint64, read);
        QFETCH(qint64, total);
        QFETCH(QString, status);
        QFETCH(double, fraction);
        QFETCH(QString, buttons);
        std::optional<ImportProgress> progress;
        // Leaving progress empty for -2 is what brings up "Looking for photos…" in place of a
        // count.
        if (total != -2) {
            progress = ImportProgress{read, total == -1 ? std::nullopt : std::optional(total)};
        }
        const TileFace face
            = sourceTileFace(folder(Phase::scanning(progress), stored ? std::optional(record()) : std::nullopt), now);
        QCOMPARE(face.status, status);
        QCOMPARE(barOf(face), fraction);
        QCOMPARE(buttonsOf(face), buttons);
        QCOMPARE(face.primary, stored ? std::optional(TileCommand::openStatistics) : std::nullopt);
        // A running scan clears the filled look and the remove command even if a record exists.
        QVERIFY(!face.filled && !face.remove);
    }

    void applePhotosFaces_data()
    {
        // Only the position goes through Qt's table; the case itself holds types that would need
        // registering first.
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < applePhotosCases().size(); ++i) {
            QTest::newRow(applePhotosCases()[i].name) << static_cast<int>(i);
        }
    }

    void applePhotosFaces()
    {
        QFETCH(int, index);
        // at() checks the range, so an index that does not fit the table throws rather than
        // reading past its end.
        const ApplePhotosCase& c = applePhotosCases().at(static_cast<std::size_t>(index));
        const TileFace face = applePhotosTileFace(c.input);
        QCOMPARE(face.status, QString::fromUtf8(c.status));
        QCOMPARE(buttonsOf(face), QString::fromUtf8(c.buttons));
        QCOMPARE(face.primary, c.primary);
        QCOMPARE(face.filled, c.filled);
        // Holds for every row: an Apple Photos tile offers no removal, with or without a record.
        QVERIFY(!face.remove);
    }

    void applePhotosProgressAndTheICloudButton()
    {
        // 10 read and 30 pending give 10 / 40 = 0.25.
        const TileFace reading = applePhotosTileFace(
            withPass(applePhotos(Phase::idle(), true), HeaderPass::Status::running, {10, 30, 0, 0, 0}));
        QCOMPARE(barOf(reading), 0.25);
        // The iCloud read has no known total here, so it shows a bar without a fraction.
        QCOMPARE(barOf(applePhotosTileFace(readingICloud())), -1.0);
        QCOMPARE(applePhotosTileFace(applePhotos(Phase::failed(QStringLiteral("x")), false)).showsPhotos, false);

        const TileFace heavy = applePhotosTileFace(
            withPass(applePhotos(Phase::idle(), true), HeaderPass::Status::idle, {10, 0, 40, 0, 0}, true));
        // Refers into heavy.buttons, so heavy has to stay a named local for as long as add is
        // used.
        const TileFaceButton& add = heavy.buttons.at(0).at(0);
        QCOMPARE(add.identifier, QStringLiteral("addICloudDetails"));
        // Adding iCloud details goes through the same library chooser as connecting, so the
        // identifier is what tells this button apart from "Choose library".
        QCOMPARE(add.command, TileCommand::choosePhotosLibrary);
        QVERIFY(add.tooltip.endsWith(QStringLiteral("Nothing is downloaded.")));

        // A library that cannot be read, is no longer found, or was never scanned is chosen
        // (again): nothing asks for a permission here, and "Choose library" always opens the chooser.
        for (const PhotoLibrary::Access access : {PhotoLibrary::Access::denied, PhotoLibrary::Access::notDetermined}) {
            const TileFace face = applePhotosTileFace(lacking(access));
            QCOMPARE(face.buttons.at(0).at(0).command, TileCommand::choosePhotosLibrary);
        }
        for (const PhotoLibrary::Access access :
            {PhotoLibrary::Access::notDetermined, PhotoLibrary::Access::full, PhotoLibrary::Access::denied}) {
            const TileFace face = applePhotosTileFace(applePhotos(Phase::idle(), false, access));
            QCOMPARE(face.buttons.at(0).at(0).title, QStringLiteral("Choose library"));
            QCOMPARE(face.buttons.at(0).at(0).command, TileCommand::choosePhotosLibrary);
        }
    }

    void sampleAndAllSourcesFaces()
    {
        SourceState sample = SourceState::fresh(SourceKind::sample);
        // No progress is passed, so the bar has no fraction and the status is a fixed sentence.
        sample.phase = Phase::scanning();
        const TileFace making = sampleTileFace(sample);
        QCOMPARE(making.status, QStringLiteral("Making the sample library…"));
        QCOMPARE(barOf(making), -1.0);
        QCOMPARE(buttonsOf(making), QStringLiteral("Cancel"));
        QVERIFY(!making.primary);

        // With a record present the failure text is not shown: the tile falls back to its finished
        // face, unlike a folder, whose failed rescan displays the error.
        sample.phase = Phase::failed(QStringLiteral("Could not make it"));
        sample.record = SourceRecord{3, "sample", "Sample", "sample", std::nullopt};
        sample.photoCount = 1999;
        // Must leave the status at 1,999, because only photos are counted there.
        sample.videoCount = 1;
        const TileFace made = sampleTileFace(sample);
        QCOMPARE(made.status, QStringLiteral("Sample data, not your photos · 1,999 invented photos"));
        QCOMPARE(buttonsOf(made), QStringLiteral("Open→"));
        QCOMPARE(made.remove, std::optional(TileCommand::removeSample));
        QVERIFY(made.filled && !made.showsPhotos);

        // The sum is 1,000 + 250 = 1,250 photos. The second source's 40 videos stay out of it, and
        // photos held by both sources are not merged, as the status line says.
        SourceState first = lightroom(Phase::idle(), record());
        first.photoCount = 1000;
        SourceState second = folder(Phase::idle(), record());
        second.photoCount = 250;
        second.videoCount = 40;
        const TileFace all = allSourcesTileFace({first, second});
        QCOMPARE(all.status, QStringLiteral("1,250 photos in 2 sources · duplicates count in each"));
        QCOMPARE(buttonsOf(all), QStringLiteral("Open→"));
        QVERIFY(all.filled && all.showsPhotos && !all.progress && !all.remove);
    }
};

} // namespace corvel

// Supplies main() and has to stand outside the namespace. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(corvel::TileFacesTest)
#include "TileFacesTest.moc"
