#pragma once

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

#include "charts/ChartInput.h"
#include "charts/ChartPainter.h"
#include "charts/SplitLegendPainter.h"
#include "share/ShareCardContent.h"

class QPainter;

namespace corvel {

/// The card's light chart panel: a header (the chosen lens, the focal-length key or the split
/// legend), the chart of the style on screen and its caption, laid out once in the panel's
/// rectangle.
class ShareCardPanel {
public:
    static constexpr double padding = 22;
    static constexpr double spacing = 10;
    /// Room above the focal-length chart for its labels.
    static constexpr double focalTop = 22;

    ShareCardPanel(const ShareCardContent& content, const QRectF& panel);

    /// The chart as the card draws it: its rows, seven axis labels, nothing hovered, the split only
    /// on bars, more headroom for one lens.
    static ChartInput chartInput(const ShareCardContent& content);
    /// The line under the chart.
    static QString caption(const ShareCardContent& content);

    const QRectF& panel() const { return m_panel; }
    /// Empty when there is no header.
    const QRectF& header() const { return m_header; }
    /// Absent when the style has no chart kind or the kind does not draw the statistic.
    std::optional<QRectF> chart() const;
    const QRectF& captionRect() const { return m_caption; }

    void paint(QPainter& painter) const;

private:
    double headerHeight() const;
    void paintHeader(QPainter& painter) const;

    const ShareCardContent& m_content;
    QRectF m_panel;
    QRectF m_header;
    QRectF m_caption;
    std::optional<SplitLegendPainter> m_legend;
    std::unique_ptr<ChartPainter> m_chart;
};

} // namespace corvel
