/*
 * Shows the library's sources as a grid of tiles under a header and up to two notice banners, and
 * drives the grid from the keyboard. When the library reports a change, buildTiles compares the
 * wanted entries with the present tiles and keeps each widget whose key is still there;
 * showNotices does the same job more simply by replacing the banners. The selection is an index
 * into m_order, so it is checked again after each rebuild. Key presses go through moveSelection to
 * setSelection, which marks the tile and scrolls it into sight.
 */
#include "sources/SourcesView.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "appearance/Palette.h"
#include "common/Observe.h"
#include "library/Library.h"
#include "sources/AddTile.h"
#include "sources/AllSourcesTile.h"
#include "sources/ApplePhotosTile.h"
#include "sources/NoticeBanner.h"
#include "sources/SampleTile.h"
#include "sources/SourceTile.h"
#include "sources/SourcesAccessibility.h"
#include "sources/SourcesHeader.h"
#include "sources/TileEnvironment.h"
#include "sources/TileGrid.h"
#include "sources/TileInteraction.h"

namespace corvel {

namespace {

using Kind = SourceTileOrder::Kind;

// Further notices stay in the library and move up once an earlier one is dismissed.
constexpr std::size_t shownNotices = 2;

std::optional<TileNavigation::Key> navigationKey(const QKeyEvent& event)
{
    // Shift and the keypad flag are left out of the mask on purpose of matching: arrow keys that
    // carry either still move the selection, while shortcuts with the other modifiers pass
    // through.
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return std::nullopt;
    }
    switch (event.key()) {
    case Qt::Key_Left:
        return TileNavigation::Key::left;
    case Qt::Key_Right:
        return TileNavigation::Key::right;
    case Qt::Key_Up:
        return TileNavigation::Key::up;
    case Qt::Key_Down:
        return TileNavigation::Key::down;
    case Qt::Key_Return:
        return TileNavigation::Key::returnKey;
    default:
        return std::nullopt;
    }
}

/// A vertical scroll view whose content stops a margin short of its trailing edge: its indicator
/// lies in that margin, over no tile, and the grid is as wide as the header above it.
class TrailingMarginScrollArea : public QScrollArea {
public:
    TrailingMarginScrollArea(int margin, QWidget* parent) : QScrollArea(parent)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(0, 0, margin, 0);
    }
};

} // namespace

SourcesView::SourcesView(Library& library, ApplePhotosCoordinator& applePhotos, OpenStatistics openStatistics,
    std::function<void()> openSettings, bool scrolls, const AccentColors& accent, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_applePhotos(applePhotos)
    , m_openStatistics(std::move(openStatistics))
    , m_environment(new TileEnvironment(accent, this))
    , m_layout(new QVBoxLayout(this))
    , m_top(new QVBoxLayout)
    , m_header(new SourcesHeader(*m_environment, std::move(openSettings), this))
    , m_gridHost(new QWidget)
    , m_grid(new TileGrid(tileMinimumWidth, tileSpacing, m_gridHost))
    , m_scrollAnimation(new QVariantAnimation(this))
{
    SourcesAccessibility::install();
    setObjectName(QStringLiteral("sources"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::background);
    colours.setColor(QPalette::WindowText, Palette::text);
    setPalette(colours);

    // The trailing margin is the top part's own: the scroll view reaches the edge, so that its
    // indicator lies in the margin and the grid is as wide as the header.
    m_layout->setContentsMargins(leadingMargin, 28, 0, 24);
    m_layout->setSpacing(24);
    m_top->setContentsMargins(0, 0, trailingMargin, 0);
    m_top->setSpacing(24);
    m_layout->addLayout(m_top);
    m_top->addWidget(m_header);
    placeGrid(scrolls);

    m_scrollAnimation->setDuration(scrollMilliseconds);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_scroll != nullptr) {
            m_scroll->verticalScrollBar()->setValue(value.toInt());
        }
    });

    // Set before the first buildTiles, so that tiles start out with the right value instead of
    // changing after they are made.
    m_environment->setReservesStack(library.tilePhotos().isEnabled());
    observe(this, &library.tilePhotos(), {&TilePhotos::enabledChanged},
        [this](bool enabled) { m_environment->setReservesStack(enabled); });
    observe(this, &library, {&Library::sourcesChanged}, [this] { buildTiles(); });
    observe(this, &library, {&Library::noticesChanged}, [this] { showNotices(); });
    buildTiles();
    showNotices();
}

