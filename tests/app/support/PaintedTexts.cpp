/*
 * Records the strings a drawing routine writes without rendering anything. A painter opened on the
 * surface is served by the surface's own engine, which appends the text of each text item to a
 * list and ignores pixmaps, images and shapes. The widget overload renders the widget through the
 * same path, at the widget's current size. The list is read only once the painter has ended.
 */
#include "support/PaintedTexts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace corvel::test {

namespace {

/// A plain paint engine, not an extended one: QPainter then hands it every text as a text item,
/// static texts included, with the characters it stands for.
class TextEngine : public QPaintEngine {
public:
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }

    QStringList texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.append(item.text()); }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawRects(const QRectF*, int) override { }
    void drawLines(const QLineF*, int) override { }
    void drawEllipse(const QRectF&) override { }
    void drawPoints(const QPointF*, int) override { }
};

class TextSurface : public QPaintDevice {
public:
    explicit TextSurface(QSize size) : m_size(size) { }
    ~TextSurface() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    // Answers as a 96 dpi screen with a scale of 1, so layout code gets consistent sizes.
    // Millimetres follow from 25.4 mm per 96 pixels, written as 254 / 960 to stay in integers: 960
    // pixels give 254 mm, and 96 give 25, rounded down.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const in Qt yet must hand out an engine that the painter
    // changes.
    mutable TextEngine m_engine;
};

} // namespace

QStringList paintedTexts(QSize size, const std::function<void(QPainter&)>& draw)
{
    TextSurface surface(size);
    {
        // The inner scope destroys the painter, which ends painting, before the surface is read
        // and later destroyed.
        QPainter painter(&surface);
        draw(painter);
    }
    return surface.texts();
}

QStringList paintedTexts(QWidget& widget)
{
    return paintedTexts(widget.size(), [&](QPainter& painter) { widget.render(&painter); });
}

} // namespace corvel::test
