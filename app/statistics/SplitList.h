#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

#include "charts/ChartPainter.h"
#include "stats/Split.h"
#include "stats/Statistic.h"
#include "widgets/AccessibleParts.h"
#include "widgets/Popover.h"

class QScrollBar;

namespace corvel {

class StatisticsModel;

/// The list under the "Split by" button: "None", then every split the statistic offers, the chosen
/// one in bold on a darker row. Clicking a row chooses it through the model, which closes the list;
/// Escape closes it too. Rows are chosen with the pointer only. Cut shorter than its rows by the
/// window, the list scrolls.
class SplitList : public Popover, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int listWidth = 220;
    static constexpr int verticalPadding = 6;
    static constexpr int rowPadding = 12;
    static constexpr int rowMinimumHeight = 32;

    /// One row: its split (none for "None"), title and place.
    struct Row {
        std::optional<Split> split;
        QString title;
        QRectF rect;
        bool chosen = false;
    };

    /// The rows for `statistic` with `chosen` its split, laid out down a list `width` wide.
    static std::vector<Row> rows(const Statistic& statistic, const std::optional<Split>& chosen, double width);

    SplitList(QWidget* anchor, StatisticsModel& model, Statistic statistic);

    const std::vector<Row>& rows() const { return m_rows; }
    QSize sizeHint() const override;
    /// The rows as assistive technology reads them, each with its identifier.
    std::vector<ChartPart> accessibleParts() const;
    int accessiblePartCount() const override;
    AccessiblePart accessiblePart(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// How far the rows are scrolled up.
    int offset() const;

    StatisticsModel& m_model;
    Statistic m_statistic;
    std::vector<Row> m_rows;
    QScrollBar* m_bar;
};

} // namespace corvel
