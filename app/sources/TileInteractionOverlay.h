#pragma once

#include <QWidget>

namespace corvel {

class TileInteraction;
class TileEnvironment;

/// The hover outline and the selection ring, drawn over a tile and everything on it. Takes no
/// input; shown only while it has something to draw.
class TileInteractionOverlay : public QWidget {
    Q_OBJECT

public:
    TileInteractionOverlay(const TileInteraction& interaction, const TileEnvironment& environment, QWidget& tile);

    /// Shows or hides itself after a change of hover, selection, primary action or accent.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawsOutline() const;

    const TileInteraction& m_interaction;
    const TileEnvironment& m_environment;
};

} // namespace corvel
