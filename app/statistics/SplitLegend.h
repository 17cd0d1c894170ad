#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "charts/SplitLegendPainter.h"

namespace corvel {

class StatisticsModel;

/// The split legend of the chart panel: the painted key to the split bars, whose entries hover
/// their series while the pointer rests on them.
class SplitLegend : public QWidget {
    Q_OBJECT

public:
    static constexpr int fontSize = 11;

    explicit SplitLegend(StatisticsModel& model, QWidget* parent = nullptr);

    /// Shows a key; none hides the legend.
    void setLegend(std::optional<SplitLegendPainter> painter);
    const std::optional<SplitLegendPainter>& painter() const { return m_painter; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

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
