/*
 * Drives the whole settings screen inside a real main window, over a library made by the test
 * harness, with clicks and key presses. SettingsWindow opens the window on that screen; a test
 * then calls laidOut() before it relies on sizes, or activeForKeys() before it sends keys through
 * the focus. Most checks follow one action to several ends: the control itself, the Appearance or
 * Library object behind it, and the value stored in the harness's defaults. The reset tests go
 * further and watch an operation that continues after the click, both when it succeeds and when
 * another reader of the store holds it up. The helpers ahead of the class turn the screen into
 * lists and counts that can be compared in one step.
 */
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include "appearance/Appearance.h"
#include "appearance/DarkTheme.h"
#include "appearance/Palette.h"
#include "common/UpdatePage.h"
#include "settings/AccentOption.h"
#include "settings/AcknowledgementsSheet.h"
#include "settings/AppearancePreview.h"
#include "settings/LinkButton.h"
#include "settings/OptionSwitch.h"
#include "settings/SettingsSection.h"
#include "settings/SettingsView.h"
#include "settings/ThemeOption.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "statsmodel/StatisticsModels.h"
#include "support/AppTest.h"
#include "support/LibraryHarness.h"
#include "support/OtherProgramRead.h"
#include "support/Patience.h"
#include "support/TextRoom.h"
#include "widgets/CrossFade.h"
#include "widgets/TileButton.h"
#include "widgets/WrappedText.h"

namespace corvel {

using namespace test;

namespace {

/// The window on the settings screen, shown at `size`.
struct SettingsWindow {
    // The constructor returns with the screen chosen but perhaps not yet laid out or faded in.
    // Tests that only click a control or read its state can go on at once; those that measure need
    // laidOut() first.
    explicit SettingsWindow(
        const Coordinators& library, LibraryHarness& harness, QSize size = MainWindow::defaultWindowSize)
        : window(
            *library, library.photos(), StatisticsModel::environment(harness.pools()), harness.root() / "Share image")
    {
        window.resize(size);
        window.show();
        content().setScreen({ScreenKind::settings, std::nullopt});
    }

    /// Shown, with the screen laid out at the window's size and faded in.
    bool laidOut()
    {
        // The condition is evaluated again until it holds. The left column is ready when the
        // scroll area has stretched its content to the viewport's width, and a CrossFade still
        // among the window's children means that the previous screen is being faded out.
        return waitForExposed(&window) && waitFor([&] {
            const QScrollArea& left = view().leftColumn();
            return view().isVisible() && left.widget()->width() == left.viewport()->width()
                   && window.findChild<CrossFade*>() == nullptr;
        });
    }

    /// Laid out, and the active window, so that keys reach it.
    bool activeForKeys()
    {
        // A window that has not been exposed cannot be relied on to become active, so the layout
        // comes first, and a failure there is reported without trying the activation.
        if (!laidOut()) {
            return false;
        }
        window.activateWindow();
        return waitForActive(&window);
    }

    ContentView& content() { return window.content(); }
    // Looks the view up at each call, because changing screens can replace it. It may be called
    // only while the settings screen is up, since the pointer is dereferenced unchecked.
    SettingsView& view() { return *content().settingsView(); }
    // Searches the whole tree below the window, so it also finds the alerts, the picker and the
    // sheet once they are open. It gives nullptr when nothing has that name and type.
    template <typename T> T* find(const QString& name) { return window.findChild<T*>(name); }

