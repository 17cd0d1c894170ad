#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "appearance/AccentColors.h"
#include "common/SourceSelection.h"
#include "library/Notice.h"
#include "sources/SourceTileOrder.h"
#include "sources/TileNavigation.h"

class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace corvel {

class ApplePhotosCoordinator;
class Library;
class NoticeBanner;
class SourcesHeader;
class TileEnvironment;
class TileGrid;

/// The start screen: the header, the library's two newest notices and a grid of numbered tiles,
/// one per source, plus the tiles that add a folder or try the sample library. The arrow keys move
/// a selection over the tiles, Return opens the selected one, and a selection out of sight is
/// scrolled into view, as is the tile of a folder added while the screen shows.
class SourcesView : public QWidget {
    Q_OBJECT

public:
    /// Opens the statistics of one source (its record id) or of all sources, with the title shown.
    using OpenStatistics = std::function<void(SourceSelection)>;

    static constexpr double tileMinimumWidth = 220;
    static constexpr double tileSpacing = 16;
    static constexpr int scrollMilliseconds = 150;
    static constexpr int leadingMargin = 36;
    static constexpr int trailingMargin = 36;

    /// With `scrolls`, the grid lies in a vertical scroll view that follows the selection; without,
    /// it is laid out as it is.
    SourcesView(Library& library, ApplePhotosCoordinator& applePhotos, OpenStatistics openStatistics,
        std::function<void()> openSettings, bool scrolls = true, const AccentColors& accent = {},
        QWidget* parent = nullptr);
    ~SourcesView() override;

    TileEnvironment& environment() const { return *m_environment; }
    SourcesHeader& header() const { return *m_header; }

    /// The index of the selected tile in tile order; none at first.
    std::optional<int> selection() const { return m_selection; }
    void setSelection(std::optional<int> selection);
    /// The grid's columns at its current width.
    int columns() const { return m_columns; }
    int tileCount() const { return static_cast<int>(m_order.size()); }
    /// The tile at `index` of the tile order.
    QWidget* tile(int index) const;
    const std::vector<QWidget*>& tiles() const { return m_order; }
    QList<NoticeBanner*> banners() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    /// What an arrow or Return does; false when the key goes on.
    bool moveSelection(TileNavigation::Key key);
    /// Dismisses the notice, then carries out its action.
    void performNoticeAction(const Notice& notice);

signals:
    void selectionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeGrid(bool scrolls);
    void buildTiles();
    QWidget* makeTile(const SourceTileOrder::Entry& entry);
    void renumber(QWidget* tile, const SourceTileOrder::Entry& entry);
    QString keyOf(const SourceTileOrder::Entry& entry) const;
    void showNotices();
    void markSelection();
    void scrollToSelection();
    /// Scrolls, animated, by as little as brings all of `shown` into sight.
    void scrollToShow(const QWidget& shown);
    /// Brings a tile that was just added into sight once the grid has a place for it.
    void revealNewTile();

    Library& m_library;
    ApplePhotosCoordinator& m_applePhotos;
    OpenStatistics m_openStatistics;
    TileEnvironment* m_environment;
    QVBoxLayout* m_layout;
    /// The header and the notices, inside the trailing margin.
    QVBoxLayout* m_top;
    SourcesHeader* m_header;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_gridHost;
    TileGrid* m_grid;
    QVariantAnimation* m_scrollAnimation;
    std::map<QString, QWidget*> m_tiles;
    std::vector<QWidget*> m_order;
    std::vector<Notice> m_shownNotices;
    QList<NoticeBanner*> m_banners;
    std::optional<int> m_selection;
    int m_columns = 1;
    /// A new folder's tile waiting to be scrolled into sight.
    QPointer<QWidget> m_reveal;
};

} // namespace corvel
