/*
 * Runs real Corvel processes beside one another and judges them by exit status, standard error and
 * the socket file. Copies given the same environment from privateFolders share a data folder,
 * where the store lock lies, and a runtime folder, where the socket lies, so a test steers a
 * meeting by changing one of the two. The usual path is startListening for the first copy, a
 * second copy started with an item, and errorsUntil on the copy that should open it. Reading a
 * copy's standard error uses it up, so the order of reads matters throughout.
 */
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>

#include "support/ApplePhotosPackages.h"
#include "support/LibraryHarness.h"

namespace corvel {

using namespace test;

namespace {

/// The environment of a Corvel process whose folders all lie under `root`.
QProcessEnvironment privateFolders(const std::filesystem::path& root)
{
    // Starts from the real environment, so that the process keeps what it needs to run, such as
    // its library paths; the folders and the platform are then replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const std::filesystem::path folder = root / name;
        std::filesystem::create_directories(folder);
        // The XDG rules want the runtime folder open to its owner alone. This call replaces the
        // permissions, so rights of the group and of others go away.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        environment.insert(QString::fromLatin1(name), QString::fromStdString(folder.string()));
    }
    // Lets the copies run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

void start(QProcess& copy, const QProcessEnvironment& environment, const std::optional<std::filesystem::path>& item)
{
    copy.setProcessEnvironment(environment);
    copy.start(
        QStringLiteral(CORVEL_EXECUTABLE), item ? QStringList{QString::fromStdString(item->string())} : QStringList{});
}

/// Starts a copy of Corvel and waits until it listens at `socket`, or ends: then what it wrote says
/// why.
bool startListening(QProcess& copy, const QProcessEnvironment& environment, const std::filesystem::path& socket)
{
    start(copy, environment, std::nullopt);
    if (!copy.waitForStarted(patience)) {
        return false;
    }
    // The end of the process settles the wait too, so a copy that fails at start-up does not use
    // up the whole patience.
    const bool settled
        = waitFor([&] { return std::filesystem::exists(socket) || copy.state() == QProcess::NotRunning; });
    if (!settled || !std::filesystem::exists(socket)) {
        qWarning("%s", copy.readAllStandardError().constData());
        return false;
    }
    // On success nothing has been read from the copy, so errorsUntil still finds what it wrote
    // before the socket appeared.
    return true;
}

/// Gathers what `copy` writes to standard error into `errors` until `enough` holds, or the copy has
/// ended; whether it held.
bool errorsUntil(QProcess& copy, QByteArray& errors, const std::function<bool()>& enough)
{
    // Each read returns just what is new, hence the appending. `enough` usually looks into
    // `errors`, so a caller has to hand over the same array that its condition captures.
    const bool settled = waitFor([&] {
        errors += copy.readAllStandardError();
        return enough() || copy.state() == QProcess::NotRunning;
    });
    // The copy can write its last words and end between the read and the look at its state.
    // Reading once more and asking `enough` again keeps those words from being missed.
    errors += copy.readAllStandardError();
    return settled && enough();
}

// For "Trip" and 2 this gives "Corvel: scan ended: Trip: idle, 2 photos". The colon after the name
// keeps one folder from matching another whose name merely begins the same way.
QByteArray scanEnded(const std::string& folderName, int photos)
{
    return QByteArray::fromStdString(
        "Corvel: scan ended: " + folderName + ": idle, " + std::to_string(photos) + " photos");
}

/// What each copy wrote to standard error, for a failure's message.
QByteArray allErrors(const std::vector<std::unique_ptr<QProcess>>& copies)
{
    // Holds just what has not been read before; a caller that has already gathered output with
    // errorsUntil has to add that itself.
    QByteArray errors;
    for (const auto& copy : copies) {
        errors += "process " + QByteArray::number(copy->processId()) + ":\n" + copy->readAllStandardError();
    }
    return errors;
}

/// Waits until all copies but one have ended, each with status 0, and returns the one left.
QProcess* theOneThatStays(const std::vector<std::unique_ptr<QProcess>>& copies)
{
    // Counts a process that is still starting as running, so a copy launched a moment ago is not
    // taken for one that has ended.
    const auto running = [&] {
        return std::count_if(
            copies.begin(), copies.end(), [](const auto& copy) { return copy->state() != QProcess::NotRunning; });
    };
    // The wait also ends when no copy is left, so the count is checked again: none left is a
    // failure, as is more than one when patience runs out.
    if (!waitFor([&] { return running() <= 1; }) || running() != 1) {
        return nullptr;
    }
    QProcess* staying = nullptr;
    for (const auto& copy : copies) {
        if (copy->state() != QProcess::NotRunning) {
            // A copy that crashed or reported an error spoils the result, even if exactly one
            // other is still running.
            staying = copy.get();
        } else if (copy->exitStatus() != QProcess::NormalExit || copy->exitCode() != 0) {
            return nullptr;
        }
    }
    return staying;
}

void stopAll(const std::vector<std::unique_ptr<QProcess>>& copies)
{
    // Waiting after the kill matters: a QProcess destroyed while its process still runs complains
    // and has to end it itself.
    for (const auto& copy : copies) {
        copy->kill();
        copy->waitForFinished(patience);
    }
}

} // namespace

class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondCopyHandsItsItemToTheFirstAndQuits_data()
    {
        QTest::addColumn<bool>("photosLibrary");
        QTest::addColumn<QByteArray>("scanned");
        QTest::newRow("folder") << false << QByteArray("Corvel: scan ended: Trip: idle, 2 photos");
        // Handing the package over is choosing it: the running copy scans it with no chooser.
        QTest::newRow("Photos library") << true << QByteArray("Corvel: scan ended: Apple Photos: idle, 3 photos");
    }

