#pragma once

#include <QAccessible>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

#include "charts/ChartHover.h"
#include "charts/ChartInput.h"
#include "charts/ChartMark.h"
#include "charts/ChartScene.h"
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
/// wraps it in a `ChartView`; the share card paints it into its picture under a scale. What stands
/// for the counts is a list of marks made from a scene (the counts and the frame they stand in), so
/// that the screen can draw the chart from any scene between two drawings of it, with the chart's
/// texts as they are.
class ChartPainter {
public:
    explicit ChartPainter(ChartInput input) : m_input(std::move(input)) { }
    virtual ~ChartPainter() = default;
    ChartPainter(const ChartPainter&) = delete;
    ChartPainter& operator=(const ChartPainter&) = delete;

    const ChartInput& input() const { return m_input; }
    const QRectF& rect() const { return m_rect; }
    /// The marks as last laid out, in drawing order; made when first asked for.
    const std::vector<ChartMark>& marks() const;
    /// What the marks are made from, as last laid out.
    virtual ChartScene scene() const { return {}; }
    /// The marks of `scene`, in drawing order: a scene of this chart, of another drawing of the same
    /// kind, or of one between two. Made from the scene and what every drawing of the statistic shares
    /// (its bars' direction, its heat colours), so that a scene draws alike whichever drawing makes it.
    virtual std::vector<ChartMark> marksOf(const ChartScene&) const { return {}; }

    /// Works out everything that depends on the rectangle, text measurements included, so that
    /// painting and hit-testing measure nothing.
    void layout(const QRectF& rect)
    {
        m_rect = rect;
        m_picture = QImage();
        m_marks.reset();
        arrange();
    }
    /// Draws the chart as last laid out, clipped to its rectangle.
    void paint(QPainter& painter) const;
    /// Draws the chart as last laid out but for its marks, which are drawn as `marks` puts them: a
    /// frame of the move from another drawing of the chart.
    void paint(QPainter& painter, const std::vector<ChartMark>& marks) const;

    /// What is hovered once the pointer is at `point`: the chart's own parts of the hover change,
    /// the rest stays as it is.
    virtual ChartHover hoverAt(QPointF point) const = 0;
    /// What is hovered once the pointer has left the chart.
    virtual ChartHover hoverLeft() const = 0;
    /// Takes what is hovered now, wherever it was written; only emphasis changes, not the layout.
    void setHover(const ChartHover& hover)
    {
        m_input.hover = hover;
        hoverSet();
    }

    virtual QString accessibleName() const = 0;
    /// The chart's own identifier, empty when it has none.
    virtual QString accessibleIdentifier() const { return {}; }
    /// The painted parts, made only when asked.
    virtual std::vector<ChartPart> accessibleParts() const { return {}; }

protected:
    /// What lies outside the hovered row, column or series is drawn at this strength.
    static constexpr double dimmed = 0.3;

    /// Lays the chart out in `m_rect`.
    virtual void arrange() = 0;
    /// What lies under the marks: rules, reference lines, a key.
    virtual void drawUnder(QPainter&) const { }
    /// What belongs to a row without being a mark (its name, a name written in a piece, a count over a
    /// bar), drawn with the marks and at their strength; `litOnly`, only what belongs to lit rows.
    virtual void drawRowTexts(QPainter&, bool /*litOnly*/) const { }
    /// What lies over the marks: the other texts.
    virtual void drawOver(QPainter&) const { }
    /// Whether a mark is drawn at full strength while something is hovered.
    virtual bool isLit(const ChartMark&) const { return true; }
    /// Whether anything is dimmed: when any of the marks is not lit.
    virtual bool dims(const std::vector<ChartMark>& marks) const;
    /// Works out what the hover lights, once per change of it rather than once per mark.
    virtual void hoverSet() { }

    ChartInput m_input;
    QRectF m_rect;

private:
    void paintMarks(QPainter& painter, const std::vector<ChartMark>& marks, bool dim, bool laidOut) const;

    mutable std::optional<std::vector<ChartMark>> m_marks;
    mutable QImage m_picture;
    mutable QPointF m_pictureOrigin;
};

} // namespace corvel
