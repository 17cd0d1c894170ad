#pragma once

#include <QColor>
#include <QWidget>

#include <array>

namespace corvel {

/// The small donut of the appearance preview: three segments of 42, 28 and 30 % laid clockwise
/// from 12 o'clock, the first in the accent, with equal gaps between them.
class SampleDonut : public QWidget {
    Q_OBJECT

public:
    enum class Ink { accent, text, muted };

    /// One segment: its ink and where it runs, in degrees clockwise on screen from 3 o'clock.
    struct Arc {
        Ink ink;
        double start;
        double end;
    };

    /// An arc as `QPainter::drawArc` takes it: start and span in sixteenths of a degree,
    /// counter-clockwise positive, so a clockwise arc has a negative span.
    struct QtArc {
        int start;
        int span;
        friend bool operator==(const QtArc&, const QtArc&) = default;
    };

    /// The ring is this share of the width thick.
    static constexpr double ringShare = 0.21;

    static const std::array<Arc, 3>& arcs();
    static QtArc qtArc(const Arc& arc);

    explicit SampleDonut(const QColor& accent, QWidget* parent = nullptr);

    void setAccent(const QColor& accent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
};

} // namespace corvel
