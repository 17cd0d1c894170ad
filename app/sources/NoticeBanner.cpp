/*
 * Lays out and paints a banner for one notice: an accent bar, the title above the message, and the
 * buttons at the right. `layoutAt` alone decides the text geometry, and the height, the line
 * accessors and the painting all go through it, so they agree at any width. The buttons are child
 * widgets placed on each resize, and `layoutAt` keeps their width free. The accent is read from
 * the environment and followed when it changes.
 */
#include "sources/NoticeBanner.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "sources/TileEnvironment.h"
#include "widgets/TextFit.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr double borderWidth = 1.5;
constexpr double textSpacing = 4;
constexpr double messageLineSpacing = 2;

QFont titleFont()
{
    return Fonts::capitals(Fonts::antonFont(22));
}

QFont messageFont()
{
    return Fonts::interfaceFont(14);
}

// A width of a million leaves the text practically unwrapped, so the result is the width it would
// take if nothing limited it.
double widestLine(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : TextFit::wrap(text, font, 1e6)) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// A message line's height: the font's lines with the extra spacing between them.
double messageHeight(int lines)
{
    // Without this, the formula below would count minus one gap and return a negative height.
    if (lines == 0) {
        return 0;
    }
    const QFontMetricsF metrics(messageFont());
    // With a font height of 17 and a line spacing of 18, three lines take 51 plus two gaps of 3,
    // so 57. `paintEvent` has to step by the same distances.
    return lines * metrics.height() + (lines - 1) * (metrics.lineSpacing() - metrics.height() + messageLineSpacing);
}

double titleHeight(int lines)
{
    if (lines == 0) {
        return 0;
    }
    const QFontMetricsF metrics(titleFont());
    // Only the last line counts at its bare height: two lines of height 30 and spacing 33 take 63.
    return metrics.height() + (lines - 1) * metrics.lineSpacing();
}

} // namespace

std::optional<QString> NoticeBanner::actionTitle(const std::optional<Notice::Action>& action)
{
    if (!action) {
        return std::nullopt;
    }
    struct Title {
        QString operator()(const Notice::ScanAgain&) const { return QStringLiteral("Scan again"); }
        QString operator()(const Notice::Resume&) const { return QStringLiteral("Resume scan"); }
        QString operator()(const Notice::ChooseLightroom&) const { return QStringLiteral("Choose again"); }
        QString operator()(const Notice::ChoosePhotosLibrary&) const { return QStringLiteral("Choose again"); }
    };
    // The visitor has no fallback, so a new kind of action does not compile until it is given a
    // title here.
    return std::visit(Title{}, *action);
}

NoticeBanner::NoticeBanner(TileEnvironment& environment, Notice notice, std::function<void()> perform,
    std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_notice(std::move(notice))
    , m_dismissButton(
          new TileButton(QStringLiteral("Dismiss"), TileButton::Style::outline, false, std::move(dismiss), this))
{
    setAccessibleName(m_notice.title);
    setAccessibleDescription(m_notice.message);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A notice without an action gets no second button and `perform` is dropped, which is why the
    // other methods test the pointer.
    if (const std::optional<QString> title = actionTitle(m_notice.action)) {
        m_actionButton = new TileButton(*title, TileButton::Style::accent, false, std::move(perform), this);
        m_actionButton->setAccent(environment.accent());
    }
    // The action button holds an accent of its own and must be given the new one; the bar and the
    // title take theirs from the environment while painting, so a repaint is enough.
    observe(this, &environment, {&TileEnvironment::accentChanged}, [this] {
        if (m_actionButton != nullptr) {
            m_actionButton->setAccent(m_environment.accent());
        }
        update();
    });
}

double NoticeBanner::buttonsWidth() const
{
    double width = m_dismissButton->sizeHint().width();
    if (m_actionButton != nullptr) {
        width += spacing + m_actionButton->sizeHint().width();
    }
    return width;
}

NoticeBanner::Layout NoticeBanner::layoutAt(int width) const
{
    // Bar, texts, a flexible gap of at least 12 and the buttons, 20 apart, then the trailing padding.
    const double room
        = width - accentBarWidth - spacing - spacing - minimumGap - spacing - buttonsWidth() - trailingPadding;
    const double ideal = std::max(widestLine(m_notice.title, titleFont()), widestLine(m_notice.message, messageFont()));
    // The texts take what they need, up to the room there is: an ideal of 310.4 becomes 311 in a
    // room of 500 but 250 in a room of 250. In a very narrow banner the room is negative, and the
    // width is held at 0.
    const double textsWidth = std::max(0.0, std::min(std::ceil(ideal), room));

    Layout layout;
    layout.title = TextFit::wrap(m_notice.title, titleFont(), textsWidth);
    layout.message = TextFit::wrap(m_notice.message, messageFont(), textsWidth);
    // The gap separates two texts, so it goes when either is missing.
    const double gap = layout.title.isEmpty() || layout.message.isEmpty() ? 0 : textSpacing;
    const double textsHeight = titleHeight(layout.title.size()) + gap + messageHeight(layout.message.size());
    // Short texts must not make the banner lower than a button; the texts are then centred in the
    // extra height.
    layout.height = std::max(textsHeight + 2 * textPadding, double(TileButton::minimumHeight));
    layout.texts = QRectF(accentBarWidth + spacing, (layout.height - textsHeight) / 2, textsWidth, textsHeight);
    return layout;
}

QStringList NoticeBanner::titleLines() const
{
    return layoutAt(width()).title;
}

QStringList NoticeBanner::messageLines() const
{
    return layoutAt(width()).message;
}

int NoticeBanner::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(layoutAt(width).height));
}

