#pragma once

#include <QWidget>

#include <map>
#include <optional>
#include <string>

#include "charts/SplitLegendPainter.h"
#include "widgets/AccessibleParts.h"

namespace corvel {

class StatisticsModel;

/// The split legend of the chart panel: the painted key to the split bars, whose entries hover
/// their series while the pointer rests on them. Assistive technology reads the heading as the
/// legend's name and finds the entries as its children.
class SplitLegend : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int fontSize = 11;

    explicit SplitLegend(StatisticsModel& model, QWidget* parent = nullptr);

    /// Shows the key to the series of `split` in their `colors`; none hides the legend. The key on
    /// show stays as it is while neither changes: band steps come many a second, and making the key
    /// again measures its texts and lays out the panel under it.
    void setLegend(const SplitSummary* split, const std::map<std::string, QColor>& colors);
    const std::optional<SplitLegendPainter>& painter() const { return m_painter; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    int accessiblePartCount() const override;
    AccessiblePart accessiblePart(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void pointAt(const std::optional<std::string>& series);

    StatisticsModel& m_model;
    std::optional<SplitLegendPainter> m_painter;
    /// The entry the pointer rests on.
    std::optional<std::string> m_entered;
};

} // namespace corvel
