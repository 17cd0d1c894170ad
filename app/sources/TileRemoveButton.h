#pragma once

#include <QAbstractButton>

namespace corvel {

/// The small "Remove" button under a tile's number: tracked capitals, no frame, at least 28 px
/// tall, kept at its ideal size.
class TileRemoveButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 28;

    explicit TileRemoveButton(QWidget* parent = nullptr);

    /// The ink follows the tile's variant: dim on a filled tile, secondary on a clear one.
    void setFilled(bool filled);
    void setHelp(const QString& help);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_filled = false;
    QString m_help;
};

} // namespace corvel
