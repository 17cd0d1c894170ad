#include <QProcess>
#include <QTest>

#include "readers/FolderSource.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"

namespace corvel {

using namespace test;

namespace {

constexpr int fileCount = 3000;

/// Starts a scan of `folder` in a child process over the harness's store.
bool startScanInChild(QProcess& child, LibraryHarness& harness, const std::filesystem::path& folder)
{
    child.start(QStringLiteral(CORVEL_LIBRARY_CHILD),
        {QString::fromStdString(harness.root().string()), QString::fromStdString(folder.string())});
    return child.waitForStarted(patience);
}

/// Runs a scan of `folder` in a child process over the harness's store and kills it with SIGKILL
/// once the scan has stored its first batch.
bool killDuringScan(LibraryHarness& harness, const std::filesystem::path& folder)
{
    QProcess child;
    if (!startScanInChild(child, harness, folder)) {
        return false;
    }
    QByteArray output;
    const bool inTheMiddle = waitFor([&] {
        output += child.readAllStandardOutput();
        return output.contains("progress") || output.contains("ended");
    });
    child.kill();
    child.waitForFinished(patience);
    return inTheMiddle && !output.contains("ended");
}

/// The items a first import has committed so far, read from outside its process; absent when the
/// store holds no such import.
std::optional<std::int64_t> unfinishedItems(const LibraryHarness& harness)
{
    try {
        const auto store = MediaStore::openReadOnly(harness.storeFile().string());
        const std::vector<SourceRecord> sources = store->sources();
        if (sources.size() != 1 || sources.front().importedAt) {
            return std::nullopt;
        }
        return store->itemCount(sources.front().id, MediaKind::photo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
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
            QVERIFY(waitFor([&] { return harness.store()->sources().empty(); }));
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
        QVERIFY(waitFor([&] { return library->folders()[0].photoCount == fileCount; }));
        library->scan(id);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(library->folders()[0].phase.isIdle());
        QCOMPARE(library->folders()[0].photoCount, fileCount);
    }

    void aQuitDuringAFirstScanEndsTheProcessAndTheNextStartReportsIt()
    {
        LibraryHarness harness;
        const auto folder = manyPhotos(harness);
        const std::string id = FolderSource::locationOf(folder);
        QProcess child;
        QVERIFY(startScanInChild(child, harness, folder));
        // Quitting once the first import has committed some items, while it reads the others.
        QVERIFY(
            waitFor([&] { return unfinishedItems(harness).value_or(0) > 0 || child.state() == QProcess::NotRunning; }));
        child.closeWriteChannel();

        QVERIFY(waitFor([&] { return child.state() == QProcess::NotRunning; }));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The scan was neither finished nor cancelled: what it had committed is kept as it was.
        QVERIFY(unfinishedItems(harness).value_or(0) > 0);

        auto library = harness.make();
        QCOMPARE(library->notices().size(), 1U);
        QCOMPARE(library->notices()[0].id, QStringLiteral("interrupted-") + QString::fromStdString(id));
        QVERIFY(waitFor([&] { return harness.store()->sources().empty(); }));
        QVERIFY(!library->isScanning());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::InterruptedScanTest)
#include "InterruptedScanTest.moc"
