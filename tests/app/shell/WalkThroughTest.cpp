/*
 * Runs one long session on the assembled program, from an empty start through statistics, sharing,
 * a scanned folder and settings to a full reset. The steps share one `Program` and run in a fixed
 * order, each starting from the screen and state its predecessor left behind. Input goes through
 * clicks, keys and menu actions found by object name, while results are read from the models and
 * the library. Work that finishes later is polled for before it is checked. After the checks a
 * numbered picture of the window and whatever stands over it is saved, and the first failed step
 * ends the walk.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <set>

#include "appearance/Appearance.h"
#include "band/RangeBand.h"
#include "band/RangeHandle.h"
#include "common/LocaleNumbers.h"
#include "library/Library.h"
#include "readers/FolderSource.h"
#include "saved/SaveRow.h"
#include "saved/SaveViewSheet.h"
#include "saved/SavedList.h"
#include "saved/SavedRows.h"
#include "settings/OptionSwitch.h"
#include "settings/SettingsView.h"
#include "share/ShareClipboard.h"
#include "share/ShareImageSheet.h"
#include "shell/AppDelegate.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "statistics/SavedPicker.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/StatisticsModels.h"
#include "support/AppTest.h"
#include "support/ImageFixture.h"
#include "support/Patience.h"
#include "support/TemporaryFolder.h"

namespace corvel {

using namespace test;

namespace {

/// The program as `CorvelApp` puts it together, over private XDG folders under `root`.
struct Program {
    // The folders come from a lookup function in place of the real environment, so the user's own
    // data stays out of the test. XDG_DATA_HOME, for instance, becomes "data" under the root, and
    // a name missing from the map reads as unset.
    explicit Program(const std::filesystem::path& root)
        : delegate(AppFolders::fromEnvironment([root](const char* name) -> std::optional<std::string> {
            static const std::map<std::string, std::string> folders{{"XDG_DATA_HOME", "data"},
                {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "run"}};
            const auto found = folders.find(name);
            return found == folders.end() ? std::nullopt : std::optional((root / found->second).string());
        }))
        , window(delegate.library(), delegate.applePhotos(), StatisticsModel::environment(delegate.library().pools()),
              root / "Share image")
    { }

    Library& library() { return delegate.library(); }
    ContentView& content() { return window.content(); }
    template <typename T = QWidget> T* find(const QString& name) { return window.findChild<T*>(name); }
    // The name must belong to an action under the window, because the result is dereferenced
    // without a check.
    void trigger(const QString& action) { find<QAction>(action)->trigger(); }

    // Declared before the window, which is built from this delegate's library: members are
    // constructed in this order and destroyed in reverse, so the library outlives the window.
    AppDelegate delegate;
    MainWindow window;
};

/// The statistic on show has been counted.
bool counted(Program& program)
{
    const StatisticsModel* model = program.content().statistics().shown();
    // Being false while no model is on show lets callers poll this from before the statistics
    // open. It asks about the selected statistic, so a count for an earlier selection does not
    // satisfy it.
    return model != nullptr && model->summary(model->selected()).has_value();
}

/// `window` with the sheets, messages and lists that stand over it, where they stand, on a desktop
/// as large as they all need.
QImage asSeen(QWidget& window)
{
    // The window is the bottom layer with its own top left corner as the origin; everything else
    // is placed relative to that and painted later, on top.
    std::vector<std::pair<QRect, QPixmap>> layers{{window.rect(), window.grab()}};
    for (QWidget* over : QApplication::topLevelWidgets()) {
        // Takes visible top-level widgets whose parent sits in this window. Windows without a
        // parent are left out, and so is a dialog opened from another dialog, since its parent's
        // window is that dialog.
        if (over != &window && over->isVisible() && over->parentWidget() != nullptr
            && over->parentWidget()->window() == &window) {
            layers.emplace_back(QRect(window.mapFromGlobal(over->geometry().topLeft()), over->size()), over->grab());
        }
    }
    QRect desktop;
    for (const auto& [place, picture] : layers) {
        // Grows to cover every layer; a null rectangle adds nothing to a union. A sheet that
        // begins 50 pixels left of the window moves the desktop's left edge to -50.
        desktop |= place;
    }
    QImage seen(desktop.size(), QImage::Format_RGB32);
    seen.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&seen);
    for (const auto& [place, picture] : layers) {
        // Shifts window coordinates so that the desktop's corner lands on pixel 0,0. With a left
        // edge at -50, the window itself is drawn at x = 50.
        painter.drawPixmap(place.topLeft() - desktop.topLeft(), picture);
    }
    // The painter has to let go of the image before it is returned.
    painter.end();
    return seen;
}

void clickMiddle(QWidget* widget)
{
    // A missing widget fails the test but leaves just this helper, so the calling step goes on to
    // its next line.
    QVERIFY(widget != nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

/// A new user's first session, step by step on the real window: the sample library and its
/// statistics, a folder of their own photos, the settings and the reset that leaves the window as
/// it started. Each step's window is saved under screens/walk for review.
class WalkThroughTest : public test::AppTest {
    Q_OBJECT

private slots:
    void aNewUserWalksThroughTheWholeApplication()
    {
        TemporaryFolder root;
        std::filesystem::create_directories(root.path() / "run");
        // The XDG rules want the runtime folder accessible to its owner alone, so it is made here
        // with mode 0700. The other three are not created here.
        std::filesystem::permissions(root.path() / "run", std::filesystem::perms::owner_all);
        Program program(root.path());
        program.window.show();
        QVERIFY(waitForExposed(&program.window));
        QVERIFY(clearScreens(QStringLiteral("walk")));
        m_step = 0;

        const std::filesystem::path folder = root.path() / "My photos";
        // The order matters. The split and the date band work on the statistic chosen before them,
        // the saved view records the narrowed range, and going back is what brings the folder tile
        // into reach.
        const std::vector<std::function<void()>> steps{
            [&] { startsWithNothing(program); },
            [&] { triesTheSampleLibrary(program); },
            [&] { switchesEveryStatisticAndChartKind(program); },
            [&] { choosesASplit(program); },
            [&] { dragsTheDateBand(program); },
            [&] { savesAViewAndReopensIt(program); },
            [&] { makesAShareImageAndCopiesIt(program); },
            [&] { goesBack(program); },
            [&] { addsAndScansAFolder(program, folder); },
            [&] { goesBack(program); },
            [&] { changesTheSettings(program); },
            [&] { resets(program); },
        };
        for (const auto& step : steps) {
            step();
            // A failed check inside a step returns from that step alone. Without this test the
            // later steps would run on a state that was never reached.
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }

private:
    /// The window as the user sees it, once a change of statistic has faded in.
    void saveStep(Program& program, const char* name)
    {
        QVERIFY(atRest(program.window));
        // The number goes up before it is used, so the first picture is 01-start.
        QVERIFY(saveScreen(asSeen(program.window), QStringLiteral("walk"), stepName(++m_step, name)));
    }

    static QString stepName(int step, const char* name)
    {
        // Padding to two digits keeps the pictures in walking order when sorted by name: 9 becomes
        // "09" and comes before "10".
        return QString::number(step).rightJustified(2, QLatin1Char('0')) + QLatin1Char('-') + QLatin1String(name);
    }

    void startsWithNothing(Program& program)
    {
        QCOMPARE(program.content().screen().kind, ScreenKind::sources);
        QVERIFY(program.library().scannedSources().empty());
        QVERIFY(program.find(QStringLiteral("tile.trySample")) != nullptr);
        QVERIFY(program.find(QStringLiteral("tile.addFolder")) != nullptr);
        saveStep(program, "start");
    }

    void triesTheSampleLibrary(Program& program)
    {
        clickMiddle(program.find(QStringLiteral("tile.trySample")));
        // Its statistics open by themselves once its first scan is done.
        QVERIFY(waitFor([&] { return program.content().screen().kind == ScreenKind::statistics; }));
        const SourceState sample = program.library().sample();
        // Everything below reads the record's id, so an empty record has to stop the step here.
        QVERIFY(sample.record.has_value());
        QCOMPARE(program.content().screen().selection, SourceSelection(SourceRecordId{sample.record->id}));
        // The sample's fixed size. The date band step relies on the same number in its header text
        // and as the upper limit for the narrowed count.
        QCOMPARE(program.library().store().itemCount(sample.record->id, MediaKind::photo), 1950);
        // The screen opens before its figures are ready, so the picture waits for the count.
        QVERIFY(waitFor([&] { return counted(program); }));
        saveStep(program, "sample-statistics");
    }

    void switchesEveryStatisticAndChartKind(Program& program)
    {
        StatisticsModel* model = program.content().statistics().shown();
        QVERIFY(model != nullptr);
        for (const Statistic& statistic : Statistic::all()) {
            program.trigger(QStringLiteral("statistics.menu.statistic.") + QString::fromStdString(statistic.id));
            QCOMPARE(model->selected().id, statistic.id);
            // The stored kind is where the round begins and where it has to end. It also goes into
            // the set, so that coming back to it counts as a repeat.
            const ChartStyle first = model->storedChartStyle(statistic);
            std::set<ChartStyle> seen{first};
            while (statistic.nextChart(model->storedChartStyle(statistic))) {
                program.trigger(QStringLiteral("statistics.menu.nextChart"));
                // Stops at the first kind seen before, so a round that never returns to its start
                // cannot loop forever. With kinds A, B and C the set grows to all three, then A
                // repeats and ends the loop.
                if (!seen.insert(model->storedChartStyle(statistic)).second) {
                    break;
                }
            }
            // Stepping through the chart kinds must close the circle. Had the round gone A, B, C,
            // B, the loop would have stopped on B and this would fail. A statistic with no next
            // chart passes at once.
            QCOMPARE(model->storedChartStyle(statistic), first);
            QVERIFY(waitFor([&] { return counted(program); }));
            saveStep(program, statistic.id.c_str());
        }
        // Leaves "brands" selected, whichever statistic came last, because the following steps
        // work on the current selection.
        program.trigger(QStringLiteral("statistics.menu.statistic.brands"));
    }

    /// The first split the statistic offers, chosen from the menu, and then none again.
    void choosesASplit(Program& program)
    {
        StatisticsModel* model = program.content().statistics().shown();
        QVERIFY(model != nullptr);
        const std::vector<Split> offered = Split::offeredBy(model->selected());
        QVERIFY(!offered.empty());
        auto* menu = program.find<QAction>(QStringLiteral("statistics.menu.splitBy"))->menu();
        // The menu is never opened on screen, so its signal is emitted by hand, giving whatever
        // listens to it the chance to act before the action is looked up by name.
        emit menu->aboutToShow();
        program.trigger(QStringLiteral("statistics.menu.split.") + QString::fromStdString(offered[0].dimension.id));
        QCOMPARE(model->split(model->selected()), std::optional(offered[0]));
        // The split itself is set at once, but its figures arrive later.
        QVERIFY(waitFor([&] { return model->splitSummary(model->selected()).has_value(); }));
        saveStep(program, "split");
        emit menu->aboutToShow();
        program.trigger(QStringLiteral("statistics.menu.split.none"));
        // Ending without a split gives the date band and the saved view a plain statistic to start
        // from.
        QCOMPARE(model->split(model->selected()), std::nullopt);
    }

    /// The start handle dragged a year on with the mouse: the bars follow at once, the range settles
    /// when the button comes up, and the header and counts then follow the narrowed range.
    void dragsTheDateBand(Program& program)
    {
        QVERIFY(program.content().statistics().shown() != nullptr);
        StatisticsModel& model = *program.content().statistics().shown();
        QVERIFY(program.content().statisticsView() != nullptr);
        RangeBand* band = &program.content().statisticsView()->rangeBand();
        QCOMPARE(band->header().text(), QStringLiteral("All time · 1,950 photos"));
        const RangeTrack track = band->track();
        // The drag goes to slot 12, so the track needs well over a year of months for the target
        // to lie inside it and leave months to count.
        QVERIFY(track.count() > 24);
        // Kept from before the drag, since the expected start, end and photo count are all worked
        // out from the full histogram.
        const MonthHistogram histogram = model.histogram();

        RangeHandle& lower = band->handle(BandHandle::lower);
        // The mouse events are sent to the band, not to the handle, so the handle's centre is
        // converted to the band's coordinates.
        const QPoint grabbed = lower.mapTo(band, lower.rect().center());
        // The left edge of slot 12, at the height where the handle was grabbed, which makes the
        // drag purely horizontal.
        const QPoint target(qRound(band->trackRect().left() + track.slotStart(12)), grabbed.y());
        QTest::mousePress(band, Qt::LeftButton, {}, grabbed);
        for (int step = 1; step <= 4; ++step) {
            // Quarter steps, the last landing exactly on the target: over 120 pixels the offsets
            // are 30, 60, 90 and 120. At each one the model must report a drag while the chosen
            // range is still empty.
            QTest::mouseMove(band, grabbed + (target - grabbed) * step / 4);
            QVERIFY(model.counting().dragging());
            QCOMPARE(model.chosenRange(), std::nullopt);
        }
        // Twelve months after the first month with an open end, so a histogram starting in March
        // 2010 would give March 2011 onwards. The filters hold this range before the button is
        // released; the chosen range takes it on release.
        const DateRange narrowed{histogram.start->advanced(12), std::nullopt};
        QCOMPARE(model.filters().dateRange, std::optional(narrowed));
        QCOMPARE(band->focusedHandle(), std::optional(BandHandle::lower));
        QTest::mouseRelease(band, Qt::LeftButton, {}, target);
        QVERIFY(!model.counting().dragging());
        QCOMPARE(model.chosenRange(), std::optional(narrowed));

        // The range is compared as well, because a summary counted for the whole period would
        // satisfy counted() on its own.
        QVERIFY(waitFor([&] { return model.countedRange() == std::optional(narrowed) && counted(program); }));
        std::int64_t inRange = 0;
        for (const auto& [month, photos] : histogram.counts) {
            // The first month of the range is included, so exactly the twelve months before it
            // drop out of the sum.
            inRange += month >= *narrowed.first ? photos : 0;
        }
        QCOMPARE(model.rangeCount(), inRange);
        // Shows that the dropped year held at least one photo; otherwise the equality above could
        // pass with nothing narrowed.
        QVERIFY(inRange < 1950);
        // The range has no end of its own, so the label's second half comes from the histogram's
        // last month.
        QCOMPARE(band->header().text(),
            QString::fromStdString(narrowed.first->shortLabel() + " – " + histogram.end->shortLabel() + " · ")
                + countText(inRange) + QStringLiteral(" photos"));
        // The statistic's total may fall short of the photos in range but must not exceed them.
        QVERIFY(model.summary(model.selected())->summary.total <= inRange);
        saveStep(program, "date-band");
    }

    /// What is on screen saved under a name of the user's own from the strip's "Saved" list, the
    /// statistic and the range changed, and the saved view opened again from the list.
    void savesAViewAndReopensIt(Program& program)
    {
        QVERIFY(program.content().statistics().shown() != nullptr);
        StatisticsModel& model = *program.content().statistics().shown();
        auto* picker = program.find<SavedPicker>(QStringLiteral("statistics.saved"));
        QVERIFY(picker != nullptr);
        QCOMPARE(picker->label(), QStringLiteral("Saved"));
        // Held by value, so it still describes this screen after the statistic and range have been
        // changed below.
        const SavedView shown = model.currentState();

        clickMiddle(picker);
        // The panel pointer may still be null just after the click, so it is tested before its
        // visibility on each poll.
        QVERIFY(waitFor([&] { return picker->panel() != nullptr && picker->panel()->isVisible(); }));
        clickMiddle(picker->panel()->findChild<SaveRow*>());
        // The sheet follows once the list has gone.
        SaveViewSheet* sheet = nullptr;
        QVERIFY(waitFor([&] {
            // Looked up afresh on every poll, because the sheet need not exist when the waiting
            // begins.
            sheet = program.find<SaveViewSheet>(QStringLiteral("saveView"));
            return sheet != nullptr && sheet->isVisible();
        }));
        QVERIFY(!model.savedListOpen());
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("saveView.name"));
        QVERIFY(field != nullptr);
        QVERIFY(waitFor([&] { return field->hasFocus(); }));
        // With everything selected, the typed name replaces any text already in the field instead
        // of adding to it.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Brands lately"));
        saveStep(program, "save-sheet");
        clickMiddle(sheet->findChild<QWidget*>(QStringLiteral("saveView.save")));
        // Waits until the sheet is no longer found in the window; the `sheet` and `field` pointers
        // must not be used from here on.
        QVERIFY(waitFor([&] { return program.find<SaveViewSheet>(QStringLiteral("saveView")) == nullptr; }));
        QCOMPARE(picker->label(), QStringLiteral("Saved · 1"));

        // Moves away from both the saved statistic and the saved range, so that reopening the view
        // has something to restore.
        program.trigger(QStringLiteral("statistics.menu.statistic.lenses"));
        program.trigger(QStringLiteral("statistics.menu.resetRange"));
        QCOMPARE(model.selected().id, std::string("lenses"));
        QCOMPARE(model.filters().dateRange, std::nullopt);
        clickMiddle(picker);
        QVERIFY(waitFor([&] { return picker->panel() != nullptr && picker->panel()->isVisible(); }));
        SavedRows& rows = picker->panel()->content().rows();
        QCOMPARE(rows.views().views.size(), std::size_t(1));
        QCOMPARE(rows.views().views[0].name, std::string("Brands lately"));
        // The screen now differs from the saved view, so its row must not be marked as the current
        // one.
        QVERIFY(!rows.isCurrent(0));
        saveStep(program, "saved-list");
        clickMiddle(rows.findChild<QWidget*>(QStringLiteral("saved.view.0")));

        // The screen is back as it was saved: the statistic, its chart kind and the narrowed range.
        QVERIFY(!model.savedListOpen());
        SavedView reopened = model.currentState();
        QCOMPARE(reopened.statistic, shown.statistic);
        QCOMPARE(reopened.chartKind, shown.chartKind);
        QCOMPARE(reopened.split, shown.split);
        QCOMPARE(reopened.range, shown.range);
        // The state returns at once but the figures do not, so the picture waits for a count made
        // over the restored range.
        QVERIFY(waitFor([&] { return model.countedRange() == shown.range && counted(program); }));
        saveStep(program, "saved-view-reopened");
    }

    /// The chart panel's share button shows the picture card in its sheet; the menu's command puts
    /// the same card on the clipboard as a PNG.
    void makesAShareImageAndCopiesIt(Program& program)
    {
        clickMiddle(program.find(QStringLiteral("statistics.shareImage")));
        auto* sheet = program.find<ShareImageSheet>(QStringLiteral("shareImage"));
        QVERIFY(sheet != nullptr);
        QVERIFY(waitFor([&] { return sheet->isVisible(); }));
        QCOMPARE(sheet->share().image.size(), QSize(2400, 1800));
        // The optional path is tested before it is dereferenced, and the file must already be on
        // disk while the sheet is open.
        QVERIFY(sheet->share().filePath && QFile::exists(*sheet->share().filePath));
        saveStep(program, "share-sheet");
        // Uses the current number without raising it, so the card's picture carries the same
        // number as the sheet it came from.
        QVERIFY(saveScreen(sheet->share().image, QStringLiteral("walk"), stepName(m_step, "share-card")));
        clickMiddle(sheet->findChild<QWidget*>(QStringLiteral("share.done")));
        QVERIFY(waitFor([&] { return program.find(QStringLiteral("shareImage")) == nullptr; }));

        // Known text goes on the clipboard first, so a PNG found afterwards must have come from
        // the copy command.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        auto* copy = program.find<QAction>(QStringLiteral("statistics.menu.copyShareImage"));
        QVERIFY(waitFor([&] { return copy->isEnabled(); }));
        copy->trigger();
        const QMimeData* held = QGuiApplication::clipboard()->mimeData();
        QVERIFY(held != nullptr && held->hasFormat(QString::fromLatin1(ShareClipboard::pngType)));
        QImage copied;
        // Decoding the bytes proves they are a real picture; the format's name alone would not.
        QVERIFY(copied.loadFromData(held->data(QString::fromLatin1(ShareClipboard::pngType)), "PNG"));
        QCOMPARE(copied.size(), QSize(2400, 1800));
        saveStep(program, "share-copied");
    }

    void goesBack(Program& program)
    {
        // This step runs twice in the walk. Both pictures are called "sources", and the running
        // number keeps them apart.
        program.trigger(QStringLiteral("statistics.menu.back"));
        QVERIFY(waitFor([&] { return program.content().screen().kind == ScreenKind::sources; }));
        saveStep(program, "sources");
    }

    void addsAndScansAFolder(Program& program, const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < 4; ++i) {
            // Four readable photos, in place before the folder is chosen; the item count below
            // expects exactly these.
            writeImage(folder / ("IMG_" + std::to_string(i) + ".jpg"), Exiv2::ImageType::jpeg, fullExif());
        }
        clickMiddle(program.find(QStringLiteral("tile.addFolder")));
        auto* chooser = program.find<QFileDialog>(QStringLiteral("panel.folder"));
        QVERIFY(chooser != nullptr && chooser->isVisible());
        chooser->selectFile(QString::fromStdString(folder.string()));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(chooser)->accept();
        QVERIFY(waitFor([&] { return program.content().screen().kind == ScreenKind::statistics; }));
        // The new source is found by its location, since its id is given out only when it is
        // added.
        const std::optional<SourceState> added = program.library().source(FolderSource::locationOf(folder));
        QVERIFY(added && added->record);
        QCOMPARE(program.content().screen().selection, SourceSelection(SourceRecordId{added->record->id}));
        QCOMPARE(program.library().store().itemCount(added->record->id, MediaKind::photo), 4);
        QVERIFY(waitFor([&] { return counted(program); }));
        saveStep(program, "folder-statistics");
    }

    void changesTheSettings(Program& program)
    {
        clickMiddle(program.find<QAbstractButton>(QStringLiteral("settings")));
        QCOMPARE(program.content().screen().kind, ScreenKind::settings);
        // Laid out at the window's size before it is looked at.
        QVERIFY(waitFor([&] {
            const QScrollArea& left = program.content().settingsView()->leftColumn();
            // The column counts as laid out once its content is exactly as wide as the viewport
            // around it.
            return left.isVisible() && left.widget()->width() == left.viewport()->width();
        }));
        saveStep(program, "settings");

        Appearance& appearance = program.content().appearance();
        clickMiddle(program.find(QStringLiteral("accent.Garnet")));
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::garnet));
        clickMiddle(program.find(QStringLiteral("accent.Custom")));
        auto* picker = program.find<QColorDialog>(QStringLiteral("accent.picker"));
        QVERIFY(picker != nullptr && picker->isVisible());
        picker->setCurrentColor(QColor(0xE0, 0x60, 0x20));
        // The dialog is closed without being accepted, and the colour must be stored all the same.
        // The parts E0, 60 and 20 come back as the text "#E06020", whereas a preset is stored by
        // name.
        picker->close();
        QCOMPARE(program.library().choices().text(ChoiceKey::accent), std::optional<std::string>("#E06020"));
        saveStep(program, "custom-accent");

        auto* tiles = program.find<OptionSwitch>(QStringLiteral("tilePhotos.switch"));
        // Switched off here and on again below. Each time both the library's setting and the
        // switch's own state are checked, so the two cannot drift apart.
        clickMiddle(tiles);
        QVERIFY(!program.library().tilePhotos().isEnabled());
        QVERIFY(!tiles->isOn());
        saveStep(program, "tile-photos-off");
        clickMiddle(tiles);
        QVERIFY(program.library().tilePhotos().isEnabled());
        QVERIFY(tiles->isOn());
    }

    void resets(Program& program)
    {
        // Listens before anything is clicked, so the signal is caught even if the reset finishes
        // at once.
        QSignalSpy finished(&program.library(), &Library::resetFinished);
        clickMiddle(program.find(QStringLiteral("reset")));
        auto* confirm = program.find<QPushButton>(QStringLiteral("reset.confirm"));
        QVERIFY(confirm != nullptr && confirm->isVisible());
        // Saved before the confirming click, while the alert still stands over the window.
        saveStep(program, "reset-alert");
        confirm->click();
        QVERIFY(waitForSignal(finished));

        // The sources screen is fresh again: as at the first start, in the default accent.
        QCOMPARE(program.content().screen().kind, ScreenKind::sources);
        QVERIFY(program.library().folders().empty());
        QVERIFY(program.library().notices().empty());
        QVERIFY(!program.library().sample().record.has_value());
        QVERIFY(program.library().store().sources().empty());
        QVERIFY(program.content().appearance().accentChoice() == AccentChoice::preset(AccentPreset::cyan));
        QVERIFY(program.content().statistics().shown() == nullptr);
        // The tiles may be rebuilt after the reset has been announced. Waiting for the sample tile
        // and for the folder's tile to go keeps the last picture from showing a stale screen.
        QVERIFY(waitFor([&] {
            return program.find(QStringLiteral("tile.trySample")) != nullptr
                   && program.find(QStringLiteral("tile.folder.1")) == nullptr;
        }));
        saveStep(program, "fresh-again");
    }

    // The number of the last picture saved, counted across the whole walk and not per step.
    int m_step = 0;
};

} // namespace corvel

QTEST_MAIN(corvel::WalkThroughTest)
#include "WalkThroughTest.moc"
