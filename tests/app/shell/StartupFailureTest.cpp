/*
 * Puts a text file where the store belongs, tries to open the library on it, and checks both the
 * message made from the error and the state of the disk afterwards.
 */
#include <QTest>

#include "common/ThreadPools.h"
#include "library/Library.h"
#include "platform/AppFolders.h"
#include "shell/StartupFailure.h"
#include "support/TemporaryFolder.h"

namespace corvel {

using namespace test;

class StartupFailureTest : public QObject {
    Q_OBJECT

private slots:
    void aStoreThatCannotBeOpenedIsNamedAndLeftAsItWas()
    {
        TemporaryFolder root;
        // Whatever variable is asked for, the answer is a path of that name under the temporary
        // root, so the folders are not taken from the real environment.
        const AppFolders folders = AppFolders::fromEnvironment(
            [&](const char* name) -> std::optional<std::string> { return (root.path() / name).string(); });
        std::filesystem::create_directories(folders.data);
        writeFile(folders.storeFile(), "not a database, but someone's file");
        try {
            ThreadPools pools;
            Library::live(folders, pools);
            // Reached when live throws nothing. QFAIL also returns, so the checks after the
            // handler run just for the expected error.
            QFAIL("the store opened");
        } catch (const StoreError& error) {
            const QString message = StartupFailure::message(error);
            QVERIFY(message.startsWith(QStringLiteral("Corvel could not open the file “")
                                       + QString::fromStdString(folders.storeFile().string())
                                       + QStringLiteral("”. Nothing was changed in it.")));
            QVERIFY(message.contains(QStringLiteral("move it out of its folder")));
        }
        QCOMPARE(readFile(folders.storeFile()), std::string("not a database, but someone's file"));
        // The failed start must not leave a defaults file behind either.
        QVERIFY(!std::filesystem::exists(folders.defaultsFile()));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StartupFailureTest)
#include "StartupFailureTest.moc"
