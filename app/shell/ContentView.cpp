/*
 * Holds the sources, statistics and settings screens in one stack and moves between them.
 * `setScreen` is the way in: a request for statistics goes to `StatisticsModels`, whose signal
 * comes back with a model through `showStatistics`, while the other screens go straight to
 * `present`, which swaps the pages under a cross-fade. The sources view stays for good; the
 * statistics and settings views are made for each showing and dropped on leaving. Dialogs go
 * through `presentModal`, whose count tells the models and the commands when one is open. The
 * library and the Photos coordinator are held by reference and must outlive this view.
 */
#include "shell/ContentView.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <type_traits>
#include <variant>

#include "appearance/Appearance.h"
#include "appearance/Palette.h"
#include "band/RangeBand.h"
#include "common/UpdatePage.h"
#include "settings/SettingsView.h"
#include "shell/ICloudOfferSheet.h"
#include "shell/StatisticsFeed.h"
#include "sources/SourcesView.h"
#include "sources/TileEnvironment.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/StatisticsModels.h"
#include "widgets/CrossFade.h"

namespace corvel {

namespace {

// Makes a bare host page. It stays in the stack for good, while the view inside it comes and goes.
QWidget* emptyPage(const QString& name, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    return page;
}

// Only the first URL counts: a drag that starts with a web link gives nothing, even if a local
// file follows it.
std::optional<QUrl> firstFileUrl(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return std::nullopt;
    }
    const QUrl first = data->urls().constFirst();
    return first.isLocalFile() ? std::optional<QUrl>(first) : std::nullopt;
}

} // namespace

ContentView::ContentView(Library& library, ApplePhotosCoordinator& applePhotos,
    StatisticsModel::Environment environment, SavedViewList& savedViews, std::filesystem::path shareFolder,
    QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_applePhotos(applePhotos)
    , m_savedViews(savedViews)
    , m_shareFolder(std::move(shareFolder))
    , m_appearance(new Appearance(library.choices(), this))
    , m_pages(new QStackedWidget(this))
    , m_statistics(new StatisticsModels(library.store(), library.choices(), std::move(environment), this))
    , m_statisticsPage(emptyPage(QStringLiteral("statistics"), m_pages))
    , m_settingsPage(emptyPage(QStringLiteral("settings"), m_pages))
{
    setObjectName(QStringLiteral("content"));
    setAutoFillBackground(true);
    setAcceptDrops(true);
    auto* sources = new SourcesView(
        library, applePhotos,
        [this](SourceSelection selection) {
            setScreen({ScreenKind::statistics, selection});
        },
        [this] {
            setScreen({ScreenKind::settings, std::nullopt});
        },
        true, m_appearance->accentColors(), m_pages);
    // `sources` is the context object, so the connection ends with the view that the lambda points
    // to.
    connect(m_appearance, &Appearance::accentChoiceChanged, sources,
        [this, sources] { sources->environment().setAccent(m_appearance->accentColors()); });
    // The pages must be added in the order of `ScreenKind`, because `page` and `present` use the
    // enum's value as the index in the stack.
    m_pages->addWidget(sources);
    (new QVBoxLayout(m_statisticsPage))->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_statisticsPage);
    (new QVBoxLayout(m_settingsPage))->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_settingsPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_feed = new StatisticsFeed(library, applePhotos, *m_statistics, this);
    connectLibrary();
}

ContentView::~ContentView()
{
    // `presentModal` makes dialogs children of the window, so they can outlive this view. Their
    // connections are cut here, while the view is still whole; otherwise a dialog that closes
    // during the teardown could call `modalClosed` on members already gone.
    for (QDialog* dialog : window()->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        dialog->disconnect(this);
    }
}

void ContentView::connectLibrary()
{
    connect(m_statistics, &StatisticsModels::statisticsRequested, this, &ContentView::showStatistics);
    connect(m_statistics, &StatisticsModels::sourcesRequested, this, [this] { present({}); });
    connect(&m_applePhotos, &ApplePhotosCoordinator::iCloudOfferChanged, this, &ContentView::followICloudOffer);
    connect(&m_library, &Library::resetFinished, this, &ContentView::resetFinished);
    // The rescan command is offered only while nothing scans.
    connect(&m_library, &Library::scanningChanged, this, &ContentView::statisticsCommandsChanged);
    connect(&m_applePhotos, &ApplePhotosCoordinator::headerPassChanged, this, &ContentView::statisticsCommandsChanged);
    // Access to Photos can change outside the application, so it is read again on every return.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            m_applePhotos.refreshPhotosAccess();
        }
    });
}

