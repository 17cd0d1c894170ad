#include <QAction>
#include <QDir>
#include <QTest>

#include "appearance/DarkTheme.h"
#include "appearance/Fonts.h"
#include "readers/FolderSource.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "statistics/StatisticsModels.h"
#include "statistics/StatisticsPlaceholder.h"
#include "support/LibraryHarness.h"

namespace corvel {

using namespace test;

namespace {

bool enabled(const MainWindow& window, const char* name)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    return action != nullptr && action->isEnabled();
}

const char* const menuItems[] = {"statistics.menu.back", "statistics.menu.rescan", "statistics.menu.resetRange"};

} // namespace

class StatisticsOpeningTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(Fonts::registerFonts().isEmpty());
        DarkTheme::apply(*qApp);
    }

    void aFirstScanOpensTheFoldersStatisticsWithTheStoredCounts()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 3);
        auto library = harness.make();
        MainWindow window(*library, StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ContentView& content = window.content();
        QCOMPARE(content.screen().kind, ScreenKind::sources);
        QVERIFY(!enabled(window, "statistics.menu.back"));

        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(QTest::qWaitFor([&] { return content.screen().kind == ScreenKind::statistics; }));
        const std::int64_t recordId = library->source(FolderSource::locationOf(folder))->record->id;
        QCOMPARE(content.screen().selection, SourceSelection(SourceRecordId{recordId}));
        QVERIFY(content.page(ScreenKind::statistics)->isVisible());
        QCOMPARE(harness.store()->itemCount(recordId, MediaKind::photo), 3);
        const auto lines = [&] { return content.statisticsPlaceholder()->text().split(QLatin1Char('\n')); };
        QVERIFY(QTest::qWaitFor([&] { return lines().contains(QStringLiteral("Canon: 3")); }));
        QCOMPARE(lines().mid(0, 3),
            (QStringList{QStringLiteral("Trip"), QStringLiteral("3 photos"), QStringLiteral("Brands")}));
        QVERIFY(enabled(window, "statistics.menu.back"));
        QVERIFY(enabled(window, "statistics.menu.rescan"));

        QDir().mkpath(QStringLiteral(CORVEL_SCREENS_DIR "/shell"));
        QVERIFY(window.grab().save(QStringLiteral(CORVEL_SCREENS_DIR "/shell/statistics-placeholder.png")));

        // A chooser the coordinator opens is one of the window's modal windows.
        library->chooseLightroomLibrary();
        QVERIFY(content.isModalShowing());
        QVERIFY(!enabled(window, "statistics.menu.back"));
        QWidget* chooser = window.findChild<QWidget*>(QStringLiteral("panel.lightroom"));
        QVERIFY(chooser != nullptr && chooser->isVisible() && chooser->isModal());
        chooser->close();
        QVERIFY(!content.isModalShowing());
        QVERIFY(enabled(window, "statistics.menu.back"));

        window.findChild<QAction*>(QStringLiteral("statistics.menu.back"))->trigger();
        QVERIFY(QTest::qWaitFor([&] { return content.screen().kind == ScreenKind::sources; }));
        for (const char* name : menuItems) {
            QVERIFY2(!enabled(window, name), name);
        }
        QVERIFY(content.statistics().isCached(SourceRecordId{recordId}));
    }

    void aFirstScanEndingUnderAChooserLeavesTheSourcesOnShow()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        MainWindow window(*library, StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        library->addFolder();
        QVERIFY(window.content().isModalShowing());

        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        LibraryHarness::settle();
        QCOMPARE(window.content().screen().kind, ScreenKind::sources);
        QVERIFY(!enabled(window, "statistics.menu.back"));
    }

    void removingTheShownFolderReturnsToTheSources()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        MainWindow window(*library, StatisticsModel::environment(harness.pools()), harness.root() / "Share image");
        window.show();
        library->addFolderSource(folder);
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(QTest::qWaitFor([&] { return window.content().screen().kind == ScreenKind::statistics; }));

        library->removeFolder(FolderSource::locationOf(folder));
        QVERIFY(QTest::qWaitFor([&] { return library->folders().empty(); }));
        QCOMPARE(window.content().screen().kind, ScreenKind::sources);
        QVERIFY(!window.content().statisticsPlaceholder());
        QVERIFY(!enabled(window, "statistics.menu.back"));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsOpeningTest)
#include "StatisticsOpeningTest.moc"