QSize NoticeBanner::sizeHint() const
{
    // Adds up the parts that `layoutAt` subtracts, so at this width the widest line fits without
    // wrapping.
    const double texts = std::max(widestLine(m_notice.title, titleFont()), widestLine(m_notice.message, messageFont()));
    const int width = static_cast<int>(
        std::ceil(accentBarWidth + 3 * spacing + texts + minimumGap + buttonsWidth() + trailingPadding));
    return {width, heightForWidth(width)};
}

QSize NoticeBanner::minimumSizeHint() const
{
    // Leaves out the texts, so at this width the bar, gaps and buttons fit but almost no room
    // remains for words.
    const int width
        = static_cast<int>(std::ceil(accentBarWidth + 3 * spacing + minimumGap + buttonsWidth() + trailingPadding));
    return {width, TileButton::minimumHeight};
}

void NoticeBanner::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void NoticeBanner::placeButtons()
{
    // Works from the right edge inwards: Dismiss comes first, then the action button to its left.
    // Without an action, Dismiss keeps its place.
    const int middle = height() / 2;
    int right = width() - trailingPadding;
    const QSize dismiss = m_dismissButton->sizeHint();
    m_dismissButton->setGeometry(
        right - dismiss.width(), middle - dismiss.height() / 2, dismiss.width(), dismiss.height());
    right -= dismiss.width() + spacing;
    if (m_actionButton != nullptr) {
        const QSize action = m_actionButton->sizeHint();
        m_actionButton->setGeometry(
            right - action.width(), middle - action.height() / 2, action.width(), action.height());
    }
}

void NoticeBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QColor accent = m_environment.accent().color();
    painter.fillRect(QRectF(0, 0, accentBarWidth, bounds.height()), accent);
    const double half = borderWidth / 2;
    painter.setPen(QPen(Palette::text, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The inset of half the pen keeps the outline from being clipped at the edges.
    painter.drawRect(bounds.adjusted(half, half, -half, -half));

    const Layout layout = layoutAt(width());
    double top = layout.texts.top();
    const QFontMetricsF titleMetrics(titleFont());
    painter.setPen(accent);
    painter.setFont(titleFont());
    for (const QString& line : layout.title) {
        painter.drawText(QRectF(layout.texts.left(), top, layout.texts.width(), titleMetrics.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        top += titleMetrics.lineSpacing();
    }
    if (!layout.title.isEmpty()) {
        // The loop has stepped a full line spacing past the last title line; this trades it for
        // the bare height and adds the gap. For two lines of height 30 and spacing 33 that is 66 -
        // 3 + 4 = 67, which is `titleHeight` plus `textSpacing`, as `layoutAt` reserved.
        top += titleMetrics.height() - titleMetrics.lineSpacing() + textSpacing;
    }
    const QFontMetricsF messageMetrics(messageFont());
    painter.setPen(Palette::text);
    painter.setFont(messageFont());
    for (const QString& line : layout.message) {
        painter.drawText(QRectF(layout.texts.left(), top, layout.texts.width(), messageMetrics.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        top += messageMetrics.lineSpacing() + messageLineSpacing;
    }
}

} // namespace corvel