StatisticsView* ContentView::statisticsView() const
{
    return m_statisticsView;
}

ICloudOfferSheet* ContentView::iCloudOfferSheet() const
{
    return m_offerSheet;
}

void ContentView::followICloudOffer()
{
    const std::optional<ApplePhotosCoordinator::ICloudOffer>& offer = m_applePhotos.iCloudOffer();
    // With the offer gone, an open sheet is closed from here. That emits `finished` like any other
    // closing, so `finishICloudOffer` still runs.
    if (!offer) {
        if (m_offerSheet) {
            m_offerSheet->done(QDialog::Accepted);
        }
        return;
    }
    // A change signalled while the sheet is open does not make a second one; the sheet keeps the
    // offer it was made with.
    if (m_offerSheet) {
        return;
    }
    m_offerSheet = new ICloudOfferSheet(*offer, m_appearance->accentColors());
    connect(m_offerSheet, &ICloudOfferSheet::chooseRequested, &m_applePhotos,
        [this] { m_applePhotos.answerICloudOffer(ApplePhotosCoordinator::ICloudOfferAnswer::choose); });
    connect(m_offerSheet, &ICloudOfferSheet::notNowRequested, &m_applePhotos,
        [this] { m_applePhotos.answerICloudOffer(ApplePhotosCoordinator::ICloudOfferAnswer::notNow); });
    connect(m_offerSheet, &QDialog::finished, this, [this] {
        // Acted on once the sheet has gone.
        QTimer::singleShot(0, &m_applePhotos, [applePhotos = &m_applePhotos] { applePhotos->finishICloudOffer(); });
    });
    presentModal(m_offerSheet);
}

void ContentView::presentModal(QDialog* dialog)
{
    // `setParent` without flags would clear the window flags and embed the dialog in the window as
    // a plain child, so its own flags are passed along.
    dialog->setParent(window(), dialog->windowFlags());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // However the dialog ends (closed, or destroyed with the window) the flag counts it once.
    auto counted = std::make_shared<bool>(true);
    // A normal closing emits `finished` and later, on deletion, `destroyed`. The first call swaps
    // the shared flag to false and counts; the second finds false and does nothing.
    auto closed = [this, counted] {
        if (std::exchange(*counted, false)) {
            modalClosed();
        }
    };
    connect(dialog, &QDialog::finished, this, closed);
    connect(dialog, &QObject::destroyed, this, closed);
    // Only the step from 0 to 1 is announced. If a second dialog opens over the first, the count
    // goes to 2 and back to 1 in silence, and the closing of the last one announces the end.
    if (++m_modalCount == 1) {
        m_statistics->setModalShowing(true);
        emit modalShowingChanged(true);
    }
    dialog->open();
}

void ContentView::modalClosed()
{
    if (--m_modalCount == 0) {
        m_statistics->setModalShowing(false);
        emit modalShowingChanged(false);
    }
}

QWidget* ContentView::page(ScreenKind kind) const
{
    return m_pages->widget(static_cast<int>(kind));
}

