/*
 * Paints the top of the sources screen and hosts its settings button. All positions come from
 * layoutAt, which works them out from the width and the font metrics; sizing, placing the button
 * and painting each call it afresh, so no layout is stored that could go stale. The button is the
 * one real child widget, the rest is drawn in paintEvent. Both widgets read the accent colour
 * while painting and repaint when the environment reports a new one.
 */
#include "sources/SourcesHeader.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "appearance/CorvelMarkPainter.h"
#include "appearance/Fonts.h"
#include "appearance/GlyphPainter.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "sources/TileEnvironment.h"
#include "widgets/TextFit.h"

namespace corvel {

namespace {

const QString productName = QStringLiteral("Corvel");
// Corvel runs on whatever computer holds the photos, so the promise names no kind of machine.
const QString privacyText = QStringLiteral("Nothing leaves this computer");
const QString settingsText = QStringLiteral("Settings");
const QString chooseText = QStringLiteral("Choose a");
const QString sourceText = QStringLiteral("Source");
const QString subtitleText = QStringLiteral("Scan a library or a folder, then open it to see how you really shoot.");

constexpr int markSize = 26;
constexpr int settingsPadding = 14;
constexpr int settingsDot = 12;
constexpr double subtitleWidth = 260;
constexpr double subtitleLineSpacing = 3;
constexpr double crosshairSize = 44;
// Taken off once above and once below the large word's line box, which together makes the title
// 44.8 lower than the font metrics alone would.
constexpr double sourceTightening = 22.4;

QFont nameFont()
{
    return Fonts::capitals(Fonts::antonFont(20), 0.8);
}

// Used both for measuring and for drawing the small texts. The two must agree, or a text would no
// longer fit the space worked out for it.
QFont smallCapsFont(QFont::Weight weight)
{
    return Fonts::capitals(Fonts::interfaceFont(12, weight), 1.44);
}

QFont sourceFont()
{
    return Fonts::capitals(Fonts::antonFont(112));
}

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

SettingsButton::SettingsButton(TileEnvironment& environment, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("settings"));
    setAccessibleName(settingsText);
    setText(settingsText);
    // A click must not take the keyboard focus, because the sources view needs it for moving the
    // tile selection.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    observe(this, &environment, {&TileEnvironment::accentChanged}, [this] { update(); });
}

QSize SettingsButton::sizeHint() const
{
    // Padding, dot and gap come to 14 * 2 + 12 + 8 = 48, and the text width is added and rounded
    // up so that the last letter is not cut. The gap of 8 is repeated in paintEvent, so change
    // both together.
    const double width
        = settingsPadding * 2 + settingsDot + 8 + textWidth(smallCapsFont(QFont::DemiBold), settingsText);
    return {static_cast<int>(std::ceil(width)), SourcesHeader::firstRowHeight};
}

void SettingsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 1.5 wide pen, so that the whole stroke falls inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_environment.accent().color());
    painter.drawEllipse(QRectF(settingsPadding, middle - settingsDot / 2.0, settingsDot, settingsDot));
    const QFont font = smallCapsFont(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Palette::text);
    const QFontMetricsF metrics(font);
    // drawText with a point takes the baseline. Half of ascent minus descent centres the text:
    // with an ascent of 12 and a descent of 4, the baseline lies 4 below the middle.
    painter.drawText(
        QPointF(settingsPadding + settingsDot + 8, middle + (metrics.ascent() - metrics.descent()) / 2), settingsText);
    painter.setPen(QPen(Palette::text, 1.5));
    // Without this, the outline would be filled with the accent brush and cover the dot and the
    // text.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds);
}

