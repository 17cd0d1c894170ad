#pragma once

#include <QColor>
#include <QWidget>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "charts/ListRow.h"
#include "charts/ListRowPainter.h"
#include "stats/OverTimeSummary.h"
#include "stats/SplitSummary.h"
#include "widgets/AccessibleParts.h"

namespace corvel {

class StatisticsModel;

/// The ranked rows of the list column, painted one under another: only the rows in view are
/// drawn. Each row is made from the summary once per content; the light of the pointer and the
/// chart's lines are added when it is drawn or measured. The pointer over a row sets the model's
/// hovered key, which lights the row and its chart mark together.
class ListRows : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    /// What the rows are made from.
    struct Content {
        Statistic statistic;
        std::vector<SummaryRow> rows;
        std::map<std::string, QColor> colors;
        /// Only while the bar chart is drawn.
        std::optional<SplitSummary> split;
        std::map<std::string, QColor> splitColors;
        /// Only while the over-time chart is drawn.
        std::optional<OverTimeSummary> overTime;
        /// The over-time heat colours, faintest first.
        std::array<QColor, 4> ramp;
    };

    explicit ListRows(StatisticsModel& model, QWidget* parent = nullptr);

    void setContent(Content content);
    const Content& content() const { return m_content; }
    int rowCount() const { return static_cast<int>(m_content.rows.size()); }

    /// Row `index` as drawn now (lit by the model's hover), or as measured (nothing hovered, the
    /// over-time line always from its span).
    ListRow row(int index, bool measuring = false) const;
    /// Every row's measured height at `width`, kept per width until the content changes.
    const std::vector<double>& measuredHeights(double width) const;
    /// The height of all rows as drawn at the current width.
    double totalHeight() const;
    /// The row at `y` (widget coordinates), or −1.
    int rowAt(double y) const;
    QRectF rowRect(int index) const;
    /// The row lit by the model's hovered key: the key's own row, or the folded other row for a key
    /// the list does not have; −1 for none.
    int litRow() const;

    const ListRowPainter& painter() const { return m_painter; }

    int accessiblePartCount() const override { return rowCount(); }
    AccessiblePart accessiblePart(int index) const override;
    int accessiblePartAt(const QPoint& point) const override { return rowAt(point.y()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hoverChanged();
    void placeRows();
    void enter(int index);
    void leave(int index);

    StatisticsModel& m_model;
    Content m_content;
    /// The content's rows as made, before hover, split and over-time lines are added.
    std::vector<ListRow> m_made;
    ListRowPainter m_painter;
    std::unordered_map<std::string, int> m_index;
    std::optional<int> m_other;
    mutable std::map<double, std::vector<double>> m_measured;
    /// What each row's height depends on besides the width, measured once per content.
    mutable std::vector<ListRowPainter::Measures> m_measures;
    /// Each row's top at the current width, and the bottom of the last.
    std::vector<double> m_tops;
    int m_lit = -1;
    int m_pointer = -1;
};

} // namespace corvel