    MainWindow window;
};

// The titles come in the order of the widget tree, not by position on the screen.
QStringList sectionTitles(const QWidget& view)
{
    QStringList titles;
    for (const SettingsSection* section : view.findChildren<SettingsSection*>()) {
        titles << section->title();
    }
    return titles;
}

// Counting all the rows shows that the previous choice was released; asking only the newly picked
// row would miss a second one left on.
int selectedAccentRows(const QWidget& view)
{
    int selected = 0;
    for (const AccentOption* row : view.findChildren<AccentOption*>()) {
        selected += row->isSelected() ? 1 : 0;
    }
    return selected;
}

/// The reset alert's button with `role`, or the one named `name`.
QAbstractButton* alertButton(QMessageBox& alert, QMessageBox::ButtonRole role)
{
    // The first button with the role is returned, and nullptr when the alert has none.
    for (QAbstractButton* button : alert.buttons()) {
        if (alert.buttonRole(button) == role) {
            return button;
        }
    }
    return nullptr;
}

/// What names a control in the walk: its identifier, else its accessible name.
QString nameOf(const QWidget* widget)
{
    if (widget == nullptr) {
        // A missing focus widget becomes a visible word, so a broken walk shows up as a difference
        // between lists instead of a crash.
        return QStringLiteral("(none)");
    }
    // The theme row is listed below as "Dark", its accessible name, while the other stops are
    // listed by their object names.
    return widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
}

/// The controls of the screen in the order Tab reaches them; the update link only when the build
/// names a web page.
QStringList controlsInTabOrder()
{
    QStringList names{QStringLiteral("back"), QStringLiteral("Dark"), QStringLiteral("tilePhotos.switch")};
    // The presets are taken from the same list as the rows' names, so a new preset joins the
    // expected order without a change here.
    for (const AccentPreset preset : AccentPresets::allCases()) {
        names << QStringLiteral("accent.") + QString::fromUtf8(AccentPresets::name(preset));
    }
    names << QStringLiteral("accent.Custom") << QStringLiteral("reset");
    if (hasUpdatePage()) {
        names << QStringLiteral("about.checkForUpdates");
    }
    names << QStringLiteral("acknowledgements.open");
    return names;
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count, so pixels blended at a rounded or smoothed edge are left
            // out. rgb() reports full opacity for both colours, which keeps alpha out of the
            // comparison.
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class SettingsViewTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theScreenShowsItsFiveSectionsBesideThePreview_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default window") << MainWindow::defaultWindowSize;
        QTest::newRow("smallest window") << MainWindow::minimumWindowSize;
    }
    void theScreenShowsItsFiveSectionsBesideThePreview()
    {
        QFETCH(QSize, size);
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness, size);
        // The widths and positions compared further down mean nothing until the layout has
        // settled.
        QVERIFY(settings.laidOut());
        SettingsView& view = settings.view();
        QVERIFY(view.isVisible());

        QCOMPARE(sectionTitles(view),
            (QStringList{QStringLiteral("01 Theme"), QStringLiteral("02 Tiles"), QStringLiteral("03 Accent"),
                QStringLiteral("04 Reset"), QStringLiteral("05 About")}));
        QCOMPARE(settings.find<QLabel>(QStringLiteral("settings.title"))->text(), QStringLiteral("Settings"));
        QCOMPARE(settings.find<QAbstractButton>(QStringLiteral("back"))->accessibleName(), QStringLiteral("Sources"));
        QCOMPARE(settings.find<QLabel>(QStringLiteral("about.privacy"))->text(),
            QStringLiteral("Nothing leaves this computer"));
        const auto* version = settings.find<WrappedText>(QStringLiteral("about.version"));
        // CORVEL_VERSION is a string literal that the compiler joins to its neighbours. What
        // stands between the brackets is left open, so the test does not depend on the build.
        QVERIFY(version->text().startsWith(QStringLiteral("Corvel · Version " CORVEL_VERSION " (")));
        QVERIFY(version->text().endsWith(QStringLiteral(") · Direct download")));
        QCOMPARE(view.resetButton().title(), QStringLiteral("Reset Corvel"));
        QVERIFY(view.resetButton().isEnabled());
        for (const char* name :
            {"acknowledgements.open", "about.checkForUpdates", "tilePhotos.switch", "accent.Cyan", "accent.Custom"}) {
            QVERIFY2(settings.find<QWidget>(QString::fromLatin1(name)) != nullptr, name);
        }
        const auto* theme = view.findChild<ThemeOption*>();
        QVERIFY(theme->isSelected() && theme->isAvailable());
        QCOMPARE(theme->accessibleDescription(), QString());

