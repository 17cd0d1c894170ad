#include <QProcess>
#include <QTest>

#include "readers/FolderSource.h"
#include "support/LibraryHarness.h"

namespace corvel {

using namespace test;

namespace {

constexpr int fileCount = 3000;

/// Runs a scan of `folder` in a child process over the harness's store and kills it with SIGKILL
/// once the scan has stored its first batch.
bool killDuringScan(LibraryHarness& harness, const std::filesystem::path& folder)
{
    QProcess child;
    child.start(QStringLiteral(CORVEL_LIBRARY_CHILD),
        {QString::fromStdString(harness.root().string()), QString::fromStdString(folder.string())});
    if (!child.waitForStarted()) {
        return false;
    }
    QByteArray output;
    const bool inTheMiddle = QTest::qWaitFor(
        [&] {
            output += child.readAllStandardOutput();
            return output.contains("progress") || output.contains("ended");
        },
        LibraryHarness::patience);
    child.kill();
    child.waitForFinished();
    return inTheMiddle && !output.contains("ended");
}

/// A folder of `fileCount` photos, enough for a scan to be caught in its middle.
std::filesystem::path manyPhotos(LibraryHarness& harness)
{
    const auto folder = harness.jpegFolder("Card", 1);
    for (int i = 1; i < fileCount; ++i) {
        std::filesystem::copy_file(folder / "IMG_0.jpg", folder / ("IMG_" + std::to_string(i) + ".jpg"));
    }
    return folder;
}

} // namespace

class InterruptedScanTest : public QObject {
    Q_OBJECT

private slots:
    void aKilledFirstScanAndAKilledRescanAreReportedAndCanResume()
    {
        LibraryHarness harness;
        const auto folder = manyPhotos(harness);
        const std::string id = FolderSource::locationOf(folder);
        const QString noticeId = QStringLiteral("interrupted-") + QString::fromStdString(id);

        QVERIFY(killDuringScan(harness, folder));
        {
            auto library = harness.make();
            QCOMPARE(library->notices().size(), 1U);
            QCOMPARE(library->notices()[0].id, noticeId);
            QCOMPARE(library->notices()[0].action, std::optional<Notice::Action>(Notice::Resume{id}));
            QVERIFY(QTest::qWaitFor([&] { return harness.store()->sources().empty(); }, LibraryHarness::patience));
            library->scan(id);
            QVERIFY(LibraryHarness::waitIdle(*library));
            QCOMPARE(library->folders()[0].photoCount, fileCount);
        }

        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::filesystem::last_write_time(entry.path(), entry.last_write_time() + std::chrono::seconds(5));
        }
        harness.relaunch();
        QVERIFY(killDuringScan(harness, folder));
        auto library = harness.make();
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices()[0].id, noticeId);
        QVERIFY(
            QTest::qWaitFor([&] { return library->folders()[0].photoCount == fileCount; }, LibraryHarness::patience));
        library->scan(id);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(library->folders()[0].phase.isIdle());
        QCOMPARE(library->folders()[0].photoCount, fileCount);
    }

    void aQuitDuringAFirstScanStopsItAndTheNextStartReportsIt()
    {
        LibraryHarness harness;
        const auto folder = manyPhotos(harness);
        const std::string id = FolderSource::locationOf(folder);
        {
            auto library = harness.make();
            library->addFolderSource(folder);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const auto state = library->source(id);
                    return state && state->phase.progress() && state->phase.progress()->itemsRead > 0;
                },
                LibraryHarness::patience));
            QVERIFY(library->isScanning());
            // Quitting ends the coordinator, with the scan still running.
        }
        harness.relaunch();
        auto library = harness.make();
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices()[0].id, QStringLiteral("interrupted-") + QString::fromStdString(id));
        QVERIFY(QTest::qWaitFor([&] { return harness.store()->sources().empty(); }, LibraryHarness::patience));
        QVERIFY(!library->isScanning());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::InterruptedScanTest)
#include "InterruptedScanTest.moc"
