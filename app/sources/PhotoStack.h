#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>
#include <vector>

#include "glyphs/Glyph.h"
#include "tiles/TilePhotos.h"

class QVariantAnimation;

namespace corvel {

/// Up to three of a source's photos drawn like loose prints fanned out at slight angles, with the
/// source's glyph on a small badge in front. Fans out further while `spread` is on (0.18 s, ease
/// out) and cross-fades to a new stack (0.45 s, ease in and out). Takes no clicks and is hidden
/// from accessibility. The prints may reach past the 120 × 92 frame, so the widget is larger than
/// the frame by `overflow` on every side.
class PhotoStack : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize frameSize{120, 92};
    static constexpr int overflow = 24;
    static constexpr double printSide = 70;
    static constexpr double printBorder = 3;
    static constexpr int spreadMilliseconds = 180;
    static constexpr int fadeMilliseconds = 450;

    /// One print: the picture's size (border not included), its rotation in degrees and its
    /// centre's offset from the frame's centre.
    struct Print {
        QSizeF size;
        double rotation = 0;
        QPointF offset;
        friend bool operator==(const Print&, const Print&) = default;
    };

    /// The prints of images of these sizes, bottom first, at `spread` from 0 (at rest) to 1 (fanned
    /// out).
    static std::vector<Print> prints(const QList<QSize>& imageSizes, double spread);

    PhotoStack(TilePhotos::Stack stack, Glyph glyph, bool spread = false, QWidget* parent = nullptr);

    const TilePhotos::Stack& stack() const { return m_stack; }
    /// A stack with a new id cross-fades in; the same id changes nothing.
    void setStack(TilePhotos::Stack stack);
    Glyph glyph() const { return m_glyph; }
    void setGlyph(Glyph glyph);
    bool isSpread() const { return m_spread; }
    void setSpread(bool spread);

    /// The 120 × 92 frame inside the widget.
    QRect frameRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layer {
        QUuid id;
        QList<QImage> images; // scaled once to the size they are drawn at
        QList<QSize> sizes; // the originals' sizes
    };
    Layer makeLayer(const TilePhotos::Stack& stack) const;
    void paintLayer(QPainter& painter, const Layer& layer, double opacity) const;
    void paintBadge(QPainter& painter) const;

    TilePhotos::Stack m_stack;
    Glyph m_glyph;
    bool m_spread;
    double m_spreadAmount;
    Layer m_layer;
    std::optional<Layer> m_leaving;
    double m_fade = 1;
    QVariantAnimation* m_spreadAnimation;
    QVariantAnimation* m_fadeAnimation;
};

} // namespace corvel
