#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace corvel {

/// The columns of an equal-width grid: how many, and how wide each is.
struct GridColumns {
    int count = 1;
    double tileWidth = 0;

    friend bool operator==(const GridColumns&, const GridColumns&) = default;
};

/// As many columns of at least `minimumWidth` as fit into `width` with `spacing` between them,
/// and at least one. Shared by the grid and by keyboard navigation, which moves up and down by a
/// row. A width that is negative or not finite counts as 0.
GridColumns gridColumns(double width, double minimumWidth, double spacing);

/// A grid of equal-width tiles: the items fill rows of `gridColumns` from the left; each row is as
/// tall as its tallest item asks for at the tile width, and never lower than a tile is wide.
class TileGrid : public QLayout {
    Q_OBJECT

public:
    /// Where each item goes, and the size of the whole.
    struct Arrangement {
        std::vector<QRectF> frames;
        QSizeF size;
    };

    /// The height an item asks for when offered a width and no height.
    using AskedHeight = std::function<double(std::size_t index, double width)>;

    TileGrid(double minimumWidth, double spacing, QWidget* parent = nullptr);
    ~TileGrid() override;

    double minimumWidth() const { return m_minimumWidth; }
    double spacingBetween() const { return m_spacing; }

    /// The arrangement of `count` items in `width`; without a width the grid takes five columns
    /// of the minimum width.
    static Arrangement arrange(std::optional<double> width, std::size_t count, const AskedHeight& askedHeight,
        double minimumWidth, double spacing);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    /// Puts `widget` at `index` of the tile order.
    void insertWidget(int index, QWidget* widget);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    Arrangement arrangeItems(std::optional<double> width) const;

    double m_minimumWidth;
    double m_spacing;
    QList<QLayoutItem*> m_items;
};

} // namespace corvel
