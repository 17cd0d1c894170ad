#include <QProcess>
#include <QTest>

#include <fstream>

#include "support/LibraryHarness.h"

namespace corvel {

using namespace test;

namespace {

/// The environment of a Corvel process whose folders all lie under `root`.
QProcessEnvironment privateFolders(const std::filesystem::path& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const std::filesystem::path folder = root / name;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        environment.insert(QString::fromLatin1(name), QString::fromStdString(folder.string()));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondCopyHandsItsFolderToTheFirstAndQuits()
    {
        LibraryHarness harness;
        const auto folder = harness.jpegFolder("Trip", 2);
        const QProcessEnvironment environment = privateFolders(harness.root());
        const auto socket = harness.root() / "XDG_RUNTIME_DIR" / "Corvel" / "instance";

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(QStringLiteral(CORVEL_EXECUTABLE), {});
        QVERIFY(first.waitForStarted());
        // The first copy listens, or ends: then what it wrote says why.
        const bool settled
            = QTest::qWaitFor([&] { return std::filesystem::exists(socket) || first.state() == QProcess::NotRunning; },
                LibraryHarness::patience);
        QVERIFY2(settled && std::filesystem::exists(socket), first.readAllStandardError().constData());

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(CORVEL_EXECUTABLE), {QString::fromStdString(folder.string())});
        QVERIFY(second.waitForFinished(LibraryHarness::patience));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        const QByteArray expected
            = "Corvel: already running as process " + QByteArray::number(first.processId()) + "; quitting\n";
        QVERIFY2(second.readAllStandardError().contains(expected), expected.constData());

        QByteArray firstErrors;
        QVERIFY(QTest::qWaitFor(
            [&] {
                firstErrors += first.readAllStandardError();
                return firstErrors.contains("Corvel: scan ended: Trip: idle, 2 photos");
            },
            LibraryHarness::patience));
        first.kill();
        first.waitForFinished();
    }

    void aDataFolderThatCannotBeMadeStopsStartUpWithItsReason()
    {
        LibraryHarness harness;
        const QProcessEnvironment environment = privateFolders(harness.root());
        // A file where the data folder belongs: the lock file beside the store cannot be opened.
        std::filesystem::path blocked = harness.root() / "XDG_DATA_HOME" / "Corvel";
        std::ofstream(blocked) << "not a folder";

        QProcess copy;
        copy.setProcessEnvironment(environment);
        copy.start(QStringLiteral(CORVEL_EXECUTABLE), {});
        QVERIFY(copy.waitForStarted());
        QByteArray errors;
        const bool told = QTest::qWaitFor(
            [&] {
                errors += copy.readAllStandardError();
                return errors.contains("library.sqlite.lock") || copy.state() == QProcess::NotRunning;
            },
            LibraryHarness::patience);
        errors += copy.readAllStandardError();
        QVERIFY2(told && errors.contains("could not use the file"), errors.constData());
        QVERIFY2(!errors.contains("already running"), errors.constData());
        // It waits for its message to be read; nothing else is to be seen of it.
        copy.kill();
        copy.waitForFinished();
    }
};

} // namespace corvel

QTEST_MAIN(corvel::InstanceTest)
#include "InstanceTest.moc"
