#pragma once

class QGraphicsOpacityEffect;
class QWidget;

namespace corvel {

/// The pressed look of a whole tile: the tile and everything on it drawn at 0.8 opacity while it is
/// pressed, at full opacity otherwise, switched at once. It only looks; whoever tracks the press
/// (`TileInteraction`) sets it.
class TilePressStyle {
public:
    static constexpr double pressedOpacity = 0.8;

    /// The style lives as long as `tile`, which owns the effect it installs.
    explicit TilePressStyle(QWidget& tile);

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    /// The opacity the tile is drawn at now.
    double opacity() const { return m_pressed ? pressedOpacity : 1.0; }

private:
    QGraphicsOpacityEffect* m_effect;
    bool m_pressed = false;
};

} // namespace corvel
