#pragma once

#include <QWidget>

#include "appearance/AccentColors.h"

namespace corvel {

class DisplayTitle;
class GlyphView;
class SampleDonut;
class TileButton;

/// The card that shows the theme and the accent in use: a sample donut, "Photos by / Lens" and a
/// "Scan" button in the accent, framed by the theme's and the accent's names.
class AppearancePreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 28;
    static constexpr int spacing = 20;
    static constexpr int smallestDonut = 150;
    static constexpr int largestDonut = 220;
    static constexpr int crosshairSize = 36;

    /// Where the card's parts go, for its size and the sizes its parts ask for.
    struct Layout {
        QRect header;
        QRect donut;
        QRect title;
        QRect scan;
        QRect crosshair;
        QRect footer;
    };
    struct PartSizes {
        QSize title;
        QSize scan;
        int smallText = 0;
    };
    static Layout layoutAt(QSize size, const PartSizes& parts);

    AppearancePreview(
        const QString& themeName, const QString& accentName, const AccentColors& accent, QWidget* parent = nullptr);

    void setAccent(const QString& accentName, const AccentColors& accent);
    /// "Dark · Cyan", as written; it is drawn in capitals.
    QString namesText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PartSizes partSizes() const;

    QString m_themeName;
    QString m_accentName;
    SampleDonut* m_donut;
    DisplayTitle* m_title;
    TileButton* m_scan;
    GlyphView* m_crosshair;
};

} // namespace corvel