    void aSecondCopyHandsItsItemToTheFirstAndQuits()
    {
        QFETCH(bool, photosLibrary);
        QFETCH(QByteArray, scanned);
        LibraryHarness harness;
        // Declared outside the branch, so that the fixture lives as long as the copies that read
        // its package.
        std::unique_ptr<PhotosPackageFixture> package;
        std::filesystem::path item;
        if (photosLibrary) {
            package = photosPackage(harness.root() / "pictures", PhotosNaming::newer, 2, 1);
            item = package->package();
        } else {
            item = harness.jpegFolder("Trip", 2);
        }
        const QProcessEnvironment environment = privateFolders(harness.root());
        const auto socket = harness.root() / "XDG_RUNTIME_DIR" / "Corvel" / "instance";

        QProcess first;
        // The second copy may start once the first one listens; earlier, the two could meet during
        // start-up, which is another test's subject.
        QVERIFY(startListening(first, environment, socket));

        QProcess second;
        start(second, environment, item);
        QVERIFY(second.waitForFinished(patience));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The process number ties the message to this first copy, not to some other Corvel that
        // happens to run on the machine.
        const QByteArray expected
            = "Corvel: already running as process " + QByteArray::number(first.processId()) + "; quitting\n";
        QVERIFY2(second.readAllStandardError().contains(expected), expected.constData());

        // The second copy's clean exit says just that it was answered. That the item was really
        // opened shows in the first copy's own output.
        QByteArray firstErrors;
        QVERIFY2(
            errorsUntil(first, firstErrors, [&] { return firstErrors.contains(scanned); }), firstErrors.constData());
        first.kill();
        first.waitForFinished(patience);
    }

    // As a file manager that opens several folders at once with the running copy.
    void aSecondCopyHandsEveryItemOver()
    {
        LibraryHarness harness;
        const QProcessEnvironment environment = privateFolders(harness.root());
        QProcess first;
        QVERIFY(startListening(first, environment, harness.root() / "XDG_RUNTIME_DIR" / "Corvel" / "instance"));

        QProcess second;
        // The start helper takes one item at most, so the two folders are passed here directly.
        second.setProcessEnvironment(environment);
        second.start(
            QStringLiteral(CORVEL_EXECUTABLE), {QString::fromStdString(harness.jpegFolder("Trip", 2).string()),
                                                   QString::fromStdString(harness.jpegFolder("Home", 2).string())});
        QVERIFY(second.waitForFinished(patience));
        QCOMPARE(second.exitCode(), 0);

        QByteArray errors;
        // Both lines have to turn up, in either order, since the two scans may end in any
        // sequence.
        const bool scanned = errorsUntil(first, errors,
            [&] { return errors.contains(scanEnded("Trip", 2)) && errors.contains(scanEnded("Home", 2)); });
        QVERIFY2(scanned, errors.constData());
        first.kill();
        first.waitForFinished(patience);
    }

    // A copy started with another runtime folder finds the running copy but not where it listens.
    void aSecondCopyThatCannotHandOverItsFolderSaysSoAndFails()
    {
        LibraryHarness harness;
        const auto folder = harness.jpegFolder("Trip", 1);
        const QProcessEnvironment environment = privateFolders(harness.root());
        QProcess first;
        QVERIFY(startListening(first, environment, harness.root() / "XDG_RUNTIME_DIR" / "Corvel" / "instance"));

        QProcessEnvironment elsewhere = environment;
        const auto otherRuntime = harness.root() / "other runtime";
        std::filesystem::create_directories(otherRuntime);
        std::filesystem::permissions(otherRuntime, std::filesystem::perms::owner_all);
        // The data folder stays the same, so the second copy still meets the lock of the first,
        // but it looks for the socket in a folder where nobody listens.
        elsewhere.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(otherRuntime.string()));
        QProcess second;
        second.setProcessEnvironment(elsewhere);
        second.start(QStringLiteral(CORVEL_EXECUTABLE), {QString::fromStdString(folder.string())});
        QVERIFY(second.waitForFinished(patience));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        const QByteArray errors = second.readAllStandardError();
        // The message names the place where the second copy looked, in the other runtime folder,
        // not the place where the first one listens.
        const QByteArray expected = "Corvel: " + QByteArray::fromStdString(folder.string())
                                    + " was not opened: the running copy did not answer at "
                                    + QByteArray::fromStdString((otherRuntime / "Corvel" / "instance").string()) + "\n";
        QVERIFY2(errors.contains(expected), errors.constData());
        QVERIFY(errors.contains("Corvel: already running as process " + QByteArray::number(first.processId())));
        first.kill();
        first.waitForFinished(patience);
    }

    // A copy whose window has closed has closed its channel, yet holds the store lock until it
    // ends (it may be handing the clipboard over): a copy started meanwhile waits for it to end and
    // then starts in its place, with its item; one that does not end within the wait is reported.
    void aCopyThatDoesNotAnswerIsWaitedFor_data()
    {
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<bool>("ends");
        QTest::newRow("ends, a folder to open") << true << true;
        QTest::newRow("ends, nothing to open") << false << true;
        QTest::newRow("stays, a folder to open") << true << false;
        QTest::newRow("stays, nothing to open") << false << false;
    }

    void aCopyThatDoesNotAnswerIsWaitedFor()
    {
        QFETCH(bool, withFolder);
        QFETCH(bool, ends);
        LibraryHarness harness;
        const auto folder = harness.jpegFolder("Trip", 2);
        const QProcessEnvironment environment = privateFolders(harness.root());
        const auto socket = harness.root() / "XDG_RUNTIME_DIR" / "Corvel" / "instance";
        QProcess first;
        QVERIFY(startListening(first, environment, socket));
        // As its channel closing does: no copy can reach it any more.
        std::filesystem::remove(socket);

        QProcess second;
        start(second, environment, withFolder ? std::optional(folder) : std::nullopt);
        QByteArray errors;
        const QByteArray waiting = "Corvel: the running copy (process " + QByteArray::number(first.processId())
                                   + ") did not answer at " + QByteArray::fromStdString(socket.string())
                                   + "; waiting up to 10 seconds for it to answer or end\n";
        // The first copy must not be ended before this line appears. Otherwise the second could
        // find the lock free and start as usual, and the wait would never be tested.
        QVERIFY2(errorsUntil(second, errors, [&] { return errors.contains(waiting); }), errors.constData());

        if (ends) {
            first.kill();
            // The lock is held until the process has ended, so the second copy can take over from
            // here on.
            QVERIFY(first.waitForFinished(patience));
            const QByteArray scanned = "Corvel: scan ended: Trip: idle, 2 photos";
            // The socket file was removed above, so its return shows that the second copy now
            // listens. With nothing to open, that is the sign to wait for; with a folder, its scan
            // has to end as well.
            const bool started = errorsUntil(second, errors,
                [&] { return std::filesystem::exists(socket) && (!withFolder || errors.contains(scanned)); });
            QVERIFY2(started && second.state() == QProcess::Running, errors.constData());
            // Works both ways: with a folder the scan line must be there, and without one it must
            // be absent.
            QVERIFY2(withFolder == errors.contains(scanned), errors.constData());
            QVERIFY2(!errors.contains("quitting"), errors.constData());
            second.kill();
            second.waitForFinished(patience);
            return;
        }
        // The copy waits up to ten seconds before it gives up, so patience has to be longer than
        // that for this to hold.
        QVERIFY(second.waitForFinished(patience));
        // The waiting message was already read, so the rest is added to it.
        errors += second.readAllStandardError();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        // The report fits what was asked for: an item that was not opened or, without an item, a
        // window that was not brought forward.
        const QByteArray what = withFolder ? QByteArray::fromStdString(folder.string()) + " was not opened"
                                           : QByteArray("Corvel was not brought forward");
        const QByteArray expected = "Corvel: " + what + ": the running copy did not answer at "
                                    + QByteArray::fromStdString(socket.string()) + "\n";
        QVERIFY2(errors.contains(expected), errors.constData());
        // Giving up must leave the first copy alone, even though it did not answer.
        QVERIFY(first.state() == QProcess::Running);
        first.kill();
        first.waitForFinished(patience);
    }

    // As a file manager that opens several folders one by one: the copies meet while each is still
    // starting, and whichever stays is handed every other copy's folder.
    void copiesStartedTogetherOpenEveryFolderInOne()
    {
        LibraryHarness harness;
        const QProcessEnvironment environment = privateFolders(harness.root());
        std::vector<std::unique_ptr<QProcess>> copies;
        std::vector<QByteArray> scans;
        // No copy is waited for before the next one starts, so it is left open which of them gets
        // the lock first.
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "Trip " + std::to_string(i);
            const auto folder = harness.jpegFolder(name, 2);
            scans.push_back(scanEnded(name, 2));
            copies.push_back(std::make_unique<QProcess>());
            start(*copies.back(), environment, folder);
        }

        // The other four have to end with status 0, so a copy that could not hand its folder over
        // fails the test here.
        QProcess* staying = theOneThatStays(copies);
        QVERIFY2(staying, allErrors(copies).constData());
        QByteArray errors;
        // The list includes the folder that the staying copy was started with, so its own item
        // must not be lost among those handed to it.
        const bool scanned = errorsUntil(*staying, errors, [&] {
            return std::all_of(
                scans.begin(), scans.end(), [&](const QByteArray& scan) { return errors.contains(scan); });
        });
        QVERIFY2(scanned, (errors + allErrors(copies)).constData());
        stopAll(copies);
    }

    // A copy started while another waits for a quitting copy: whichever of the two takes its place
    // opens both folders.
    void aCopyStartedDuringAWaitHandsItsFolderToTheOneThatTakesOver()
    {
        LibraryHarness harness;
        const QProcessEnvironment environment = privateFolders(harness.root());
        const auto socket = harness.root() / "XDG_RUNTIME_DIR" / "Corvel" / "instance";
        QProcess quitting;
        QVERIFY(startListening(quitting, environment, socket));
        // Leaves this copy holding the lock with no socket to reach it by, like one that is
        // quitting.
        std::filesystem::remove(socket);

        std::vector<std::unique_ptr<QProcess>> copies;
        for (const std::string name : {"Trip", "Home"}) {
            copies.push_back(std::make_unique<QProcess>());
            start(*copies.back(), environment, harness.jpegFolder(name, 2));
            QByteArray errors;
            // Going on only after this message means that both copies are waiting when the lock
            // becomes free. What is read here is gone for later reads, but no scan line can be
            // lost, since neither copy takes over while the quitting one runs.
            const bool waiting = errorsUntil(*copies.back(), errors, [&] { return errors.contains("waiting up to"); });
            QVERIFY2(waiting, errors.constData());
        }
        quitting.kill();
        QVERIFY(quitting.waitForFinished(patience));

        // One of the two takes the lock; the other has to hand its folder over and end with status
        // 0.
        QProcess* staying = theOneThatStays(copies);
        QVERIFY2(staying, allErrors(copies).constData());
        QByteArray errors;
        const bool scanned = errorsUntil(*staying, errors,
            [&] { return errors.contains(scanEnded("Trip", 2)) && errors.contains(scanEnded("Home", 2)); });
        QVERIFY2(scanned, errors.constData());
        stopAll(copies);
    }

    void aDataFolderThatCannotBeMadeStopsStartUpWithItsReason()
    {
        LibraryHarness harness;
        // Has to come before the blocking file is written, since it creates the XDG_DATA_HOME
        // folder that the file goes into. It does not create "Corvel" inside, so that name is
        // still free.
        const QProcessEnvironment environment = privateFolders(harness.root());
        // A file where the data folder belongs: the lock file beside the store cannot be opened.
        std::filesystem::path blocked = harness.root() / "XDG_DATA_HOME" / "Corvel";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the copy starts.
        std::ofstream(blocked) << "not a folder";

        QProcess copy;
        copy.setProcessEnvironment(environment);
        copy.start(QStringLiteral(CORVEL_EXECUTABLE), {});
        QVERIFY(copy.waitForStarted(patience));
        QByteArray errors;
        // The lock file's name in the output shows which file the start-up failed on.
        const bool told = errorsUntil(copy, errors, [&] { return errors.contains("library.sqlite.lock"); });
        QVERIFY2(told && errors.contains("could not use the file"), errors.constData());
        // A lock file that cannot be opened must not be mistaken for a lock that another copy
        // holds.
        QVERIFY2(!errors.contains("already running"), errors.constData());
        // It waits for its message to be read; nothing else is to be seen of it.
        copy.kill();
        copy.waitForFinished(patience);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::InstanceTest)
#include "InstanceTest.moc"