        // The left column keeps its width; the right column takes the rest.
        QCOMPARE(view.leftColumn().width(), SettingsView::leftColumnWidth);
        // What remains of the window after a margin of 36 on both sides, the left column and the
        // space between the columns.
        const int right = size.width() - 2 * 36 - SettingsView::leftColumnWidth - SettingsView::columnSpacing;
        QCOMPARE(view.rightColumn().width(), right);
        QCOMPARE(view.findChild<AccentOption*>(QStringLiteral("accent.Cyan"))->width(), 150);
        QCOMPARE(view.preview().namesText(), QStringLiteral("Dark · Cyan"));
        // Nothing of the left column is cut off at either size.
        QVERIFY(!view.leftColumn().verticalScrollBar()->isVisible());
        // The version line shows whole, wrapped where the column is narrow, with the update link after
        // it and the acknowledgements after that.
        QVERIFY2(roomForWrapped(*version, version->text()),
            qPrintable(QStringLiteral("%1 x %2").arg(version->width()).arg(version->height())));
        const QRect link = settings.find<QWidget>(QStringLiteral("about.checkForUpdates"))->geometry();
        // The link's title sits titleInset below the top of its box, and the version text sits
        // below its own top margin. The two lines of text have to start at the same height, not
        // the two boxes. geometry() is relative to the parent, so this holds only while both share
        // one.
        QCOMPARE(link.top() + LinkButton::titleInset, version->y() + version->contentsMargins().top());
        QVERIFY(version->geometry().right() < link.left());
        QVERIFY(link.right() < settings.find<QWidget>(QStringLiteral("acknowledgements.open"))->x());

        const QString name
            = size == MainWindow::defaultWindowSize ? QStringLiteral("settings") : QStringLiteral("settings-smallest");
        QVERIFY(saveScreen(settings.window, QStringLiteral("settings"), name));
    }