SourcesHeader::SourcesHeader(TileEnvironment& environment, std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_settings(new SettingsButton(environment, std::move(openSettings), this))
{
    setObjectName(QStringLiteral("sources.header"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    observe(this, &environment, {&TileEnvironment::accentChanged}, [this] { update(); });
}

QStringList SourcesHeader::texts() const
{
    return {productName, privacyText, settingsText, chooseText, sourceText, subtitleText};
}

// Places the left parts from 0 and the right parts from the given width. Only x positions depend
// on the width; the height does not, because the subtitle wraps at its own fixed width.
SourcesHeader::Layout SourcesHeader::layoutAt(int width) const
{
    Layout layout;
    const double middle = firstRowHeight / 2.0;
    const auto baselineAt = [](const QFont& font, double centre) {
        const QFontMetricsF metrics(font);
        return centre + (metrics.ascent() - metrics.descent()) / 2;
    };
    layout.mark = QRectF(0, middle - markSize / 2.0, markSize, markSize);
    layout.name = QPointF(markSize + 10, baselineAt(nameFont(), middle));
    const QSize settings = m_settings->sizeHint();
    layout.settings = QRectF(width - settings.width(), 0, settings.width(), settings.height());
    const QFont privacy = smallCapsFont(QFont::Normal);
    // The right side is built leftwards, each part from the left edge of the one before. At a
    // width of 1168 with a button 120 wide, the button starts at 1048 and the privacy text ends at
    // 1026; the lock then goes to the left of the text.
    const double privacyRight = layout.settings.left() - 12 - 10;
    layout.privacy = QPointF(privacyRight - textWidth(privacy, privacyText), baselineAt(privacy, middle));
    layout.lock = QRectF(layout.privacy.x() - 10 - 14, middle - 7, 14, 14);

    const double rowTop = firstRowHeight + rowSpacing;
    const QFontMetricsF choose(Fonts::playfairItalicFont(34));
    layout.choose = QPointF(0, rowTop + choose.ascent());
    const QFontMetricsF source(sourceFont());
    const double sourceTop = rowTop + choose.height() + 8 - sourceTightening;
    layout.source = QPointF(0, sourceTop + source.ascent());
    const double titleHeight = choose.height() + 8 + source.height() - 2 * sourceTightening;

    const QFont subtitleFont = Fonts::interfaceFont(13);
    layout.subtitleLines = TextFit::wrap(subtitleText, subtitleFont, subtitleWidth);
    const QFontMetricsF subtitle(subtitleFont);
    double linesWidth = 0;
    for (const QString& line : layout.subtitleLines) {
        linesWidth = std::max(linesWidth, subtitle.horizontalAdvance(line));
    }
    const auto lineCount = static_cast<double>(layout.subtitleLines.size());
    // There is one gap fewer than there are lines, and the max keeps an empty list from giving a
    // negative gap. Three lines of height 16 take 48 + 2 * 3 = 54.
    const double linesHeight = lineCount * subtitle.height() + std::max(0.0, lineCount - 1) * subtitleLineSpacing;
    const double blockHeight = std::max(crosshairSize, linesHeight);
    // The row fits the taller of the title and the subtitle block with 14 below it. With a title
    // of 150 and a block of 54, the row is 150 high, the block ends 136 below its top, and
    // crosshair and subtitle share the middle at 109.
    const double rowHeight = std::max(titleHeight, blockHeight + 14);
    const double blockBottom = rowTop + rowHeight - 14;
    const double blockMiddle = blockBottom - blockHeight / 2;
    // Uses the widest line rather than the wrapping width, so that this line ends exactly at the
    // header's right edge. The other lines start at the same left edge.
    layout.subtitle = QRectF(width - linesWidth, blockMiddle - linesHeight / 2, linesWidth, linesHeight);
    layout.crosshair = QRectF(
        layout.subtitle.left() - 18 - crosshairSize, blockMiddle - crosshairSize / 2, crosshairSize, crosshairSize);
    layout.height = rowTop + rowHeight;
    return layout;
}

QSize SourcesHeader::sizeHint() const
{
    return {1168, static_cast<int>(std::ceil(layoutAt(1168).height))};
}

QSize SourcesHeader::minimumSizeHint() const
{
    // A minimum width of 0 lets the window become narrower than the preferred 1168, while the
    // height stays whole.
    return {0, sizeHint().height()};
}

void SourcesHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is in no Qt layout, so it has to be placed by hand whenever the width changes.
    m_settings->setGeometry(layoutAt(width()).settings.toRect());
}

void SourcesHeader::paintEvent(QPaintEvent*)
{
    const Layout layout = layoutAt(width());
    const QColor accent = m_environment.accent().color();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CorvelMarkPainter::paint(painter, layout.mark, accent);
    painter.setPen(Palette::text);
    painter.setFont(nameFont());
    painter.drawText(layout.name, productName);
    GlyphPainter::stroke(painter, Glyph::lock, layout.lock, 2, Palette::secondaryText);
    painter.setPen(Palette::secondaryText);
    painter.setFont(smallCapsFont(QFont::Normal));
    painter.drawText(layout.privacy, privacyText);

    painter.setPen(Palette::text);
    painter.setFont(Fonts::playfairItalicFont(34));
    painter.drawText(layout.choose, chooseText);
    painter.setPen(accent);
    painter.setFont(sourceFont());
    painter.drawText(layout.source, sourceText);
    GlyphPainter::stroke(painter, Glyph::crosshair, layout.crosshair, 1.5, Palette::text);
    paintSubtitle(painter, layout);
}

void SourcesHeader::paintSubtitle(QPainter& painter, const Layout& layout) const
{
    const QFont font = Fonts::interfaceFont(13);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Palette::secondaryText);
    double top = layout.subtitle.top();
    for (const QString& line : layout.subtitleLines) {
        painter.drawText(QPointF(layout.subtitle.left(), top + metrics.ascent()), line);
        // The step from line to line must match the one layoutAt used for the block's height, or
        // the text drifts out of its centred rectangle.
        top += metrics.height() + subtitleLineSpacing;
    }
}

} // namespace corvel
