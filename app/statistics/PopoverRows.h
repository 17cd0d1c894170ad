#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

#include "widgets/AccessibleParts.h"
#include "widgets/EqualDigits.h"

namespace corvel {

/// The rows of a list that a popover holds (the lens list, the split list): each a title, a count
/// after it where there is one, the chosen row in semibold on a darker ground. Painted, so that
/// thousands of rows cost only those in view; the popover around them scrolls them. A click on a
/// row is reported, and what it does is the list's.
class PopoverRows : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int rowMinimumHeight = 32;
    static constexpr int padding = 12;

    /// Whether a title keeps to one line, cut at its end, or wraps onto as many as it needs.
    enum class Titles { oneLine, wrapped };

    struct Row {
        QString title;
        /// Empty for a row without a count; counts go with titles kept to one line.
        QString count;
        /// How tests and assistive technology tell the row, where it has a name of its own.
        QString identifier;
        bool chosen = false;
    };

    /// Where each of `rows` lies down a list `width` wide, `margin` below its top: each row at least
    /// the minimum height, a wrapped title's row as tall as its lines.
    static std::vector<QRectF> layout(const std::vector<Row>& rows, Titles titles, double margin, double width);

    /// Rows that want `width` across and keep `margin` above and below them.
    PopoverRows(Titles titles, int width, int margin, QWidget* parent = nullptr);

    void setRows(std::vector<Row> rows);
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    /// Where a row lies at the rows' present width.
    QRectF rowRect(int index) const { return m_rects.at(static_cast<std::size_t>(index)); }
    /// The row under a point, or −1.
    int rowAt(const QPoint& point) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    int accessiblePartCount() const override { return rowCount(); }
    AccessiblePart accessiblePart(int index) const override;
    int accessiblePartAt(const QPoint& point) const override { return rowAt(point); }

signals:
    void clicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The first row whose bottom lies below `y`.
    int firstRowBelow(double y) const;
    void layOut();

    const Titles m_titles;
    const int m_width;
    const int m_margin;
    std::vector<Row> m_rows;
    std::vector<QRectF> m_rects;
    EqualDigits m_count;
};

} // namespace corvel