// Gives the keys to the page itself if it takes focus, otherwise to the first visible widget
// inside it that can be reached with Tab. The focus chain is a ring through the whole window, so
// the walk skips widgets outside the page and stops when it is back at the start.
void ContentView::focusScreen()
{
    QWidget* page = m_pages->currentWidget();
    QWidget* target = page;
    for (QWidget* next = page->nextInFocusChain(); target->focusPolicy() == Qt::NoFocus && next != page;
         next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) != 0) {
            target = next;
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

// Asking for the current screen does nothing. For statistics `m_screen` does not change here: it
// changes in `present`, once the models have answered with a model for the selection.
void ContentView::setScreen(const Screen& screen)
{
    if (screen == m_screen) {
        return;
    }
    if (screen.kind == ScreenKind::statistics) {
        m_statistics->openStatistics(screen.selection);
        return;
    }
    present(screen);
}

void ContentView::showStatistics(StatisticsModel* model)
{
    present({ScreenKind::statistics, model->selection()}, model);
}

void ContentView::dropStatisticsView()
{
    if (!m_statisticsView) {
        return;
    }
    // Its model stays for the next screen made for it, which starts with the keys of its own.
    m_statisticsView->rangeBand().letGo();
    // Deleted at once rather than later, so nothing may call this from inside a handler of the
    // view.
    delete m_statisticsView;
}

void ContentView::makeStatisticsView(StatisticsModel& model)
{
    // A screen is made for one model and replaced with it.
    dropStatisticsView();
    StatisticsView::Inputs inputs;
    // Queued: the screen's own button or key press leads away from the screen it deletes.
    inputs.back = [this] { QTimer::singleShot(0, this, [this] { setScreen({}); }); };
    inputs.stop = [this](const ScanActivity& activity) { stop(activity); };
    // The accent as it stands now; `followAccent` below takes care of later changes.
    inputs.accent = m_appearance->accentColors();
    m_statisticsView = new StatisticsView(model, std::move(inputs), screenSharing(), m_statisticsPage);
    m_statisticsView->followAccent(*m_appearance);
    m_feed->follow(*m_statisticsView);
    m_statisticsPage->layout()->addWidget(m_statisticsView);
}

// Null unless the settings screen is showing, since `replaceScreens` clears the pointer on
// leaving.
SettingsView* ContentView::settingsView() const
{
    return m_settings;
}

void ContentView::showSettings()
{
    // The screen is made each time it is shown; its view states start afresh.
    m_settings = new SettingsView(m_library, *m_appearance,
        {[this] { setScreen({}); }, [this](QDialog* dialog) { presentModal(dialog); }}, m_settingsPage);
    m_settingsPage->layout()->addWidget(m_settings);
}

void ContentView::resetFinished(Library::ResetOutcome outcome, Library::ResetCause cause)
{
    // The appearance was read from the library's choices, which the reset may have changed.
    m_appearance->reload();
    // The statistics screen goes before the models it shows.
    if (outcome == Library::ResetOutcome::done || m_screen.kind == ScreenKind::statistics) {
        present({});
    }
    m_statistics->dropAll();
    if (outcome == Library::ResetOutcome::done) {
        return;
    }
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Reset did not finish"),
        QStringLiteral("Reset did not finish"), QMessageBox::Ok);
    alert->setObjectName(QStringLiteral("reset.failed"));
    alert->setInformativeText(Library::resetFailureMessage(outcome, cause));
    presentModal(alert);
}

// Each scan activity carries its own kind of stop, and the type held in the variant picks the
// call. The last branch takes whatever is left, so a new kind added to the variant would end up
// cancelling the iCloud details unless it gets a branch of its own.
void ContentView::stop(const ScanActivity& activity)
{
    std::visit(
        [this](const auto& stop) {
            using Stop = std::decay_t<decltype(stop)>;
            if constexpr (std::is_same_v<Stop, ScanActivity::CancelScan>) {
                m_library.cancelScan(stop.sourceId);
            } else if constexpr (std::is_same_v<Stop, ScanActivity::PauseCameras>) {
                m_applePhotos.pauseHeaderPass();
            } else {
                m_applePhotos.cancelICloudDetails();
            }
        },
        activity.stop);
}

void ContentView::present(const Screen& screen, StatisticsModel* statistics)
{
    // The same screen can come with another model, as when statistics are requested again for the
    // selection on show. The view is then replaced in place, with no fade and no `screenChanged`.
    if (screen == m_screen) {
        replaceScreens(screen.kind, statistics);
        return;
    }
    // The old screen fades out as the new one fades in; the new one has the keys from the start.
    CrossFade::run(*m_pages, Palette::background, [&] {
        // The old views go first, since `showSettings` adds its new view to a page that must be
        // empty by then.
        replaceScreens(screen.kind, statistics);
        if (screen.kind == ScreenKind::settings) {
            showSettings();
        }
        m_screen = screen;
        m_pages->setCurrentIndex(static_cast<int>(screen.kind));
    });
    // The models and the listeners hear of the change only after `m_screen` and the stack agree on
    // it.
    m_statistics->setScreen(screen.kind);
    emit screenChanged();
}

