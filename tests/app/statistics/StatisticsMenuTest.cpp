/*
 * Triggers the statistics entries of a View menu and checks what they do to a model and how their
 * state follows it. The entries work only while commands are set: publishing them hands the menu a
 * model and callbacks, and setting nullopt takes them away again. Saved views reach the menu
 * through a function instead, so a test changes them, calls update() and emits aboutToShow()
 * before reading the submenu.
 */
#include <QAction>
#include <QMenu>
#include <QTest>

#include "statistics/StatisticsMenu.h"
#include "statsmodel/StatisticsFixture.h"

namespace corvel {

class StatisticsMenuTest : public QObject {
    Q_OBJECT

private:
    // The order of the members matters: `menu` is built on `viewMenu` and reads `saved`, so it
    // comes after both and is destroyed before them. The lambdas capture `this` and are valid only
    // as long as the Setup is.
    struct Setup {
        StatisticsFixture fixture;
        std::unique_ptr<StatisticsModel> model;
        QMenu viewMenu;
        SavedViews saved;
        // Returns a copy of `saved` as it is at the time of the call, so a later change is seen
        // only when the menu asks again.
        StatisticsMenu menu{viewMenu, [this] { return saved; }};
        int backs = 0;

        Setup()
        {
            model = fixture.model(fixture.addSynthetic(1, 600));
            fixture.loaded(*model);
        }

        void publish(bool withRescan)
        {
            StatisticsCommands commands;
            commands.model = model.get();
            commands.back = [this] { ++backs; };
            // Leaving this callback unset is what disables the rescan entry; the empty lambdas do
            // nothing when run but count as set, so their entries are enabled.
            if (withRescan) {
                commands.rescan = [] {};
            }
            commands.copyShareImage = [] {};
            commands.openShareSheet = [] {};
            commands.openSaveSheet = [] {};
            menu.setCommands(commands);
        }

        // The result is dereferenced at once, so the name must be one the menu has an action for.
        QAction& item(const char* name) { return *menu.action(QString::fromLatin1(name)); }
    };

private slots:
    void everyItemIsDisabledWithoutAScreen()
    {
        Setup setup;
        // Separators are let through because a QAction counts as enabled by default, though
        // nothing can be triggered on it.
        for (QAction* action : setup.viewMenu.actions()) {
            QVERIFY2(!action->isEnabled() || action->isSeparator(), qPrintable(action->objectName()));
        }
        QVERIFY(setup.item("statistics.menu.previous").shortcut().isEmpty());
        // QAction::trigger() does nothing on a disabled action, so the selection stays on brands,
        // where the model starts.
        setup.item("statistics.menu.statistic.lenses").trigger();
        QCOMPARE(setup.model->selected().id, std::string("brands"));
    }

    void itemsFollowTheScreen()
    {
        Setup setup;
        setup.publish(false);
        QCOMPARE(setup.item("statistics.menu.back").shortcut(), QKeySequence(QStringLiteral("Ctrl+[")));
        // Brands is the first statistic, so there is no previous one. Countries, chosen below, is
        // the other end of the order, where it is the next entry that goes dark.
        QVERIFY(!setup.item("statistics.menu.previous").isEnabled());
        QVERIFY(setup.item("statistics.menu.next").isEnabled());
        QCOMPARE(setup.item("statistics.menu.next").shortcut(), QKeySequence(Qt::Key_Right));
        QVERIFY(!setup.item("statistics.menu.rescan").isEnabled());
        QVERIFY(!setup.item("statistics.menu.resetRange").isEnabled());
        QVERIFY(setup.item("statistics.menu.saveView").isEnabled());
        QVERIFY(setup.item("statistics.menu.copyShareImage").isEnabled());
        QCOMPARE(setup.item("statistics.menu.statistic.countries").shortcut(), QKeySequence(QStringLiteral("Ctrl+8")));

        setup.item("statistics.menu.statistic.countries").trigger();
        QCOMPARE(setup.model->selected().id, std::string("countries"));
        QVERIFY(!setup.item("statistics.menu.next").isEnabled());
        setup.item("statistics.menu.back").trigger();
        QCOMPARE(setup.backs, 1);

        // Countries does have a previous statistic, so it is the open lens list alone that
        // disables the entry and removes its shortcut. Choosing a statistic by name still works
        // meanwhile.
        setup.model->setLensListOpen(true);
        QVERIFY(!setup.item("statistics.menu.previous").isEnabled());
        QVERIFY(setup.item("statistics.menu.previous").shortcut().isEmpty());
        setup.item("statistics.menu.statistic.years").trigger();
        QCOMPARE(setup.model->selected().id, std::string("years"));
        QVERIFY(!setup.item("statistics.menu.nextChart").isEnabled());

        setup.menu.setCommands(std::nullopt);
        QVERIFY(!setup.item("statistics.menu.back").isEnabled());
    }

