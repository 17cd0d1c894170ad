/*
 * Turns one tile's pointer, activation and accessibility input into stored state, overlay
 * refreshes and runs of the primary action. The event filter sees the tile's events before the
 * tile does and hands mouse events to mouseEvent(), which follows a press until its release. A
 * click, the environment's activation and activate() all end in run(). The overlay reads hover,
 * selection and primary action back from this object, so each is stored before refreshOverlay() is
 * called.
 */
#include "sources/TileInteraction.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "common/Observe.h"
#include "sources/SourcesAccessibility.h"
#include "sources/TileEnvironment.h"
#include "sources/TileInteractionOverlay.h"

namespace corvel {

TileInteraction::TileInteraction(QWidget& tile, TileEnvironment& environment, Action primary)
    : QObject(&tile)
    , m_tile(tile)
    , m_environment(environment)
    , m_primary(std::move(primary))
    , m_press(tile)
    , m_overlay(new TileInteractionOverlay(*this, environment, tile))
    , m_size(tile.size())
{
    SourcesAccessibility::install();
    // Installed once the overlay exists, because the filter uses m_overlay on resize and on added
    // children.
    tile.installEventFilter(this);
    observe(this, &environment, {&TileEnvironment::activationChanged}, [this] { activationRaised(); });
    observe(this, &environment, {&TileEnvironment::tilesHoveredChanged, &TileEnvironment::accentChanged},
        [this] { refreshOverlay(); });
}

TileInteraction* TileInteraction::of(const QWidget* tile)
{
    // Direct children only, so a tile nested inside this one does not lend it its interaction.
    return tile == nullptr ? nullptr : tile->findChild<TileInteraction*>(QString(), Qt::FindDirectChildrenOnly);
}

void TileInteraction::setPrimary(Action primary)
{
    m_primary = std::move(primary);
    if (!m_primary) {
        // Ends a press under way. Otherwise a press begun under the old action could run a new one
        // that is set before the release.
        m_tracking = false;
        setPressed(false);
    }
    refreshOverlay();
}

void TileInteraction::setSelected(bool selected)
{
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    refreshOverlay();
    emit selectedChanged(selected);
}

bool TileInteraction::showsHovered() const
{
    return m_hovering || m_environment.tilesHovered();
}

bool TileInteraction::activate()
{
    // Needs no selection, unlike activationRaised().
    if (!m_primary) {
        return false;
    }
    run();
    return true;
}

bool TileInteraction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_tile) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Enter:
        setHovering(true);
        return false;
    case QEvent::Leave:
        setHovering(false);
        return false;
    case QEvent::Hide:
        // A tile is also hidden while it is destroyed, when nothing may call back into it: the
        // press and hover end from the event loop, which drops the call once this is gone.
        m_tracking = false;
        // Tracking has already ended, so a release that arrives before this queued call does not
        // count as a click.
        QMetaObject::invokeMethod(
            this,
            [this] {
                setPressed(false);
                setHovering(false);
            },
            Qt::QueuedConnection);
        return false;
    case QEvent::Resize:
        // mouseEvent() tests the pointer against this stored size. The overlay is in no layout, so
        // its geometry is set by hand.
        m_size = m_tile.size();
        m_overlay->setGeometry(m_tile.rect());
        return false;
    case QEvent::ChildAdded:
        // Children added after the overlay (a new button row) must not cover the ring.
        m_overlay->raise();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouseEvent(event);
    default:
        return false;
    }
}

bool TileInteraction::mouseEvent(QEvent* event)
{
    if (!m_primary) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Positions are rounded first: on a tile 200 wide, x = 199.4 becomes 199 and is inside, while
    // 199.5 becomes 200 and is outside.
    const bool inside = QRect(QPoint(0, 0), m_size).contains(mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so a quick second click runs the
    // action too.
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        m_tracking = true;
        setPressed(inside);
        return true;
    case QEvent::MouseMove:
        if (!m_tracking) {
            return false;
        }
        // Dragging out lifts the pressed look and dragging back restores it; tracking goes on
        // either way.
        setPressed(inside);
        return true;
    case QEvent::MouseButtonRelease:
        // Releasing another button during a left press passes through and leaves that press
        // tracked.
        if (!m_tracking || mouse->button() != Qt::LeftButton) {
            return false;
        }
        // The press is ended before run(), since the action may take the tile away; no member is
        // touched afterwards.
        m_tracking = false;
        setPressed(false);
        if (inside) {
            run();
        }
        return true;
    default:
        return false;
    }
}

void TileInteraction::setHovering(bool hovering)
{
    if (hovering == m_hovering) {
        return;
    }
    m_hovering = hovering;
    refreshOverlay();
    emit hoveringChanged(hovering);
}

void TileInteraction::setPressed(bool pressed)
{
    if (pressed == m_press.isPressed()) {
        return;
    }
    m_press.setPressed(pressed);
    emit pressedChanged(pressed);
}

void TileInteraction::activationRaised()
{
    // The activation reaches the interaction of each tile on this environment; those not selected
    // ignore it.
    if (m_selected && m_primary) {
        run();
    }
}

void TileInteraction::refreshOverlay()
{
    m_overlay->refresh();
}

void TileInteraction::run()
{
    // A copy: the action may give the tile a new one, or take the tile away.
    const Action action = m_primary;
    action();
}

} // namespace corvel