    void aPresetBecomesTheAccentEverywhereOnTheScreen()
    {
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness);
        SettingsView& view = settings.view();
        // Goes through every preset, the default one included: picking it must store its name too,
        // not leave the key empty.
        for (const AccentPreset preset : AccentPresets::allCases()) {
            const QString name = QString::fromUtf8(AccentPresets::name(preset));
            auto* row = view.findChild<AccentOption*>(QStringLiteral("accent.") + name);
            // Four pixels from the right edge, so the row has to react over its full width.
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
            QVERIFY(settings.content().appearance().accentChoice() == AccentChoice::preset(preset));
            QCOMPARE(harness.defaults()->text("accent"), std::optional<std::string>(name.toStdString()));
            QVERIFY(row->isSelected());
            QCOMPARE(selectedAccentRows(view), 1);
            QCOMPARE(view.preview().namesText(), QStringLiteral("Dark · ") + name);
        }
    }

    void theCustomRowOpensThePickerAndAPickedColourBecomesTheAccent()
    {
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness);
        QVERIFY(settings.laidOut());
        SettingsView& view = settings.view();
        Appearance& appearance = settings.content().appearance();
        // A preset other than the default, so the picker cannot match the accent merely by
        // starting from the default colour.
        appearance.setAccentChoice(AccentChoice::preset(AccentPreset::marigold));
        auto* custom = view.findChild<AccentOption*>(QStringLiteral("accent.Custom"));
        QCOMPARE(RGBs::color(custom->rgb()), QColor(85, 82, 76));

        custom->click();
        auto* picker = settings.find<QColorDialog>(QStringLiteral("accent.picker"));
        QVERIFY(picker != nullptr && picker->isVisible());
        QVERIFY(settings.content().isModalShowing());
        QVERIFY(!picker->testOption(QColorDialog::ShowAlphaChannel));
        QCOMPARE(picker->currentColor(), appearance.accentColors().color());
        // Opening the picker is not a choice; the preset stays until a colour is picked.
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::marigold));

        // The accent changes while the picker is still open, without any confirmation, and the
        // preset's row has to give up its selection to the Custom row.
        picker->setCurrentColor(QColor(0x12, 0x34, 0x56));
        QVERIFY(!appearance.accentChoice().isPreset());
        QCOMPARE(appearance.accentColors().color(), QColor(0x12, 0x34, 0x56));
        QVERIFY(custom->isSelected());
        QCOMPARE(selectedAccentRows(view), 1);
        QCOMPARE(view.preview().namesText(), QStringLiteral("Dark · Custom"));
        QVERIFY(saveScreen(settings.window, QStringLiteral("settings"), QStringLiteral("custom-accent")));

        picker->setCurrentColor(QColor(0x65, 0x43, 0x21));
        // Closed straight after the second pick, with no wait between. The stored text is compared
        // at once, so closing has to write a colour that was still being held back.
        picker->close();
        QVERIFY(!settings.content().isModalShowing());
        QCOMPARE(harness.defaults()->text("accent"), std::optional<std::string>("#654321"));
    }

    void theTileSwitchShowsWhatTheLibraryHolds()
    {
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness);
        OptionSwitch& tiles = settings.view().tilePhotosSwitch();
        QVERIFY(tiles.isOn());
        // Watches the library's side of the switch. Exactly one signal per click shows that
        // updating the switch afterwards does not feed back as another change.
        QSignalSpy switched(&library->tilePhotos(), &TilePhotos::enabledChanged);

        // Anywhere in the row, not only on the cells.
        QTest::mouseClick(&tiles, Qt::LeftButton, {}, QPoint(4, tiles.height() - 4));
        QCOMPARE(switched.count(), 1);
        QVERIFY(!library->tilePhotos().isEnabled());
        QVERIFY(!tiles.isOn());
        // isOn() is the row's own state and isChecked() is the button's; they must not drift
        // apart, since both can be read from outside.
        QVERIFY(!tiles.isChecked());
        QCOMPARE(harness.defaults()->value("tilePhotos.enabled"), std::optional<Defaults::Value>(false));

        // parts() gives the cells in the row's coordinates, the same ones mouseClick() expects.
        QTest::mouseClick(&tiles, Qt::LeftButton, {}, tiles.parts().on.center().toPoint());
        QCOMPARE(switched.count(), 2);
        QVERIFY(library->tilePhotos().isEnabled());
        QVERIFY(tiles.isOn());
    }

    void cancellingTheResetChangesNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        // False sends the key to the alert itself, true to its Reset button, as if the focus were
        // there.
        QTest::addColumn<bool>("onReset");
        QTest::newRow("Escape") << Qt::Key_Escape << false;
        QTest::newRow("Return") << Qt::Key_Return << false;
        QTest::newRow("Return on Reset") << Qt::Key_Return << true;
        QTest::newRow("Enter on Reset") << Qt::Key_Enter << true;
    }

    void cancellingTheResetChangesNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, onReset);
        LibraryHarness harness;
        auto library = harness.make();
        library->addSample();
        // The sample arrives some time after addSample() returns. Without this wait there would be
        // no record whose survival could prove that nothing was reset.
        QVERIFY(waitFor([&] { return library->sample().record.has_value(); }));
        SettingsWindow settings(library, harness);
        settings.view().resetButton().click();
        // click() has already returned here, so the alert is shown without blocking, and the test
        // can inspect it while it is open.
        auto* alert = settings.find<QMessageBox>(QStringLiteral("reset.alert"));
        QVERIFY(alert != nullptr && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("Reset Corvel?"));
        QVERIFY(alert->informativeText().contains(QStringLiteral("on this computer")));
        auto* reset = qobject_cast<QPushButton*>(alertButton(*alert, QMessageBox::DestructiveRole));
        QCOMPARE(reset->objectName(), QStringLiteral("reset.confirm"));
        // Return and Escape both lead to the rejecting button, so neither key can start the reset.
        QCOMPARE(alert->defaultButton(), alertButton(*alert, QMessageBox::RejectRole));
        QCOMPARE(alert->escapeButton(), alertButton(*alert, QMessageBox::RejectRole));
        // Reset looks like what it does, and Return never presses it.
        QVERIFY(!reset->isDefault());
        // A QPushButton with autoDefault answers Return when it has the focus. With it off, the
        // key goes up to the dialog, which presses its default button, here the rejecting one.
        QVERIFY(!reset->autoDefault());
        QCOMPARE(reset->palette().color(QPalette::Active, QPalette::ButtonText), Palette::warning);
        // The inactive group is set as well, so the warning colour stays when another window
        // becomes active.
        QCOMPARE(reset->palette().color(QPalette::Inactive, QPalette::ButtonText), Palette::warning);
        QVERIFY(saveScreen(*alert, QStringLiteral("settings"), QStringLiteral("reset-alert")));

        // The two pointers have unrelated static types as far as the conditional operator can
        // tell, so one is cast to QWidget* and the other converts to it.
        QTest::keyClick(onReset ? static_cast<QWidget*>(reset) : alert, key);
        QVERIFY(!settings.content().isModalShowing());
        QVERIFY(!library->isResetting());
        QVERIFY(library->sample().record.has_value());
        QCOMPARE(settings.view().resetButton().title(), QStringLiteral("Reset Corvel"));
    }

    void theResetReturnsToAFreshSourcesScreen()
    {
        LibraryHarness harness;
        auto library = harness.make();
        library->addSample();
        QVERIFY(waitFor([&] { return library->sample().record.has_value(); }));
        SettingsWindow settings(library, harness);
        ContentView& content = settings.content();
        // A custom accent gives the reset something to undo; with the default in place the later
        // comparison with cyan would pass without any work.
        content.appearance().setAccentChoice(AccentChoice::custom(RGB(0.2, 0.4, 0.6)));
        StatisticsModels& models = content.statistics();
        const SourceSelection sample(SourceRecordId{library->sample().record->id});
        // Asking for the sample's statistics puts a model in place beforehand, so that finding
        // none shown and none cached afterwards says something about the reset.
        QVERIFY(models.statisticsModel(sample) != nullptr);
        // The spy is connected before the click, so the signal cannot be missed however soon the
        // reset ends.
        QSignalSpy finished(library.get(), &Library::resetFinished);

        settings.view().resetButton().click();
        settings.find<QPushButton>(QStringLiteral("reset.confirm"))->click();
        // The click returns while the reset is still running, which is the state the next checks
        // look at.
        QVERIFY(library->isResetting());
        QCOMPARE(settings.view().resetButton().title(), QStringLiteral("Resetting…"));
        QVERIFY(!settings.view().resetButton().isEnabled());
        // Leaving the screen and coming back while the reset runs cannot start a second one.
        content.setScreen({});
        content.setScreen({ScreenKind::settings, std::nullopt});
        // Still shown as resetting after the round trip, so the button's state has to come from
        // the library and not from the view the user left.
        QCOMPARE(settings.view().resetButton().title(), QStringLiteral("Resetting…"));
        QVERIFY(!settings.view().resetButton().isEnabled());

        QVERIFY(waitForSignal(finished));
        QCOMPARE(content.screen().kind, ScreenKind::sources);
        QVERIFY(content.appearance().accentChoice() == AccentChoice::preset(AccentPreset::cyan));
        // The key is removed, not rewritten with the default's name.
        QVERIFY(!harness.defaults()->value("accent"));
        QVERIFY(models.shown() == nullptr);
        QVERIFY(!models.isCached(sample));
        QVERIFY(!library->sample().record.has_value());
        // Waits for the fade between the screens to end, so the saved picture shows only the
        // sources.
        QVERIFY(waitFor([&] { return settings.window.findChild<CrossFade*>() == nullptr; }));
        QVERIFY(saveScreen(settings.window, QStringLiteral("settings"), QStringLiteral("after-reset")));

        content.setScreen({ScreenKind::settings, std::nullopt});
        QCOMPARE(settings.view().resetButton().title(), QStringLiteral("Reset Corvel"));
        QCOMPARE(settings.view().preview().namesText(), QStringLiteral("Dark · Cyan"));
    }

    void aResetThatFailsSaysWhichStepDidNotFinish_data()
    {
        QTest::addColumn<bool>("readBegunAtRemoval");
        QTest::addColumn<Library::ResetOutcome>("outcome");
        QTest::addColumn<std::size_t>("foldersLeft");
        QTest::addColumn<QString>("screen");
        // The other program is already reading when the reset starts. The store cannot be cleared,
        // so the one folder is still listed.
        QTest::newRow("another program reads the store")
            << false << Library::ResetOutcome::storeNotCleared << std::size_t{1} << QStringLiteral("reset-failed");
        // Here the reading starts only as the sources are being removed. The folder is gone by
        // then, and the later step on the store's files is the one that fails.
        QTest::newRow("another program begins reading as the sources go")
            << true << Library::ResetOutcome::storeFilesNotCleared << std::size_t{0} << QStringLiteral("reset-held-up");
    }

    void aResetThatFailsSaysWhichStepDidNotFinish()
    {
        QFETCH(bool, readBegunAtRemoval);
        QFETCH(Library::ResetOutcome, outcome);
        QFETCH(std::size_t, foldersLeft);
        QFETCH(QString, screen);
        LibraryHarness harness;
        auto library = harness.make();
        library->addFolderSource(harness.jpegFolder("Trip", 1));
        // The scan of the new folder has to finish first, so that the other program's read is the
        // only thing in the way of the reset.
        QVERIFY(LibraryHarness::waitIdle(*library));
        // As a database browser with Corvel's store open.
        OtherProgramRead read(harness.storeFile());
        // Declared outside the branch so that it lives until the test ends; inside it, the
        // interruption would be gone before the reset begins.
        std::optional<ReadAtRemoval> interruption;
        if (readBegunAtRemoval) {
            interruption.emplace(*harness.store(), read);
        } else {
            read.begin();
        }
        SettingsWindow settings(library, harness);
        QSignalSpy finished(library.get(), &Library::resetFinished);
        settings.view().resetButton().click();
        settings.find<QPushButton>(QStringLiteral("reset.confirm"))->click();
        QVERIFY(waitForSignal(finished));

        auto* failed = settings.find<QMessageBox>(QStringLiteral("reset.failed"));
        QVERIFY(failed != nullptr && failed->isVisible());
        // The expected text comes from the library's own function, so this checks which outcome
        // and cause were reported, not the wording.
        QCOMPARE(failed->informativeText(), Library::resetFailureMessage(outcome, Library::ResetCause::storeInUse));
        QCOMPARE(settings.content().screen().kind, ScreenKind::settings);
        QCOMPARE(settings.view().resetButton().title(), QStringLiteral("Reset Corvel"));
        // After a failure the user stays on the settings screen and can try again.
        QVERIFY(settings.view().resetButton().isEnabled());
        QVERIFY(saveScreen(*failed, QStringLiteral("settings"), screen));
        failed->accept();
        QCOMPARE(library->folders().size(), foldersLeft);
    }

    void tabAndShiftTabWalkTheControlsInReadingOrderAndRingTheFocusedOne()
    {
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness);
        QVERIFY(settings.activeForKeys());
        // The screen holds the keys, and no control is marked, until the keyboard is used.
        CORVEL_TRY_VERIFY(settings.view().hasFocus());

        const QStringList expected = controlsInTabOrder();
        QStringList walked;
        // One step more than there are controls: the extra Tab has to wrap round to the first,
        // which is why the list is compared with its first name added at the end.
        for (qsizetype step = 0; step <= expected.size(); ++step) {
            // The key goes to whichever widget has the focus now, so each step depends on the one
            // before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            walked << nameOf(focused);
            // The focused control wears the ring; none of the others does.
            QVERIFY2(pixelsOf(focused->grab().toImage(), DarkTheme::focus) >= focused->height(),
                qPrintable(nameOf(focused)));
            // The third stop is the tile switch, after the back button and the theme.
            if (walked.size() == 3) {
                QVERIFY(
                    saveScreen(settings.window, QStringLiteral("keyboard"), QStringLiteral("settings-switch-focused")));
            }
        }
        QCOMPARE(walked, expected + QStringList{expected.front()});
        // The window as a whole has no more pixels in the focus colour than the focused control
        // alone, so no ring was left behind on the way.
        QCOMPARE(pixelsOf(settings.window.grab().toImage(), DarkTheme::focus),
            pixelsOf(QApplication::focusWidget()->grab().toImage(), DarkTheme::focus));

        QStringList back;
        for (qsizetype step = 0; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            // The walk starts on the first control, so the first step back wraps to the last. With
            // stops a, b, c it visits c, b, a, and prepending restores a, b, c.
            back.prepend(nameOf(QApplication::focusWidget()));
        }
        QCOMPARE(back, expected);
    }

    void spaceAndReturnPressTheFocusedControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        // Two keys on six controls make twelve rows, named for instance "reset with Space". The
        // keys travel as plain int and are cast back where they are pressed.
        for (const int key : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
            const QString with = key == Qt::Key_Space ? QStringLiteral(" with Space") : QStringLiteral(" with Return");
            for (const char* control :
                {"back", "tilePhotos.switch", "accent.Garnet", "accent.Custom", "reset", "acknowledgements.open"}) {
                QTest::newRow(qPrintable(QString::fromLatin1(control) + with)) << QString::fromLatin1(control) << key;
            }
        }
    }

    void spaceAndReturnPressTheFocusedControl()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness);
        QVERIFY(settings.activeForKeys());
        CORVEL_TRY_VERIFY(settings.view().hasFocus());
        // Nothing is marked at the start, so the control at index i takes i + 1 Tabs: one for the
        // back button at 0, three for the switch at 2. An unknown name gives −1 and no Tab, and
        // the comparison after the loop fails.
        for (qsizetype step = 0; step <= controlsInTabOrder().indexOf(control); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(nameOf(QApplication::focusWidget()), control);

        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        if (control == QStringLiteral("back")) {
            QCOMPARE(settings.content().screen().kind, ScreenKind::sources);
        } else if (control == QStringLiteral("tilePhotos.switch")) {
            QVERIFY(!library->tilePhotos().isEnabled());
        } else if (control == QStringLiteral("accent.Garnet")) {
            QVERIFY(settings.content().appearance().accentChoice() == AccentChoice::preset(AccentPreset::garnet));
        } else if (control == QStringLiteral("accent.Custom")) {
            CORVEL_TRY_VERIFY(settings.find<QColorDialog>(QStringLiteral("accent.picker")) != nullptr);
        } else if (control == QStringLiteral("reset")) {
            QVERIFY(settings.find<QMessageBox>(QStringLiteral("reset.alert"))->isVisible());
        } else {
            QVERIFY(settings.find<AcknowledgementsSheet>(QStringLiteral("acknowledgements"))->isVisible());
        }
    }

    void escapeClosesTheResetAlertAndTheAcknowledgementsOpenedFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("reset alert") << QStringLiteral("reset") << QStringLiteral("reset.alert");
        QTest::newRow("acknowledgements")
            << QStringLiteral("acknowledgements.open") << QStringLiteral("acknowledgements");
    }

    void escapeClosesTheResetAlertAndTheAcknowledgementsOpenedFromTheKeyboard()
    {
        QFETCH(QString, control);
        QFETCH(QString, sheet);
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness);
        QVERIFY(settings.activeForKeys());
        // The focus is given directly but with the reason a Tab would give, so the control takes
        // it as coming from the keyboard.
        settings.find<QWidget>(control)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // QPointer turns null by itself if the sheet is deleted, so the waiting comparison below
        // never holds a stale address.
        QPointer<QWidget> shown = settings.find<QWidget>(sheet);
        QVERIFY(shown != nullptr && shown->isVisible());
        // focusWidget() belongs to the active window. Until the sheet has become active, the next
        // keys could still go to the settings screen behind it.
        CORVEL_TRY_VERIFY(QApplication::activeWindow() == shown);
        // Tab moves within the sheet, and Escape closes it from wherever the focus is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(shown->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        CORVEL_TRY_VERIFY(!settings.content().isModalShowing());
        // Matters for the reset alert: Escape must close it without having confirmed anything.
        QVERIFY(!library->isResetting());
    }

    void theBackButtonReturnsToTheSourcesFromAnywhereInItsRectangle()
    {
        LibraryHarness harness;
        auto library = harness.make();
        SettingsWindow settings(library, harness);
        auto* back = settings.find<QAbstractButton>(QStringLiteral("back"));
        QVERIFY(back->height() >= 44);
        // The last column and nearly the top row of the button, well away from its title, so the
        // full rectangle has to respond.
        QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(back->width() - 1, 1));
        QCOMPARE(settings.content().screen().kind, ScreenKind::sources);
        // The screen's kind changes at once, but the removal of the old view is waited for; this
        // shows that it is not kept behind the sources.
        QVERIFY(waitFor([&] { return settings.window.findChild<SettingsView*>() == nullptr; }));
    }
};

} // namespace corvel

// Supplies main() with a QApplication, which the widgets above need before the first of them is
// built.
QTEST_MAIN(corvel::SettingsViewTest)
#include "SettingsViewTest.moc"