// Drops the views that do not belong to `shown`. Staying on statistics without a new model keeps
// the present view, and with one `makeStatisticsView` replaces it.
void ContentView::replaceScreens(ScreenKind shown, StatisticsModel* statistics)
{
    if (shown != ScreenKind::statistics) {
        dropStatisticsView();
    }
    if (statistics != nullptr) {
        makeStatisticsView(*statistics);
    }
    if (shown != ScreenKind::settings && m_settings) {
        // Left from one of its own buttons: it goes once that click has been handled.
        m_settings->hide();
        m_settings->deleteLater();
        // Cleared at once although the object lives a little longer, so that nobody reaches the
        // leaving view and a new one can be made.
        m_settings = nullptr;
    }
}

// Gives no commands unless the statistics screen is up, its model is there and no dialog covers
// it. The result is a snapshot: the accent and the rescan action are those of this moment, so it
// has to be fetched again after `statisticsCommandsChanged`.
std::optional<StatisticsCommands> ContentView::statisticsCommands()
{
    StatisticsModel* shown = m_statistics->shown();
    if (m_screen.kind != ScreenKind::statistics || isModalShowing() || shown == nullptr) {
        return std::nullopt;
    }
    StatisticsCommands commands;
    commands.model = shown;
    // Queued: the menu item runs inside the commands that leaving the screen replaces.
    commands.back = [this] { QTimer::singleShot(0, this, [this] { setScreen({}); }); };
    commands.rescan = rescanAction();
    // The commands can outlive the view they were made for. The guarded pointer turns null when
    // the view is deleted, and the three sheet commands then do nothing.
    const QPointer<StatisticsView> view = m_statisticsView;
    commands.copyShareImage = [view, accent = m_appearance->accentColors(), sharing = screenSharing()] {
        if (view) {
            StatisticsSheets::copyShareImage(view->model(), accent, sharing);
        }
    };
    commands.openShareSheet = [view] {
        if (view) {
            view->openShareSheet();
        }
    };
    commands.openSaveSheet = [view] {
        if (view) {
            view->openSaveSheet();
        }
    };
    return commands;
}

// An empty function means that rescanning is not on offer: nothing is selected, something is
// scanning, the selection matches no scanned source, or the source is the sample.
std::function<void()> ContentView::rescanAction() const
{
    // Never while any scan or the header pass runs: the new scan would wait on them or stop them.
    if (!m_screen.selection || m_feed->isScanning()) {
        return {};
    }
    for (const SourceState& source : m_library.scannedSources()) {
        // The selection holds the id of a source's record, while the scan below takes the id of
        // the source itself, so the list is searched to get from one to the other.
        if (!source.record || source.record->id != m_screen.selection->value) {
            continue;
        }
        switch (source.kind) {
        case SourceKind::lightroom:
        case SourceKind::folder:
            // The id is copied, because `source` refers to an entry of a list that the action may
            // outlive.
            return [this, id = source.id] { m_library.scan(id); };
        case SourceKind::applePhotos:
            return [this] { m_applePhotos.scanApplePhotos(); };
        case SourceKind::sample:
            return {};
        }
    }
    return {};
}

// The two callbacks capture this view, so whoever keeps the result must not call them after the
// view has gone.
ScreenSharing ContentView::screenSharing()
{
    return ScreenSharing{m_savedViews, m_shareFolder, updatePageUrl().host(),
        [this](QDialog* dialog) { presentModal(dialog); }, [this] { return isModalShowing(); }};
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on every show, not just the first, so it has to bear being repeated.
    m_feed->prepare();
}

void ContentView::dragEnterEvent(QDragEnterEvent* event)
{
    // An event left unaccepted tells the drag source that nothing can be dropped here.
    if (firstFileUrl(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void ContentView::dropEvent(QDropEvent* event)
{
    const std::optional<QUrl> url = firstFileUrl(event->mimeData());
    if (!url) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // `encodeName` turns the name into the bytes the file system uses, so names with letters
    // outside ASCII reach the library intact.
    const std::filesystem::path item(QFile::encodeName(url->toLocalFile()).toStdString());
    // The drop is answered at once; the library takes the item once the drag has ended.
    QTimer::singleShot(0, this, [this, item] { m_library.openItem(item); });
}

} // namespace corvel
