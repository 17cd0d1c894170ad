/*
 * Shows a sample of the current look and keeps the parts of that sample in place. The static
 * `layoutAt` does the geometry from a size and the sizes the parts ask for; `resizeEvent` uses it
 * to place the four child widgets and `paintEvent` uses it again for the header and footer, which
 * the card draws itself. Both pass `partSizes`, so drawn text and child widgets agree. `setAccent`
 * hands a new accent to the donut, the title and the button, then repaints the card for the names.
 */
#include "settings/AppearancePreview.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/GlyphView.h"
#include "appearance/Palette.h"
#include "settings/DisplayTitle.h"
#include "settings/OptionRow.h"
#include "settings/SampleDonut.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int titleGap = 28;
constexpr int scanGap = 14;

// Shared by `partSizes`, which measures it, and `paintEvent`, which draws with it: a change here
// moves the header and footer boxes along with their text.
QFont smallFont()
{
    return Fonts::capitals(Fonts::interfaceFont(12), 1.44);
}

} // namespace

AppearancePreview::Layout AppearancePreview::layoutAt(QSize size, const PartSizes& parts)
{
    const QRect content = QRect(QPoint(0, 0), size).adjusted(padding, padding, -padding, -padding);
    Layout layout;
    layout.header = QRect(content.left(), content.top(), content.width(), parts.smallText);
    const int bottomHeight = std::max(crosshairSize, parts.smallText);
    // `QRect::bottom()` is the last row inside the rectangle, hence the + 1. At 666 x 420 the
    // content is 364 tall from 28, so with small text 15 high the bottom row is 36 high and runs
    // from 356 to 392; the crosshair and the footer both end on 392.
    const int bottomTop = content.bottom() + 1 - bottomHeight;
    layout.crosshair = QRect(content.left(), bottomTop + bottomHeight - crosshairSize, crosshairSize, crosshairSize);
    layout.footer = QRect(content.left(), bottomTop + bottomHeight - parts.smallText, content.width(), parts.smallText);

    // Between the header and the bottom row: two flexible spaces around the middle row, every part
    // 20 apart.
    const int stackWidth = std::max(parts.title.width(), parts.scan.width());
    const int stackHeight = parts.title.height() + scanGap + parts.scan.height();
    const int roomTop = layout.header.bottom() + 1 + 2 * spacing;
    const int roomBottom = bottomTop - 2 * spacing;
    const int room = roomBottom - roomTop;
    // The donut takes the smaller of the free height and the width left beside the title stack,
    // held between 150 and 220. With small text 15 high at 666 x 420, the room runs from 83 to
    // 316, which is 233, so with width to spare the donut is 220. In less than 150 it stays 150.
    const int donut = std::clamp(std::min(room, content.width() - titleGap - stackWidth), smallestDonut, largestDonut);
    const int rowHeight = std::max(donut, stackHeight);
    // Half the spare height goes above the row: 233 of room and a 220 row give a top of 83 + 6 =
    // 89. The donut and the stack are then each centred on the row, whichever of them is taller.
    const int rowTop = roomTop + (room - rowHeight) / 2;
    layout.donut = QRect(content.left(), rowTop + (rowHeight - donut) / 2, donut, donut);
    const int stackTop = rowTop + (rowHeight - stackHeight) / 2;
    const int stackLeft = layout.donut.right() + 1 + titleGap;
    layout.title = QRect(stackLeft, stackTop, parts.title.width(), parts.title.height());
    layout.scan = QRect(stackLeft, layout.title.bottom() + 1 + scanGap, parts.scan.width(), parts.scan.height());
    return layout;
}

AppearancePreview::AppearancePreview(
    const QString& themeName, const QString& accentName, const AccentColors& accent, QWidget* parent)
    : QWidget(parent)
    , m_themeName(themeName)
    , m_accentName(accentName)
    , m_donut(new SampleDonut(accent.color(), this))
    , m_title(new DisplayTitle(
          {QStringLiteral("Photos by"), 24, 4, QStringLiteral("Lens"), 72, 14.4}, accent.color(), this))
    , m_scan(new TileButton(QStringLiteral("Scan"), TileButton::Style::accent, false, {}, this))
    , m_crosshair(new GlyphView(Glyph::crosshair, crosshairSize, 1.8, Palette::text, this))
{
    setObjectName(QStringLiteral("preview"));
    m_scan->setObjectName(QStringLiteral("preview.scan"));
    m_scan->setAccent(accent);
    setAccessibleName(QStringLiteral("Preview"));
    setAccessibleDescription(namesText());
}

void AppearancePreview::setAccent(const QString& accentName, const AccentColors& accent)
{
    m_accentName = accentName;
    setAccessibleDescription(namesText());
    m_donut->setAccent(accent.color());
    m_title->setAccent(accent.color());
    m_scan->setAccent(accent);
    // The children repaint themselves, but the accent's name is painted by the card, so the card
    // needs its own update.
    update();
}

QString AppearancePreview::namesText() const
{
    return m_themeName + QStringLiteral(" · ") + m_accentName;
}

AppearancePreview::PartSizes AppearancePreview::partSizes() const
{
    // The text height is rounded up so that a fractional font height is not cut off by the
    // whole-pixel box.
    return {m_title->sizeHint(), m_scan->sizeHint(), static_cast<int>(std::ceil(QFontMetricsF(smallFont()).height()))};
}

QSize AppearancePreview::sizeHint() const
{
    return {666, 420};
}

QSize AppearancePreview::minimumSizeHint() const
{
    const PartSizes parts = partSizes();
    const int middle = std::max(smallestDonut, parts.title.height() + scanGap + parts.scan.height());
    // Adds up the same heights `layoutAt` subtracts, and must change with it. With small text 15
    // high and a middle row of 150 this is 56 + 15 + 36 + 150 + 80 = 337, which leaves `layoutAt`
    // a room of exactly 150. The width of 0 leaves the card's narrowest width to its surroundings.
    return {0, 2 * padding + parts.smallText + std::max(crosshairSize, parts.smallText) + middle + 4 * spacing};
}

void AppearancePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const Layout layout = layoutAt(size(), partSizes());
    m_donut->setGeometry(layout.donut);
    m_title->setGeometry(layout.title);
    m_scan->setGeometry(layout.scan);
    m_crosshair->setGeometry(layout.crosshair);
}

void AppearancePreview::paintEvent(QPaintEvent*)
{
    const Layout layout = layoutAt(size(), partSizes());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    OptionRow::strokeOutline(painter, rect(), Palette::text, OptionRow::borderWidth);
    painter.setFont(smallFont());
    painter.setPen(Palette::text);
    const int single = Qt::TextSingleLine;
    painter.drawText(layout.header, Qt::AlignLeft | Qt::AlignVCenter | single, QStringLiteral("Preview"));
    painter.drawText(layout.header, Qt::AlignRight | Qt::AlignVCenter | single, namesText());
    painter.drawText(
        layout.footer, Qt::AlignRight | Qt::AlignVCenter | single, QStringLiteral("Applies everywhere at once"));
}

} // namespace corvel
