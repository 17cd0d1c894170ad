/*
 * Tests how tile photos are picked, saved, shown and dropped. Each test fills an in-memory store
 * with items, puts matching photos or saved thumbnails in a temporary folder, then builds a model
 * on a pool with one thread. A pick runs on that pool and its result arrives through the event
 * loop, so tests wait for it before checking the stack, the files on disk and the line written to
 * standard error. Stacks that a model should find at its start must be saved before it is made.
 */
#include "tiles/TilePhotos.h"

#include "common/StoredChoices.h"
#include "platform/DatabaseConnection.h"
#include "platform/MemoryDefaults.h"
#include "readers/photos/PhotoLibrary.h"
#include "store/MediaStore.h"
#include "support/ListSource.h"
#include "support/Patience.h"
#include "support/PreviewLibrary.h"
#include "support/StandardErrorCapture.h"
#include "support/TemporaryFolder.h"
#include "support/TileImages.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace corvel {

namespace fs = std::filesystem;
using Kind = SourceKind;

namespace {

// Dates the items one day apart in the order given, so the first id is the earliest: three ids get
// 2020-01-01 to 2020-01-03. The day is a zero followed by the index plus one, so dates stay well
// formed for up to nine ids.
std::shared_ptr<MediaStore> storeWith(const std::vector<std::string>& ids, std::int64_t* sourceId = nullptr)
{
    std::shared_ptr<MediaStore> store = MediaStore::openInMemory();
    test::ListSource source;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        MediaItem item(ids[i], MediaKind::photo);
        item.captureDate = "2020-01-0" + std::to_string(i + 1);
        source.items.push_back(item);
    }
    const std::int64_t id = store->importSource(source).sourceId;
    if (sourceId) {
        *sourceId = id;
    }
    return store;
}

// Samples the centre pixel. JPEG is lossy, so callers compare channels with thresholds such as red
// above 200 instead of exact colours.
QColor colorOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Holds the pool's only thread until released (at the latest when it goes), so that picks wait
// in its queue.
class PoolBlocker {
public:
    // The task holds its own share of the semaphore, so it can still wake properly if the blocker
    // is destroyed while the thread is returning from acquire().
    explicit PoolBlocker(QThreadPool& pool)
    {
        pool.start([semaphore = m_release] { semaphore->acquire(); });
    }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;
    ~PoolBlocker() { release(); }

    void release()
    {
        // The destructor calls this again after an explicit release; the flag limits the semaphore
        // to one permit.
        if (!m_released) {
            m_release->release();
            m_released = true;
        }
    }

private:
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
    bool m_released = false;
};

// Grants full access and serves the same green 1600 by 1200 JPEG for every id but "offline",
// whatever size is asked for. The id "offline" stands for a photo whose data cannot be had.
class FakePhotoLibrary final : public PhotoLibrary {
public:
    Access access() const override { return Access::full; }
    Access requestAccess() override { return Access::full; }
    std::vector<PhotoAsset> fetchAssets() override { return {}; }
    HeaderResults headers(const std::vector<std::string>&) override { return {}; }
    std::optional<std::vector<std::uint8_t>> tileImageData(const std::string& id, int) override
    {
        if (id == "offline") {
            return std::nullopt;
        }
        const QByteArray jpeg = test::jpegBytes(QSize(1600, 1200), Qt::green);
        return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
    }
};

} // namespace

class TilePhotosTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TemporaryFolder> m_folder;
    std::unique_ptr<QThreadPool> m_pool;
    // Shared by the model and the test, so a test can preset a choice or see what the model wrote.
    // init() empties it before each test.
    StoredChoices m_defaults{std::make_shared<MemoryDefaults>()};

    fs::path root() const { return m_folder->path() / "Tile Photos"; }
    TilePhotoFiles files() const { return TilePhotoFiles(root()); }

    // Builds a model over the current folder, pool and defaults. Calling it after saveStack() lets
    // the model load those files as its starting stacks.
    std::unique_ptr<TilePhotos> makeModel()
    {
        return std::make_unique<TilePhotos>(files(), m_defaults, *m_pool, m_folder->path() / "work");
    }

    // Waits until the model has no pick left, its results applied.
    static bool settle(TilePhotos& model, std::int64_t id)
    {
        return test::waitFor([&] { return !model.isPicking(id); });
    }

    // Gives each photo its own hue, 40 degrees apart: index 0 is red, 1 is orange at 40, 2 is at
    // 80. An empty list writes nothing, not even the folder.
    fs::path folderOfPhotos(const std::vector<std::string>& names)
    {
        const fs::path folder = m_folder->path() / "Photos";
        for (std::size_t i = 0; i < names.size(); ++i) {
            test::writeJpeg(folder / names[i], QSize(800, 600), 1, QColor::fromHsv(static_cast<int>(i) * 40, 255, 255));
        }
        return folder;
    }

    // Writes thumbnails straight to disk, bypassing any model, to stand for what an earlier run
    // saved.
    void saveStack(std::int64_t id, const std::vector<QColor>& colors)
    {
        std::vector<TilePhotoFiles::Thumbnail> thumbnails;
        for (const QColor& color : colors) {
            const QByteArray jpeg = test::jpegBytes(QSize(48, 32), color);
            thumbnails.emplace_back(jpeg.begin(), jpeg.end());
        }
        files().save(thumbnails, id);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<test::TemporaryFolder>();
        m_pool = std::make_unique<QThreadPool>();
        // With a single thread, picks run one after another and one PoolBlocker is enough to hold
        // them all back.
        m_pool->setMaxThreadCount(1);
        m_defaults.removeAll();
    }

    void cleanup()
    {
        // Order matters: the pool finishes its tasks, then the event loop delivers what they
        // queued, and only then do the pool and the folder go. Removing the folder earlier could
        // pull files from under a running pick.
        m_pool->waitForDone();
        QCoreApplication::processEvents();
        m_pool.reset();
        m_folder.reset();
    }

    // Only a stored boolean false turns the feature off; an absent value or one of the wrong type
    // counts as on.
    void theSwitchAndTheSavedStacksAreReadAtStart_data()
    {
        QTest::addColumn<int>("stored"); // 0 absent, 1 true, 2 false, 3 text
        QTest::addColumn<bool>("enabled");
        QTest::newRow("absent") << 0 << true;
        QTest::newRow("true") << 1 << true;
        QTest::newRow("false") << 2 << false;
        QTest::newRow("text") << 3 << true;
    }

    void theSwitchAndTheSavedStacksAreReadAtStart()
    {
        QFETCH(int, stored);
        QFETCH(bool, enabled);
        if (stored == 1 || stored == 2) {
            m_defaults.set(ChoiceKey::tilePhotosEnabled, stored == 1);
        } else if (stored == 3) {
            m_defaults.set(ChoiceKey::tilePhotosEnabled, std::string("no"));
        }
        // Source 7 has a usable pair, source 8 has one thumbnail where two are needed, and source
        // 9 has two files that are not images. Only source 7 may yield a stack.
        saveStack(7, {Qt::red, Qt::blue});
        saveStack(8, {Qt::red});
        files().save({{'x'}, {'y'}}, 9);
        const auto model = makeModel();
        QCOMPARE(model->isEnabled(), enabled);
        QCOMPARE(model->stack(7).has_value(), enabled);
        if (enabled) {
            QCOMPARE(model->stack(7)->images.size(), 2);
        }
        QVERIFY(!model->stack(8));
        QVERIFY(!model->stack(9));
        QVERIFY(!model->stack(std::nullopt));
        // The lone thumbnail of source 8 is refused as a stack but stays on disk.
        QCOMPARE(files().urls(8).size(), 1u);
    }

    void aFolderPickSavesThumbnailsAndMakesANewStack()
    {
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg", "b.jpg", "c.jpg"}, &id);
        const fs::path folder = folderOfPhotos({"a.jpg", "b.jpg", "c.jpg"});
        // An earlier black pair makes the replacement visible: the stack's id must change and its
        // image count must go from two to three.
        saveStack(id, {Qt::black, Qt::black});
        const auto model = makeModel();
        const QUuid before = model->stack(id)->id;
        QSignalSpy changed(model.get(), &TilePhotos::stacksChanged);
        test::StandardErrorCapture errors;

        model->schedulePick({Kind::folder, id, folder}, store);
        // The source counts as being picked as soon as schedulePick() returns, before any result
        // is in.
        QVERIFY(model->isPicking(id));
        QVERIFY(settle(*model, id));

        const auto stack = model->stack(id);
        QVERIFY(stack);
        QVERIFY(stack->id != before);
        QCOMPARE(stack->images.size(), 3);
        // One photo from each third of the dates, earliest first.
        QVERIFY(colorOf(stack->images[0]).red() > 200 && colorOf(stack->images[0]).green() < 60);
        // The 800 by 600 photo is scaled by 0.6, which brings its long side to 480 and its short
        // side to 360.
        QCOMPARE(stack->images[1].size(), QSize(480, 360));
        QCOMPARE(files().urls(id).size(), 3u);
        // Three new thumbnails are announced by one signal, not one signal each.
        QCOMPARE(changed.count(), 1);
        const std::string line = errors.text();
        QVERIFY2(
            line.starts_with("Corvel: tile photos for source " + std::to_string(id) + " (folder): 3 of 3 read in "),
            line.c_str());
        QVERIFY(line.ends_with(" seconds\n"));
    }

    // Each item fails in its own way: a link that leads out of the folder, an empty file, a
    // truncated JPEG, and a relative path that climbs out of the folder. The two targets outside
    // are valid photos, so only their location can rule them out.
    void unusableCandidatesAreSkippedAndTheSavedSetStays()
    {
        std::int64_t id = 0;
        const auto store = storeWith({"outside.jpg", "empty.jpg", "cut.jpg", "../escape.jpg"}, &id);
        const fs::path folder = folderOfPhotos({});
        test::writeJpeg(m_folder->path() / "private.jpg", QSize(800, 600));
        test::writeJpeg(m_folder->path() / "escape.jpg", QSize(800, 600));
        // folderOfPhotos() was given no names and so created nothing; the link below needs the
        // folder to exist.
        fs::create_directories(folder);
        fs::create_symlink(m_folder->path() / "private.jpg", folder / "outside.jpg");
        test::writeBytes(folder / "empty.jpg", QByteArray());
        // Keeps only the first 200 bytes, so the file starts like a JPEG but has no complete
        // picture.
        test::writeBytes(folder / "cut.jpg", test::jpegBytes(QSize(800, 600)).left(200));
        saveStack(id, {Qt::red, Qt::blue});
        const auto model = makeModel();
        const QUuid before = model->stack(id)->id;
        test::StandardErrorCapture errors;

        model->schedulePick({Kind::folder, id, folder}, store);
        QVERIFY(settle(*model, id));

        QCOMPARE(model->stack(id)->id, before);
        QCOMPARE(files().urls(id).size(), 2u);
        const std::string text = errors.text();
        QVERIFY2(text.find("(folder): 0 of 3 read in ") != std::string::npos, text.c_str());
        QVERIFY(text.ends_with("; fewer than two could be read (offline, in iCloud only, or unreadable), so the saved "
                               "set stays\n"));
    }

    // Having too few candidates differs from failing to read them: with a single photo in the
    // store the old stack and its files are removed, while unreadable candidates leave the saved
    // set alone.
    void aSourceWithOnePhotoLosesItsStack()
    {
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg"}, &id);
        saveStack(id, {Qt::red, Qt::blue});
        const auto model = makeModel();
        test::StandardErrorCapture errors;
        model->schedulePick({Kind::folder, id, folderOfPhotos({"a.jpg"})}, store);
        QVERIFY(settle(*model, id));
        QVERIFY(!model->stack(id));
        QVERIFY(files().urls(id).empty());
        QCOMPARE(errors.text(), "Corvel: tile photos for source " + std::to_string(id)
                                    + " (folder): fewer than two usable photos (1 candidates); no stack\n");
    }

    // Each row lacks one thing a pick needs before it can read a photo: a readable store, a
    // library location, a folder location, or Photos access. The Photos row relies on the model
    // having been given no photo library, so its access is still undetermined.
    void picksThatCannotStartKeepTheSavedSet_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withLocation");
        QTest::addColumn<bool>("brokenStore");
        QTest::addColumn<QString>("text");
        QTest::newRow("store") << int(Kind::folder) << true << true
                               << "(folder): the store could not be read; the saved set stays";
        QTest::newRow("library") << int(Kind::lightroom) << false << false
                                 << "(lightroom): no saved location for the library; the saved set stays";
        QTest::newRow("folder") << int(Kind::folder) << false << false
                                << "(folder): no saved location for the folder; the saved set stays";
        QTest::newRow("photos") << int(Kind::applePhotos) << false << false
                                << "(applePhotos): no Photos access for this copy of the app (notDetermined); nothing "
                                   "asks for it, and the saved set stays";
    }

    void picksThatCannotStartKeepTheSavedSet()
    {
        QFETCH(int, kind);
        QFETCH(bool, withLocation);
        QFETCH(bool, brokenStore);
        QFETCH(QString, text);
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg", "b.jpg"}, &id);
        if (brokenStore) {
            // Dropping the table after the import leaves a store that opened normally but fails
            // when the pick queries it.
            store->writer().writeWithoutTransaction(
                [](DatabaseConnection& db) { db.execute("DROP TABLE item_attribute"); });
        }
        saveStack(id, {Qt::red, Qt::blue});
        const auto model = makeModel();
        const QUuid before = model->stack(id)->id;
        test::StandardErrorCapture errors;
        const auto location = withLocation ? std::optional(folderOfPhotos({"a.jpg", "b.jpg"})) : std::nullopt;
        model->schedulePick({static_cast<Kind>(kind), id, location}, store);
        QVERIFY(settle(*model, id));
        // An unchanged id shows that the stack itself was kept, not rebuilt from the same files.
        QCOMPARE(model->stack(id)->id, before);
        QCOMPARE(QString::fromStdString(errors.text()),
            QStringLiteral("Corvel: tile photos for source %1 ").arg(id) + text + QLatin1Char('\n'));
    }

    // Covers three reasons to ignore a request: the sample kind, a source without an id, and the
    // feature being off. The second has no id to ask isPicking() about, so it only has to return
    // quietly.
    void nothingIsPickedForTheSampleASourceWithoutRecordOrWhenOff()
    {
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg", "b.jpg"}, &id);
        const auto model = makeModel();
        model->schedulePick({Kind::sample, id, std::nullopt}, store);
        QVERIFY(!model->isPicking(id));
        model->schedulePick({Kind::folder, std::nullopt, m_folder->path()}, store);
        model->setEnabled(false, {}, store);
        model->schedulePick({Kind::folder, id, m_folder->path()}, store);
        QVERIFY(!model->isPicking(id));
    }

    // The blocker keeps both picks queued, so the older one is already outdated when it starts. It
    // reports 0 of 3 read and stops, and the newer one reads all three.
    void aNewerPickCancelsTheOlderOne()
    {
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg", "b.jpg", "c.jpg"}, &id);
        const fs::path folder = folderOfPhotos({"a.jpg", "b.jpg", "c.jpg"});
        const auto model = makeModel();
        QSignalSpy changed(model.get(), &TilePhotos::stacksChanged);
        test::StandardErrorCapture errors;
        PoolBlocker blocker(*m_pool);
        model->schedulePick({Kind::folder, id, folder}, store);
        model->schedulePick({Kind::folder, id, folder}, store);
        blocker.release();
        QVERIFY(settle(*model, id));
        // settle() ends once the source has no pick left; draining the pool and the events as well
        // gives a late result from the older pick its chance to show up before the signals are
        // counted.
        m_pool->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        const std::string text = errors.text();
        QVERIFY2(text.find("(folder): 0 of 3 read in ") != std::string::npos, text.c_str());
        QVERIFY(text.find("; stopped for a newer pick\n") != std::string::npos);
        QVERIFY(text.find("(folder): 3 of 3 read in ") != std::string::npos);
    }

    // The pick is still queued when the switch goes off, so it runs only afterwards. It must then
    // neither bring back a stack nor recreate the tile folder.
    void switchingOffDropsRunningPicksAndEveryFile()
    {
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg", "b.jpg"}, &id);
        saveStack(id, {Qt::red, Qt::blue});
        const auto model = makeModel();
        QSignalSpy switched(model.get(), &TilePhotos::enabledChanged);
        PoolBlocker blocker(*m_pool);
        model->schedulePick({Kind::folder, id, folderOfPhotos({"a.jpg", "b.jpg"})}, store);
        model->setEnabled(false, {}, store);
        blocker.release();
        m_pool->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!model->isPicking(id));
        QVERIFY(!model->stack(id));
        QVERIFY(!fs::exists(root()));
        QCOMPARE(m_defaults.boolean(ChoiceKey::tilePhotosEnabled), std::optional(false));
        QCOMPARE(switched.count(), 1);

        // Switching to the current value writes nothing and picks nothing.
        m_defaults.removeAll();
        // The defaults were just emptied, so any write by this call would show up as a key. A
        // source is passed on purpose, to show that it is not picked.
        model->setEnabled(false, {{Kind::folder, id, m_folder->path()}}, store);
        QVERIFY(m_defaults.keys().empty());
        QVERIFY(!model->isPicking(id));

        // Turning the feature on schedules the sources passed in; the path is the folder that
        // folderOfPhotos() filled earlier.
        model->setEnabled(true, {{Kind::folder, id, m_folder->path() / "Photos"}}, store);
        QVERIFY(model->isPicking(id));
        QVERIFY(settle(*model, id));
        QCOMPARE(model->stack(id)->images.size(), 2);
    }

    void aTileFolderThatCannotBeWrittenKeepsThePreviousStack()
    {
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg", "b.jpg"}, &id);
        const TilePhotos::Source source{Kind::folder, id, folderOfPhotos({"a.jpg", "b.jpg"})};
        const auto model = makeModel();
        model->schedulePick(source, store);
        QVERIFY(settle(*model, id));
        const QUuid before = model->stack(id)->id;
        // Moves the real tile folder away and puts a plain file at its path, so saving fails while
        // the photos themselves stay readable.
        fs::rename(root(), m_folder->path() / "moved");
        test::writeBytes(root(), "a file where the folder should be");
        test::StandardErrorCapture errors;

        model->schedulePick(source, store);
        QVERIFY(settle(*model, id));

        QCOMPARE(model->stack(id)->id, before);
        const std::string text = errors.text();
        const auto saveLine = text.find("Corvel: tile photos not saved: ");
        QVERIFY2(saveLine != std::string::npos, text.c_str());
        // Counts line ends from the save message onwards: exactly one means the failure takes a
        // single line and nothing is logged after it.
        QCOMPARE(std::count(text.begin() + static_cast<std::ptrdiff_t>(saveLine), text.end(), '\n'), 1);
    }

    // forget() drops one source, while prune() drops all but those listed. Source 3 has a pick
    // waiting behind the blocker, so pruning must end that pick as well as remove its stack and
    // files.
    void forgetAndPruneDropStacksFilesAndPicks()
    {
        saveStack(1, {Qt::red, Qt::blue});
        saveStack(2, {Qt::red, Qt::blue});
        saveStack(3, {Qt::red, Qt::blue});
        std::int64_t id = 0;
        const auto store = storeWith({"a.jpg", "b.jpg"}, &id);
        const auto model = makeModel();
        PoolBlocker blocker(*m_pool);
        model->schedulePick({Kind::folder, 3, m_folder->path()}, store);
        model->forget(1);
        QVERIFY(!model->stack(1));
        QVERIFY(files().urls(1).empty());
        model->prune({2});
        QVERIFY(!model->isPicking(3));
        QVERIFY(!model->stack(3));
        QVERIFY(model->stack(2));
        QCOMPARE(files().savedSourceIds(), std::vector<std::int64_t>{2});
        blocker.release();
    }

    // Distinct colours show which image each source contributes: with sources 1 and 2, the first
    // gives its green and the second its blue. One source alone is enough for a mix, and sources
    // without a stack, such as 5, are passed over.
    void theAllSourcesStackMixesTheFirstThreeStacks()
    {
        saveStack(1, {Qt::red, Qt::green});
        saveStack(2, {Qt::red, Qt::green, Qt::blue});
        saveStack(3, {Qt::red, Qt::green, Qt::blue});
        saveStack(4, {Qt::yellow, Qt::yellow});
        const auto model = makeModel();
        const auto mix = model->allSourcesStack({1, 2});
        QVERIFY(mix);
        QCOMPARE(mix->images.size(), 2);
        QCOMPARE(colorOf(mix->images[0]).green() > 200, true);
        QCOMPARE(colorOf(mix->images[1]).blue() > 200, true);
        // Asking again for the same sources gives the same id, so a caller can tell that nothing
        // changed.
        QCOMPARE(model->allSourcesStack({1, 2})->id, mix->id);
        // Source 5 has no stack and four others do, yet the mix stops at three images.
        QCOMPARE(model->allSourcesStack({5, 1, 2, 3, 4})->images.size(), 3);
        QCOMPARE(colorOf(model->allSourcesStack({3})->images[0]).green() > 200, true);
        QVERIFY(!model->allSourcesStack({}));
        QVERIFY(!model->allSourcesStack({5, 6}));
        model->forget(2);
        // Forgetting source 2 changes what the same request is made of, so the mix must get a new
        // id.
        QVERIFY(model->allSourcesStack({1, 2})->id != mix->id);
    }

    void aLightroomPickReadsTheLibrarysPreviews()
    {
        test::PreviewLibrary library(m_folder->path(), 2);
        // Asset numbers start at 1. Each gets a preview file inside the account folder and an
        // index entry that points to it.
        for (int asset = 1; asset <= 2; ++asset) {
            const std::string relative = "previews/" + std::to_string(asset) + ".jpg";
            test::writeJpeg(library.account() / relative, QSize(1024, 683));
            library.index({{asset, 1024, library.storedPath(relative)}});
        }
        std::int64_t id = 0;
        const auto store = storeWith(library.documentIds(), &id);
        const auto model = makeModel();
        model->schedulePick({Kind::lightroom, id, library.package()}, store);
        QVERIFY(settle(*model, id));
        QVERIFY(model->stack(id));
        // Scaling 1024 by 683 to a width of 480 gives a height of 320.16, which becomes 320.
        QCOMPARE(model->stack(id)->images[0].size(), QSize(480, 320));
    }

    void anApplePhotosPickAsksThePhotoLibrary()
    {
        std::int64_t id = 0;
        // The first candidate has no data, so two of three are read, which is just enough for a
        // stack.
        const auto store = storeWith({"offline", "A", "B"}, &id);
        const auto model = makeModel();
        model->setPhotoLibrary(std::make_shared<FakePhotoLibrary>());
        test::StandardErrorCapture errors;
        model->schedulePick({Kind::applePhotos, id, std::nullopt}, store);
        QVERIFY(settle(*model, id));
        QVERIFY(model->stack(id));
        QCOMPARE(model->stack(id)->images.size(), 2);
        QCOMPARE(model->stack(id)->images[0].size(), QSize(480, 360));
        QVERIFY(errors.text().find("(applePhotos): 2 of 3 read in ") != std::string::npos);
    }
};

} // namespace corvel

// Runs on a QCoreApplication: the tests need an event loop and QImage, but no windows.
QTEST_GUILESS_MAIN(corvel::TilePhotosTest)
#include "TilePhotosTest.moc"
