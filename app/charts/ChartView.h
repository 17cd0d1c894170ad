#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "charts/ChartMotion.h"
#include "charts/ChartPainter.h"
#include "widgets/AccessibleParts.h"

namespace corvel {

/// The widget around any chart painter: lays the painter out in its whole area, paints it, and turns
/// pointer moves into hover changes, which it shows at once and hands to whoever shares the hover.
/// Assistive technology finds the painter's parts as its children, nested parts after their parent.
/// A new chart can move in from what was drawn; the pointer and assistive technology meet the new
/// chart at once.
class ChartView : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    using HoverHandler = std::function<void(const ChartHover&)>;

    /// `motion` is how a chart moves in when it is shown `moving`.
    explicit ChartView(Motion motion = {}, QWidget* parent = nullptr);
    ~ChartView() override;

    /// Shows another chart; none shows nothing. The widget's name and identifier become the
    /// painter's. `moving`, the new chart moves in from what is drawn now.
    void setPainter(std::unique_ptr<ChartPainter> painter, bool moving = false);
    const ChartPainter* painter() const { return m_painter.get(); }
    /// The move of the chart shown last.
    ChartMotion& motion() const { return *m_motion; }

    /// What is hovered, wherever it was written.
    void setHover(const ChartHover& hover);
    /// Called with every hover change the pointer makes over this chart.
    void setHoverHandler(HoverHandler handler) { m_onHover = std::move(handler); }

    int accessiblePartCount() const override;
    AccessiblePart accessiblePart(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hovered(const ChartHover& hover);
    const std::vector<AccessiblePart>& parts() const;
    /// A frame of a move that draws the chart more than once: each drawing is a whole chart, and the
    /// frame is their sum at their weights, so that what they all draw alike (texts, rules) shows as
    /// it is and what they all fill (the ring) stays filled.
    const QImage& sumOf(const std::vector<ChartLayer>& layers);

    std::shared_ptr<ChartPainter> m_painter;
    ChartMotion* m_motion;
    HoverHandler m_onHover;
    /// The painter's parts as last asked for; made again after any change.
    mutable std::optional<std::vector<AccessiblePart>> m_parts;
    QImage m_sum;
    QImage m_drawing;
};

} // namespace corvel
