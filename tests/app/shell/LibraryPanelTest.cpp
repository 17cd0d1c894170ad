/*
 * Checks what a library or folder chooser says, where it opens and what it lists. Choosers stands
 * in for the window: it gives the library a callback, so a request such as addFolder() ends in a
 * panel the test holds in `last` and can read or accept. Other panels are built directly with
 * LibraryPanel::folder(). ScopedVariable moves the home folder for one test, and has to be in
 * place before a panel is made, since the starting folder depends on it.
 */
#include <QDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <fstream>
#include <optional>

#include "shell/LibraryPanel.h"
#include "shell/PanelChoosers.h"
#include "support/AppTest.h"
#include "support/ApplePhotosPackages.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"

namespace corvel {

using namespace test;

namespace {

/// Sets an environment variable for as long as it lives, then puts back what was there.
class ScopedVariable {
public:
    // The old value is read in the initialiser list, before the body overwrites it. `name` is kept
    // as a pointer, so it has to outlive the object; a string literal does.
    ScopedVariable(const char* name, const std::filesystem::path& value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        qputenv(name, QByteArray::fromStdString(value.string()));
    }
    ~ScopedVariable()
    {
        // An unset variable and an empty one are different: the first is unset again, the second
        // is put back as an empty value.
        if (m_old) {
            qputenv(m_name, *m_old);
        } else {
            qunsetenv(m_name);
        }
    }
    // A copy would put the old value back a second time, possibly over a newer one.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

/// The choosers the coordinator asks for, taken in place of a window.
struct Choosers {
    explicit Choosers(Library& library)
        : panels(std::make_shared<PanelChoosers>([this](QDialog* chooser) {
            // Deletes the panel of the previous request, so one is held at a time. Deleting a null
            // QPointer does nothing, which covers the first request, and `last` stays null if the
            // dialog is not a LibraryPanel.
            delete last;
            last = qobject_cast<LibraryPanel*>(chooser);
        }))
    {
        library.setChoosers(panels);
    }
    ~Choosers() { delete last; }

    QString message() const { return last->findChild<QLabel*>(QStringLiteral("panel.message"))->text(); }
    std::filesystem::path start() const { return last->shownFolder(); }

    std::shared_ptr<PanelChoosers> panels;
    QPointer<LibraryPanel> last;
};

// Makes paths comparable where a folder is reached through a symbolic link. The path has to exist,
// or canonical() throws.
std::filesystem::path resolved(const std::filesystem::path& path)
{
    return std::filesystem::canonical(path);
}

} // namespace

class LibraryPanelTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theFirstPickAndTheICloudPickSayWhatTheyDo()
    {
        LibraryHarness harness;
        auto package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
        auto library = harness.make();
        Choosers choosers(*library);

        library.photos().scanApplePhotos();
        QVERIFY(choosers.last != nullptr);
        QCOMPARE(choosers.last->objectName(), QStringLiteral("panel.photos"));
        QCOMPARE(choosers.message(),
            QStringLiteral("Pick your Photos library package. Corvel reads it and never changes it."));

        // A readable package whose first scan was cancelled still has to connect Apple Photos.
        library->pickPhotosLibrary(package->package());
        library->cancelScan(SourceState::applePhotosId);
        QVERIFY(LibraryHarness::waitIdle(*library));
        // Access alone is not a connection: it is full here while the record is missing, so the
        // chooser still shows the first message.
        QVERIFY(!library->applePhotos().record);
        QCOMPARE(library.photos().photosAccess(), PhotoLibrary::Access::full);
        library->choosePhotosLibrary();
        QCOMPARE(choosers.message(),
            QStringLiteral("Pick your Photos library package. Corvel reads it and never changes it."));

