#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "glyphs/Glyph.h"
#include "library/ScanFraction.h"
#include "sources/TileLayout.h"
#include "tiles/TilePhotos.h"
#include "widgets/TextFit.h"

class QAbstractButton;

namespace corvel {

class PhotoStack;
class ProgressBar;
class TileEnvironment;
class TileInteraction;
class TileRemoveButton;

/// A numbered source tile: the number, the source's glyph or a fan of its photos, the name in large
/// capitals, a status line, an optional progress bar and a row of buttons at the foot. It draws
/// only what it is given; the tiles of each kind of source decide what that is. Hover, press,
/// selection and activation come from the `TileInteraction` it carries. Its actions may take the
/// tile away: whoever removes it deletes it with `deleteLater`.
class Tile : public QWidget {
    Q_OBJECT

public:
    /// What the tile shows, in the order a tile is described.
    struct Content {
        /// Already formatted: "00", "01", …
        QString number;
        Glyph glyph = Glyph::folder;
        /// The source's name, from users' files: always drawn as plain text.
        QString name;
        QString status;
        /// Absent: no bar. Present but empty: a bar with no fraction yet.
        std::optional<std::optional<ScanFraction>> progress;
        /// The light variant: light ground, dark ink, no border.
        bool filled = false;
        /// Given: a small "Remove" button under the number.
        std::function<void()> remove;
        QString removeHelp = QStringLiteral("Removes this folder's photos from Corvel. Nothing in the folder changes.");
        /// Given: the photos take the glyph's place.
        std::optional<TilePhotos::Stack> stack;
        /// What activating the whole tile does; without it the tile is not clickable as a whole.
        std::function<void()> primary;
    };

    static constexpr int padding = 20;

    /// `actions` is the button row at the foot; the tile takes it over. `environment` must outlive
    /// the tile.
    Tile(TileEnvironment& environment, Content content, QWidget* actions = nullptr, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    /// Shows new content; a new photo stack cross-fades in.
    void setContent(Content content);

    QWidget* actions() const { return m_actions; }
    /// Replaces the button row (the old one is deleted later); null for none.
    void setActions(QWidget* actions);

    TileInteraction& interaction() const { return *m_interaction; }
    /// The keyboard selection is on this tile.
    void setSelected(bool selected);
    bool isSelected() const;

    /// Where each part lies at the tile's current size.
    TileLayout::Geometry geometry() const;
    /// The name as drawn now: the font after shrinking and the text after eliding.
    TextFit::Line nameLine() const;
    /// The status lines as drawn now (at most two).
    QStringList statusLines() const;

    ProgressBar* progressBar() const { return m_progressBar; }
    PhotoStack* photoStack() const { return m_photoStack; }
    /// Absent without a remove action.
    QAbstractButton* removeButton() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// What painting needs at one size, worked out once.
    struct Drawn {
        QSize size;
        TileLayout::Geometry parts;
        TextFit::Line name;
        QStringList status;
    };

    TileLayout::Measures measures(int width) const;
    const Drawn& drawn() const;
    void relayout();
    void applyContent();
    void applyProgress();
    void applyStack();
    void applyAccent();
    void applySpread();
    void placeChildren();
    QColor ink() const;

    TileEnvironment& m_environment;
    Content m_content;
    TileInteraction* m_interaction;
    TileRemoveButton* m_remove;
    ProgressBar* m_progressBar = nullptr;
    PhotoStack* m_photoStack = nullptr;
    QPointer<QWidget> m_actions;
    mutable std::optional<Drawn> m_drawn;
};

} // namespace corvel