void SourcesView::placeGrid(bool scrolls)
{
    m_gridHost->setObjectName(QStringLiteral("sources.grid"));
    // Installed before the grid host goes into a layout, so that its first resize already sets the
    // column count.
    m_gridHost->installEventFilter(this);
    if (scrolls) {
        m_scroll = new TrailingMarginScrollArea(trailingMargin, this);
        m_scroll->setObjectName(QStringLiteral("sources.scroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        // Makes the grid host follow the viewport's width, which is what lets the number of
        // columns change with the window.
        m_scroll->setWidgetResizable(true);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(m_gridHost);
        // Has to come after setWidget, which turns background filling on for the widget it is
        // given.
        m_gridHost->setAutoFillBackground(false);
        m_layout->addWidget(m_scroll, 1);
    } else {
        m_gridHost->setParent(this);
        m_top->addWidget(m_gridHost);
        // Takes up the spare height, so that header and grid stay at the top.
        m_layout->addStretch(1);
    }
}

// Stopping the animation first keeps its handler from writing to the scroll bar, which is deleted
// along with the scroll area. The search covers direct children only, because deeper widgets are
// deleted by their parents.
SourcesView::~SourcesView()
{
    // The tiles and banners hold the environment: they go first.
    m_scrollAnimation->stop();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Gives the key under which a tile survives a rebuild. A folder goes by its id, since its
// identifier changes with its position: when the first of two folders is removed, the second turns
// from "tile.folder.2" into "tile.folder.1" but keeps its widget. The entry must come from the
// library's current folders, as at() throws on a position past the end.
QString SourcesView::keyOf(const SourceTileOrder::Entry& entry) const
{
    if (entry.kind == Kind::folder) {
        return QStringLiteral("folder:") + QString::fromStdString(m_library.folders().at(entry.folder).id);
    }
    return entry.identifier;
}

QWidget* SourcesView::makeTile(const SourceTileOrder::Entry& entry)
{
    switch (entry.kind) {
    case Kind::allSources:
        return new AllSourcesTile(m_library, m_applePhotos, *m_environment, [this] { m_openStatistics(std::nullopt); });
    case Kind::lightroom:
        return new SourceTile(m_library, m_applePhotos, *m_environment, m_library.lightroom().id,
            entry.number.value_or(1), m_openStatistics);
    case Kind::applePhotos:
        return new ApplePhotosTile(m_library, m_applePhotos, *m_environment, m_openStatistics);
    case Kind::folder:
        return new SourceTile(m_library, m_applePhotos, *m_environment, m_library.folders().at(entry.folder).id,
            entry.number.value_or(0), m_openStatistics);
    case Kind::sample:
        return new SampleTile(m_library, m_applePhotos, *m_environment, entry.number.value_or(0), m_openStatistics);
    case Kind::addFolder:
        return new AddFolderTile(*m_environment, [this] { m_library.addFolder(); });
    case Kind::trySample:
        return new TrySampleTile(*m_environment, [this] { m_library.addSample(); });
    }
    return nullptr;
}

// A kept tile can get a new number when a folder before it goes: with two folders the sample is 5,
// with one it is 4. Entries without a number are left alone.
void SourcesView::renumber(QWidget* tile, const SourceTileOrder::Entry& entry)
{
    if (!entry.number) {
        return;
    }
    if (auto* source = qobject_cast<SourceTile*>(tile)) {
        source->setNumber(*entry.number);
    } else if (auto* sample = qobject_cast<SampleTile*>(tile)) {
        sample->setNumber(*entry.number);
    }
}

void SourcesView::buildTiles()
{
    const std::vector<SourceTileOrder::Entry> entries = SourceTileOrder::tiles(SourceTileOrder::inputOf(m_library));
    std::map<QString, QWidget*> kept;
    std::vector<QWidget*> order;
    order.reserve(entries.size());
    for (const SourceTileOrder::Entry& entry : entries) {
        const QString key = keyOf(entry);
        auto found = m_tiles.find(key);
        QWidget* tile = nullptr;
        if (found != m_tiles.end()) {
            tile = found->second;
            // Tiles still wanted are taken out of the old map, so what is left in it after the
            // loop is exactly what has to go.
            m_tiles.erase(found);
            renumber(tile, entry);
        } else {
            tile = makeTile(entry);
            // A folder added while the screen shows, from outside as often as not (a drop, another
            // copy handing over): its tile may land below what is in sight, and with it the scan.
            if (entry.kind == Kind::folder && !m_order.empty()) {
                // An empty m_order means the first build, where nothing should scroll. If several
                // folders arrive in one rebuild, the last one is revealed.
                m_reveal = tile;
            }
        }
        // Set on kept tiles too, because a folder's identifier follows its position.
        tile->setObjectName(entry.identifier);
        kept.emplace(key, tile);
        order.push_back(tile);
    }
    for (auto& [key, gone] : m_tiles) {
        // A tile may go while its own action runs: it is deleted once that has returned.
        gone->hide();
        gone->deleteLater();
    }
    m_tiles = std::move(kept);
    // Compares the widgets themselves and their order. When both are unchanged, as after a mere
    // state change, the grid is not taken apart.
    if (order != m_order) {
        while (QLayoutItem* item = m_grid->takeAt(0)) {
            // Frees the layout item only; the tile widget lives on and is inserted again below.
            delete item;
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            m_grid->insertWidget(static_cast<int>(i), order[i]);
            // A widget added to a parent that is already visible stays hidden until it is shown.
            order[i]->show();
        }
        m_order = std::move(order);
    }
    // The list may have become shorter than the selected index. Even when the index stands, the
    // tiles are marked again, since another widget may now be at that place.
    const std::optional<int> clamped = TileNavigation::clamped(m_selection, tileCount());
    if (clamped != m_selection) {
        setSelection(clamped);
    } else {
        markSelection();
    }
    if (m_reveal) {
        // Queued so that it runs from the event loop, after this rebuild has finished.
        QMetaObject::invokeMethod(this, &SourcesView::revealNewTile, Qt::QueuedConnection);
    }
}

void SourcesView::revealNewTile()
{
    if (!m_reveal || m_scroll == nullptr) {
        return;
    }
    // Carries out a pending layout now, since the tile's geometry is read next.
    m_gridHost->layout()->activate();
    // Until the scroll view has made the grid tall enough for the tile, its next resize tries again.
    if (m_reveal->geometry().bottom() >= m_gridHost->height()) {
        return;
    }
    scrollToShow(*m_reveal);
    // Cleared once the scroll is done, so that later resizes of the grid do not scroll back to
    // this tile.
    m_reveal = nullptr;
}

QWidget* SourcesView::tile(int index) const
{
    return index >= 0 && index < tileCount() ? m_order.at(static_cast<std::size_t>(index)) : nullptr;
}

void SourcesView::showNotices()
{
    const std::vector<Notice>& notices = m_library.notices();
    std::vector<Notice> shown(
        notices.begin(), notices.begin() + static_cast<std::ptrdiff_t>(std::min(notices.size(), shownNotices)));
    // Only the notices on show are compared, so a change further down the list leaves the banners
    // as they are.
    if (shown == m_shownNotices) {
        return;
    }
    for (NoticeBanner* banner : m_banners) {
        banner->hide();
        // Deleted later rather than at once, because a banner's own callback may be what dismissed
        // the notice and led here.
        banner->deleteLater();
    }
    m_banners.clear();
    m_shownNotices = shown;
    // Position 0 holds the header, so the banners follow it in order, ahead of the grid where that
    // shares this layout.
    int position = 1;
    for (const Notice& notice : shown) {
        auto* banner = new NoticeBanner(
            *m_environment, notice, [this, notice] { performNoticeAction(notice); },
            [this, notice] { m_library.dismissNotice(notice); }, this);
        banner->setObjectName(QStringLiteral("notice.") + notice.id);
        m_top->insertWidget(position++, banner);
        m_banners.append(banner);
    }
}

QList<NoticeBanner*> SourcesView::banners() const
{
    return m_banners;
}

void SourcesView::performNoticeAction(const Notice& notice)
{
    // The notice passed in lives in the banner's callback. Dismissing it can remove that banner,
    // but deleteLater keeps it, and so this reference, alive until control is back in the event
    // loop.
    m_library.dismissNotice(notice);
    if (!notice.action) {
        return;
    }
    // The last branch takes whatever alternative is not named before it, so a new kind of action
    // needs a branch of its own.
    std::visit(
        [this](const auto& action) {
            using Action = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<Action, Notice::ScanAgain>) {
                // With a package given, that library is picked; otherwise the source is scanned by
                // its id.
                if (action.package) {
                    m_library.pickPhotosLibrary(*action.package);
                } else {
                    m_library.scan(action.sourceId);
                }
            } else if constexpr (std::is_same_v<Action, Notice::Resume>) {
                m_library.scan(action.sourceId);
            } else if constexpr (std::is_same_v<Action, Notice::ChooseLightroom>) {
                m_library.chooseLightroomLibrary();
            } else {
                m_library.choosePhotosLibrary();
            }
        },
        *notice.action);
}

// Setting the same selection again does nothing, so it neither scrolls nor signals. The signal
// comes last, when the tiles are already marked.
void SourcesView::setSelection(std::optional<int> selection)
{
    if (selection == m_selection) {
        return;
    }
    m_selection = selection;
    markSelection();
    scrollToSelection();
    emit selectionChanged();
}

void SourcesView::markSelection()
{
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (TileInteraction* interaction = TileInteraction::of(m_order[i])) {
            // With no selection the comparison is false for every index, which clears all the
            // marks.
            interaction->setSelected(m_selection == static_cast<int>(i));
        }
    }
}

void SourcesView::scrollToSelection()
{
    QWidget* selected = m_selection ? tile(*m_selection) : nullptr;
    if (m_scroll == nullptr || selected == nullptr) {
        return;
    }
    m_gridHost->layout()->activate();
    scrollToShow(*selected);
}

// Scrolls just far enough to bring the whole widget into sight, and not at all if it already is.
// The caller must have checked that m_scroll exists. Tile positions are relative to the grid host,
// so they can be compared with scroll bar values directly.
void SourcesView::scrollToShow(const QWidget& shown)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const QRect frame = shown.geometry();
    const int visible = m_scroll->viewport()->height();
    const int current = bar->value();
    int target = current;
    if (frame.top() < current) {
        target = frame.top();
    } else if (frame.bottom() + 1 > current + visible) {
        // QRect's bottom is the last row inside, hence the + 1. In a viewport of 600 at 0, a tile
        // from 500 to 799 gives min(500, 200) = 200. One 700 high from 500 gives min(500, 600) =
        // 500, so a tile taller than the viewport shows its top.
        target = std::min(frame.top(), frame.bottom() + 1 - visible);
    }
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (target == current) {
        return;
    }
    // A new target takes over from wherever a running animation has got to, so there is no jump.
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(current);
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

// Returns false for a key that has no use here, so that the caller can pass it on. The selection
// is set before activating, so the environment acts on tiles that are already marked.
bool SourcesView::moveSelection(TileNavigation::Key key)
{
    const TileNavigation::Move move = TileNavigation::move(key, m_selection, tileCount(), m_columns);
    if (!move.handled) {
        return false;
    }
    setSelection(move.selection);
    if (move.activates) {
        m_environment->activate();
    }
    return true;
}

void SourcesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Takes the focus on each showing, so that the arrow keys work without a click first.
    setFocus(Qt::OtherFocusReason);
}

void SourcesView::keyPressEvent(QKeyEvent* event)
{
    const std::optional<TileNavigation::Key> key = navigationKey(*event);
    if (key && moveSelection(*key)) {
        event->accept();
        return;
    }
    // Unused keys go to the base class, which ignores them and so lets the parent widget have
    // them.
    QWidget::keyPressEvent(event);
}

bool SourcesView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_gridHost && event->type() == QEvent::Resize) {
        // Uses the same minimum width and spacing as the TileGrid was made with, because up and
        // down move by this count and must agree with the columns on screen.
        m_columns = gridColumns(m_gridHost->width(), tileMinimumWidth, tileSpacing).count;
        if (m_reveal) {
            // The grid lays its tiles out once this event is through.
            QMetaObject::invokeMethod(this, &SourcesView::revealNewTile, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvel
