#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

#include "glyphs/Glyph.h"

namespace corvel {

class TileEnvironment;
class TileInteraction;

/// A dashed tile that is one big button: a glyph, a title in large capitals and a line under it.
/// Its one action runs through its `TileInteraction` only, whether clicked, chosen with Return or
/// activated by assistive technology.
class AddTile : public QWidget {
    Q_OBJECT

public:
    struct Content {
        Glyph glyph = Glyph::add;
        int glyphSize = 72;
        double lineWidth = 1.5;
        QString title;
        QString subtitle;
        /// 0: as many lines as the title needs.
        int maximumTitleLines = 0;
    };

    static constexpr int padding = 20;
    static constexpr int spacing = 14;

    AddTile(TileEnvironment& environment, Content content, std::function<void()> add, QWidget* parent = nullptr);

    TileInteraction& interaction() const { return *m_interaction; }
    const Content& content() const { return m_content; }

    /// The title's and the subtitle's lines at a width.
    QStringList titleLines(int width) const;
    QStringList subtitleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double contentHeight(int width) const;

    Content m_content;
    TileInteraction* m_interaction;
};

/// The tile that adds a folder source.
class AddFolderTile : public AddTile {
    Q_OBJECT

public:
    AddFolderTile(TileEnvironment& environment, std::function<void()> add, QWidget* parent = nullptr);
};

/// The tile that makes the sample library.
class TrySampleTile : public AddTile {
    Q_OBJECT

public:
    TrySampleTile(TileEnvironment& environment, std::function<void()> add, QWidget* parent = nullptr);
};

} // namespace corvel
