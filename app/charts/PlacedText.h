#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStaticText>

class QPainter;

namespace corvel {

/// A label laid out once, where a chart measured it, and drawn as often as the chart is painted
/// without being measured again.
struct PlacedText {
    QStaticText text;
    QFont font;
    QColor color;
    /// The top-left corner of the text.
    QPointF at;

    PlacedText() = default;
    PlacedText(const QString& text, const QFont& font, const QColor& color);

    QSizeF size() const { return text.size(); }
    double width() const { return text.size().width(); }
    double height() const { return text.size().height(); }

    /// Puts the text at `wanted`, or as near it as keeps the text wholly inside `area`.
    void placeInside(QPointF wanted, const QRectF& area);

    void draw(QPainter& painter) const;
    void draw(QPainter& painter, const QColor& color) const;
};

} // namespace corvel
