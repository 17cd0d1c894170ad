#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "charts/ChartPainter.h"

namespace corvel {

/// The widget around any chart painter: lays the painter out in its whole area, paints it, and turns
/// pointer moves into hover changes, which it shows at once and hands to whoever shares the hover.
class ChartView : public QWidget {
    Q_OBJECT

public:
    using HoverHandler = std::function<void(const ChartHover&)>;

    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    /// Shows another chart; none shows nothing. The widget's name and identifier become the
    /// painter's.
    void setPainter(std::unique_ptr<ChartPainter> painter);
    const ChartPainter* painter() const { return m_painter.get(); }

    /// What is hovered, wherever it was written.
    void setHover(const ChartHover& hover);
    /// Called with every hover change the pointer makes over this chart.
    void setHoverHandler(HoverHandler handler) { m_onHover = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hovered(const ChartHover& hover);

    std::unique_ptr<ChartPainter> m_painter;
    HoverHandler m_onHover;
};

} // namespace corvel
