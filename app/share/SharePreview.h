#pragma once

#include <QPixmap>
#include <QWidget>

namespace corvel {

/// The share sheet's picture: the card scaled once to 560 × 420, outlined, which the user drags out.
class SharePreview : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize previewSize{560, 420};

    SharePreview(const QImage& image, QWidget* parent = nullptr);

    const QPixmap& pixmap() const { return m_pixmap; }

signals:
    /// The pointer moved far enough with the button down to start a drag.
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_pixmap;
    std::optional<QPoint> m_pressedAt;
};

} // namespace corvel
