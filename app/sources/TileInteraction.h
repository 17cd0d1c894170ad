#pragma once

#include <QObject>
#include <QSize>

#include <functional>

#include "widgets/TilePressStyle.h"

class QWidget;

namespace corvel {

class TileEnvironment;
class TileInteractionOverlay;

/// Makes a widget behave as a tile of the sources screen: the accent outline while hovered, the
/// selection ring while selected, 0.8 opacity while pressed, and the primary action on a click
/// released inside, on Return while selected (the environment's activation) and on the
/// accessibility default action. It is the tile's one path to its primary action: a tile that is
/// one big button (the add tiles) is a plain widget with an interaction, not a button, and gets its
/// pressed look (`TilePressStyle`) from here too, so each activation runs the action exactly once.
/// Mouse events on the tile's body go to the interaction, which keeps a button's own click from
/// running as well.
/// Without a primary action the tile ignores clicks on its body, Return and the accessibility
/// action, and draws neither outline nor dimming; its selection ring still shows and the buttons
/// on it keep working.
///
/// The primary action may remove the tile: a caller that does so deletes it with `deleteLater`.
class TileInteraction : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr double outlineWidth = 2;
    static constexpr double ringWidth = 3;
    static constexpr double ringInset = 5;

    /// Attaches itself to `tile` (its parent), which it watches and draws over.
    TileInteraction(QWidget& tile, TileEnvironment& environment, Action primary = {});

    /// The interaction attached to `tile`, if any.
    static TileInteraction* of(const QWidget* tile);

    QWidget& tile() const { return m_tile; }

    bool hasPrimary() const { return static_cast<bool>(m_primary); }
    void setPrimary(Action primary);

    /// Whether the keyboard selection is on this tile; set by the screen.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    /// The pointer is over the tile (its buttons included).
    bool isHovering() const { return m_hovering; }
    /// Hovering, or every tile drawn as hovered.
    bool showsHovered() const;
    bool isPressed() const { return m_press.isPressed(); }
    /// The tile's size when it last changed.
    QSize size() const { return m_size; }

    /// The accessibility default action: runs the primary action; false when there is none.
    bool activate();

signals:
    void hoveringChanged(bool hovering);
    void pressedChanged(bool pressed);
    void selectedChanged(bool selected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouseEvent(QEvent* event);
    void setHovering(bool hovering);
    void setPressed(bool pressed);
    void activationRaised();
    void refreshOverlay();
    void run();

    QWidget& m_tile;
    TileEnvironment& m_environment;
    Action m_primary;
    TilePressStyle m_press;
    TileInteractionOverlay* m_overlay;
    QSize m_size;
    bool m_selected = false;
    bool m_hovering = false;
    bool m_tracking = false;
};

} // namespace corvel