        library->pickPhotosLibrary(package->package());
        // All three have to end: the first scan, the reading of iCloud details and the header
        // pass. Asking earlier could meet a state in between.
        QVERIFY(waitFor([&] {
            return library->completedFirstScan().has_value() && !library.photos().readingICloudDetails()
                   && library.photos().headerPass().status != HeaderPass::Status::running;
        }));
        library->choosePhotosLibrary();
        QVERIFY(choosers.last != nullptr);
        QCOMPARE(choosers.message(),
            QStringLiteral("Pick “Photos Library.photoslibrary” to read camera details for photos stored in iCloud. "
                           "Corvel reads it and never changes it."));
        QVERIFY(LibraryHarness::waitIdle(*library));
    }

    void choosersStartAtHomeThenWhereTheLastPickWasMade()
    {
        LibraryHarness harness;
        const std::filesystem::path home = harness.root() / "home";
        std::filesystem::create_directories(home);
        const ScopedVariable homeVariable("HOME", home);
        // On Linux the place of the Pictures folder can be set in a file under the configuration
        // folder, so that folder is moved too; otherwise the machine's own setting could be found.
        const ScopedVariable config("XDG_CONFIG_HOME", home / ".config");

        // Without a Pictures folder the chooser would fall back on the working folder.
        std::unique_ptr<LibraryPanel> first(LibraryPanel::folder());
        QCOMPARE(resolved(first->shownFolder()), resolved(home));
        std::filesystem::create_directories(home / "Pictures");
        std::unique_ptr<LibraryPanel> second(LibraryPanel::folder());
        QCOMPARE(resolved(second->shownFolder()), resolved(home / "Pictures"));

        harness.jpegFolder("Trips", 1);
        auto library = harness.make();
        Choosers choosers(*library);
        library->addFolder();
        QVERIFY(choosers.last != nullptr);
        // Picks Trips from inside the photos folder. The place remembered is the folder the pick
        // was made in, photos, not Trips itself.
        choosers.last->setDirectory(QString::fromStdString(harness.photos().string()));
        choosers.last->selectFile(QStringLiteral("Trips"));
        choosers.last->accept();
        QVERIFY(waitFor([&] { return !library->folders().empty(); }));
        QCOMPARE(library->folders().front().displayName(), QStringLiteral("Trips"));

        // Two kinds of chooser share that place, though the pick was made in one of them.
        for (const auto choose : {&Library::chooseLightroomLibrary, &Library::addFolder}) {
            (library.get()->*choose)();
            QCOMPARE(resolved(choosers.start()), resolved(harness.photos()));
        }
        QVERIFY(LibraryHarness::waitIdle(*library));
    }

    void onlyFoldersAreListedWithTheirWholeNames()
    {
        LibraryHarness harness;
        const std::string longName = "8093 Summer holidays in the mountains, with the notes";
        std::filesystem::create_directories(harness.photos() / longName);
        std::ofstream(harness.photos() / "notes.txt") << "x";
        std::unique_ptr<LibraryPanel> panel(LibraryPanel::folder(harness.photos()));
        panel->show();
        QVERIFY(waitForExposed(panel.get()));

        auto* list = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list != nullptr);
        const QModelIndex root = list->rootIndex();
        // The folder holds one directory and one text file, so one row means the file was left
        // out. The model fills in the background, hence the retry.
        CORVEL_TRY_COMPARE(list->model()->rowCount(root), 1);
        QCOMPARE(list->model()->index(0, 0, root).data().toString(), QString::fromStdString(longName));
        // QTreeView makes sizeHintForColumn() protected; through the base class it is public.
        const QAbstractItemView& view = *list;
        for (int column = 0; column < list->model()->columnCount(root); ++column) {
            CORVEL_TRY_VERIFY(list->columnWidth(column) >= view.sizeHintForColumn(column));
        }
        // The width of the text alone is not enough: the column also holds the indent and the
        // icon.
        QVERIFY(list->columnWidth(0) > list->fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
        QVERIFY(test::saveScreen(*panel, QStringLiteral("library"), QStringLiteral("folder-chooser")));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::LibraryPanelTest)
#include "LibraryPanelTest.moc"
