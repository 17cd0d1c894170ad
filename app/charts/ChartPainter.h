#pragma once

#include <QAccessible>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

#include "charts/ChartHover.h"
#include "charts/ChartInput.h"
#include "widgets/AccessibleParts.h"

class QPainter;

namespace corvel {

/// One painted part that assistive technology reads: a bar, an over-time row or cell, a legend
/// entry. Rectangles are in the coordinates the chart was laid out in.
struct ChartPart {
    QAccessible::Role role = QAccessible::StaticText;
    QString identifier;
    QString name;
    QRectF rect;
    bool selected = false;
    std::vector<ChartPart> children;
};

/// The parts as assistive technology lists them: each part followed by its own, depth first.
std::vector<AccessiblePart> accessibleList(const std::vector<ChartPart>& parts);

/// One kind of chart drawn from a `ChartInput`: laid out in a rectangle, painted there and never
/// outside it, asked what lies under a point and which parts assistive technology reads. The screen
/// wraps it in a `ChartView`; the share card paints it into its picture under a scale.
class ChartPainter {
public:
    explicit ChartPainter(ChartInput input) : m_input(std::move(input)) { }
    virtual ~ChartPainter() = default;
    ChartPainter(const ChartPainter&) = delete;
    ChartPainter& operator=(const ChartPainter&) = delete;

    const ChartInput& input() const { return m_input; }
    const QRectF& rect() const { return m_rect; }

    /// Works out everything that depends on the rectangle, text measurements included, so that
    /// painting and hit-testing measure nothing.
    void layout(const QRectF& rect)
    {
        m_rect = rect;
        m_marks = QImage();
        arrange();
    }
    /// Draws the chart as last laid out, clipped to its rectangle.
    void paint(QPainter& painter) const;

    /// What is hovered once the pointer is at `point`: the chart's own parts of the hover change,
    /// the rest stays as it is.
    virtual ChartHover hoverAt(QPointF point) const = 0;
    /// What is hovered once the pointer has left the chart.
    virtual ChartHover hoverLeft() const = 0;
    /// Takes what is hovered now, wherever it was written; only emphasis changes, not the layout.
    void setHover(const ChartHover& hover) { m_input.hover = hover; }

    virtual QString accessibleName() const = 0;
    /// The chart's own identifier, empty when it has none.
    virtual QString accessibleIdentifier() const { return {}; }
    /// The painted parts, made only when asked.
    virtual std::vector<ChartPart> accessibleParts() const { return {}; }

protected:
    /// What lies outside the hovered row, column or series is drawn at this strength.
    static constexpr double dimmed = 0.3;

    virtual void arrange() = 0;
    virtual void draw(QPainter& painter) const = 0;

    /// Draws what `marks` draws (every mark at full strength) at `opacity`. Where the painter only
    /// moves what it draws, as on screen, the marks are drawn once into a picture that every later
    /// paint copies; hovering then costs one copy and the few lit marks drawn over it.
    void drawMarks(QPainter& painter, double opacity, const std::function<void(QPainter&)>& marks) const;

    ChartInput m_input;
    QRectF m_rect;

private:
    mutable QImage m_marks;
    mutable QPointF m_marksOrigin;
};

} // namespace corvel