    void nextChartKindCycles()
    {
        Setup setup;
        setup.publish(true);
        // The entry acts on the selected statistic, so cameras has to be selected before its
        // stored style is followed through over time, pie and bar.
        setup.model->setSelected(statistic("cameras"));
        QVERIFY(setup.item("statistics.menu.rescan").isEnabled());
        const std::vector<ChartStyle> expected{ChartStyle::overTime, ChartStyle::pie, ChartStyle::bar};
        for (ChartStyle style : expected) {
            setup.item("statistics.menu.nextChart").trigger();
            QCOMPARE(setup.model->storedChartStyle(statistic("cameras")), style);
        }
        // A split rules out changing the chart kind, so the entry that has just worked three times
        // is now disabled.
        setup.model->setSplit(*Split::byId("country"), statistic("cameras"));
        QVERIFY(!setup.item("statistics.menu.nextChart").isEnabled());
    }

    void splitAndSavedViewLists()
    {
        Setup setup;
        setup.publish(false);
        QVERIFY(!setup.menu.savedMenu().menuAction()->isEnabled());
        // No menu is opened in this test, so the signal that brings the submenu up to date is
        // emitted by hand. An empty collection still gives one entry, the text saying so.
        emit setup.menu.savedMenu().aboutToShow();
        QCOMPARE(setup.menu.savedMenu().actions().size(), 1);
        QCOMPARE(setup.menu.savedMenu().actions().front()->text(), QStringLiteral("No Saved Views"));

        emit setup.menu.splitMenu().aboutToShow();
        QVERIFY(setup.menu.action(QStringLiteral("statistics.menu.split.none"))->isChecked());
        setup.menu.action(QStringLiteral("statistics.menu.split.lensName"))->trigger();
        QCOMPARE(setup.model->split(statistic("brands"))->dimension.id, std::string("lensName"));

        // Mine and Twin differ only in name and both match the model's present state. Only the
        // first match may be ticked, so Twin has to stay unchecked.
        setup.saved.views = {SavedView::make("Mine", "brands", ChartStyle::pie, "lensName", std::nullopt, {}),
            SavedView::make("Twin", "brands", ChartStyle::pie, "lensName", std::nullopt, {}),
            SavedView::make("Years", "years", ChartStyle::bar, std::nullopt, std::nullopt, {})};
        // `saved` is plain data that announces no change, so the menu has to be told to look
        // again.
        setup.menu.update();
        emit setup.menu.savedMenu().aboutToShow();
        const QList<QAction*> views = setup.menu.savedMenu().actions();
        QVERIFY(views[0]->isChecked());
        QVERIFY(!views[1]->isChecked());
        views[2]->trigger();
        QCOMPARE(setup.model->selected().id, std::string("years"));

        // resize() fills the list up to the limit with copies of the first view. At the limit no
        // further view can be saved, so the entry is disabled.
        setup.saved.views.resize(SavedViews::limit, setup.saved.views.front());
        setup.menu.update();
        QVERIFY(!setup.item("statistics.menu.saveView").isEnabled());
        setup.fixture.drain();
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsMenuTest)
#include "StatisticsMenuTest.moc"
