/*
 * Shows one source as a tile: text, border and glyph are painted directly, while the remove
 * button, progress bar, photo stack and button row are child widgets laid over them. New content
 * goes through applyContent, which updates the children and ends in relayout. The height asked for
 * and the place of each part both start from measures; drawn keeps the result for the current
 * size, so painting, child placement and tooltips agree. Whatever alters a measure has to call
 * relayout, or the kept result stays in use until the size changes.
 */
#include "sources/Tile.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/GlyphPainter.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "sources/PhotoStack.h"
#include "sources/ProgressBar.h"
#include "sources/TileEnvironment.h"
#include "sources/TileInteraction.h"
#include "sources/TileRemoveButton.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr double borderWidth = 1.5;
constexpr double glyphLineWidth = 1.3;
constexpr double nameMinimumScale = 0.6;
constexpr int statusLineCount = 2;
constexpr int gridMinimumWidth = 220;

QFont numberFont()
{
    return Fonts::antonFont(22);
}

QFont nameFont()
{
    return Fonts::capitals(Fonts::antonFont(34));
}

QFont statusFont()
{
    return Fonts::interfaceFont(13);
}

// Room for both status lines however many the text fills, so a changing status leaves the tile's
// height alone. With a font height of 16 and a line spacing of 17 this gives 16 + 17 = 33.
double statusHeight()
{
    const QFontMetricsF metrics(statusFont());
    return metrics.height() + (statusLineCount - 1) * metrics.lineSpacing();
}

} // namespace

Tile::Tile(TileEnvironment& environment, Content content, QWidget* actions, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_content(std::move(content))
    , m_interaction(new TileInteraction(*this, environment))
    , m_remove(new TileRemoveButton(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        // A copy: removing may take this tile away.
        const std::function<void()> remove = m_content.remove;
        if (remove) {
            remove();
        }
    });
    connect(m_interaction, &TileInteraction::hoveringChanged, this, &Tile::applySpread);
    observe(this, &environment, {&TileEnvironment::tilesHoveredChanged}, [this] { applySpread(); });
    observe(this, &environment, {&TileEnvironment::accentChanged}, [this] { applyAccent(); });
    observe(this, &environment, {&TileEnvironment::reservesStackChanged}, [this] { relayout(); });
    // Lays the tile out without a button row; setActions does it again if there is one.
    applyContent();
    setActions(actions);
}

void Tile::setContent(Content content)
{
    m_content = std::move(content);
    applyContent();
}

void Tile::applyContent()
{
    setAccessibleName(m_content.name);
    setAccessibleDescription(m_content.status);
    m_interaction->setPrimary(m_content.primary);
    m_remove->setVisible(static_cast<bool>(m_content.remove));
    m_remove->setFilled(m_content.filled);
    m_remove->setHelp(m_content.removeHelp);

    applyProgress();
    applyStack();
    relayout();
}

// The outer optional decides whether a bar exists, the inner one whether it has a fraction yet. An
// existing bar is kept and updated, not rebuilt.
void Tile::applyProgress()
{
    if (!m_content.progress) {
        delete m_progressBar;
        m_progressBar = nullptr;
        return;
    }
    if (m_progressBar == nullptr) {
        m_progressBar = new ProgressBar(*m_content.progress, m_environment, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_progressBar->show();
    }
    m_progressBar->setFraction(*m_content.progress);
}

void Tile::applyStack()
{
    if (!m_content.stack) {
        delete m_photoStack;
        m_photoStack = nullptr;
        return;
    }
    if (m_photoStack == nullptr) {
        // Starts with the current hover state, since applySpread only acts on later changes.
        m_photoStack = new PhotoStack(*m_content.stack, m_content.glyph, m_interaction->showsHovered(), this);
        m_photoStack->show();
    }
    m_photoStack->setStack(*m_content.stack);
    m_photoStack->setGlyph(m_content.glyph);
}

void Tile::relayout()
{
    // Must come first: placeChildren reads the kept layout, which would still count as valid
    // because the size is the same.
    m_drawn.reset();
    updateGeometry();
    placeChildren();
    update();
}

// The tile becomes the parent of the new row. The old one is hidden at once but deleted later,
// because the click that leads here may come from one of its own buttons.
void Tile::setActions(QWidget* actions)
{
    if (actions == m_actions) {
        return;
    }
    if (m_actions != nullptr) {
        m_actions->hide();
        m_actions->deleteLater();
    }
    m_actions = actions;
    if (actions != nullptr) {
        actions->setParent(this);
        actions->show();
    }
    applyAccent();
    relayout();
}

void Tile::setSelected(bool selected)
{
    m_interaction->setSelected(selected);
}

bool Tile::isSelected() const
{
    return m_interaction->isSelected();
}

// The button exists even without a remove action, merely hidden, so callers get null instead.
QAbstractButton* Tile::removeButton() const
{
    return m_content.remove ? m_remove : nullptr;
}

// Only the button row depends on `width`: it is measured at what the padding leaves, so a tile 220
// wide offers it 220 - 2 * 20 = 180.
TileLayout::Measures Tile::measures(int width) const
{
    TileLayout::Measures measures;
    const QFontMetricsF numberMetrics(numberFont());
    measures.number = QSizeF(numberMetrics.horizontalAdvance(m_content.number), numberMetrics.height());
    if (m_content.remove) {
        measures.remove = QSizeF(m_remove->sizeHint());
    }
    if (m_content.stack) {
        measures.figure = QSizeF(PhotoStack::frameSize);
    } else {
        measures.figure = QSizeF(TileLayout::glyphSize, TileLayout::glyphSize);
        measures.reservesFigureHeight = m_environment.reservesStack();
    }
    measures.nameHeight = QFontMetricsF(nameFont()).height();
    measures.progress = m_content.progress.has_value();
    measures.progressHeight = ProgressBar::barHeight;
    measures.statusHeight = statusHeight();
    if (m_actions != nullptr) {
        const int inner = std::max(0, width - 2 * padding);
        measures.actionsHeight
            = m_actions->hasHeightForWidth() ? m_actions->heightForWidth(inner) : m_actions->sizeHint().height();
    }
    return measures;
}

// Works the layout and the fitted texts out on first use and again when the size differs. The
// reference holds only until the next relayout or recalculation.
const Tile::Drawn& Tile::drawn() const
{
    if (!m_drawn || m_drawn->size != size()) {
        Drawn fresh;
        fresh.size = size();
        fresh.parts = TileLayout::layout(measures(width()), QSizeF(size()));
        fresh.name = TextFit::shrinkToFit(
            m_content.name, nameFont(), fresh.parts.name.width(), nameMinimumScale, Qt::ElideMiddle);
        fresh.status = TextFit::wrap(m_content.status, statusFont(), fresh.parts.status.width(), statusLineCount);
        m_drawn = std::move(fresh);
    }
    return *m_drawn;
}

// Hides QWidget::geometry(): called on a Tile it gives the parts in the tile's own coordinates,
// through a QWidget pointer the widget's frame in its parent.
TileLayout::Geometry Tile::geometry() const
{
    return drawn().parts;
}

TextFit::Line Tile::nameLine() const
{
    return drawn().name;
}

QStringList Tile::statusLines() const
{
    return drawn().status;
}

int Tile::heightForWidth(int width) const
{
    // Rounded up so that a fraction of a pixel is not cut off the content.
    return static_cast<int>(std::ceil(TileLayout::idealHeight(measures(width))));
}

QSize Tile::sizeHint() const
{
    return {gridMinimumWidth, heightForWidth(gridMinimumWidth)};
}

QSize Tile::minimumSizeHint() const
{
    return {0, 0};
}

QColor Tile::ink() const
{
    return m_content.filled ? Palette::darkText : Palette::text;
}

void Tile::applyAccent()
{
    // The search is recursive, so it also reaches buttons nested inside the row widget.
    for (TileButton* button : findChildren<TileButton*>()) {
        button->setAccent(m_environment.accent());
    }
}

void Tile::applySpread()
{
    if (m_photoStack != nullptr) {
        m_photoStack->setSpread(m_interaction->showsHovered());
    }
}

void Tile::placeChildren()
{
    const TileLayout::Geometry parts = geometry();
    if (parts.remove) {
        m_remove->setGeometry(parts.remove->toRect());
    }
    if (m_progressBar != nullptr && parts.progress) {
        m_progressBar->setGeometry(parts.progress->toRect());
    }
    if (m_photoStack != nullptr) {
        const QRect frame = parts.figure.toRect();
        // The stack's widget is larger than its frame on every side, because a widget cannot paint
        // beyond its own rectangle.
        const int overflow = PhotoStack::overflow;
        m_photoStack->setGeometry(frame.adjusted(-overflow, -overflow, overflow, overflow));
    }
    if (m_actions != nullptr && parts.actions) {
        m_actions->setGeometry(parts.actions->toRect());
    }
}

void Tile::resizeEvent(QResizeEvent*)
{
    // The kept layout needs no reset here, as drawn compares sizes itself.
    placeChildren();
}

// Gives the full name or status where the drawn text may be shortened. Elsewhere the event is
// ignored, which lets Qt offer it to the parent widget.
bool Tile::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const TileLayout::Geometry parts = geometry();
    const QPointF position = help->pos();
    if (parts.name.contains(position) && !m_content.name.isEmpty()) {
        QToolTip::showText(help->globalPos(), TextFit::plainToolTip(m_content.name), this);
    } else if (parts.status.contains(position) && !m_content.status.isEmpty()) {
        QToolTip::showText(help->globalPos(), TextFit::plainToolTip(m_content.status), this);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void Tile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_content.filled) {
        painter.fillRect(bounds, Palette::lightFill);
    } else {
        // A pen is centred on its path, so the rectangle is inset by half of 1.5, or 0.75, to keep
        // the whole border inside the widget.
        const double half = borderWidth / 2;
        painter.setPen(QPen(Palette::text, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(bounds.adjusted(half, half, -half, -half));
    }

    const Drawn& drawing = drawn();
    const TileLayout::Geometry& parts = drawing.parts;
    painter.setPen(ink());
    painter.setFont(numberFont());
    painter.drawText(parts.number, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_content.number);

    // With a stack, the PhotoStack child paints this area itself.
    if (!m_content.stack) {
        const QRectF glyph(parts.figure.topLeft(), QSizeF(TileLayout::glyphSize, TileLayout::glyphSize));
        GlyphPainter::stroke(painter, m_content.glyph, glyph, glyphLineWidth, ink());
    }

    painter.setPen(ink());
    painter.setFont(drawing.name.font);
    painter.drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, drawing.name.text);

    painter.setPen(m_content.filled ? Palette::dimText : Palette::secondaryText);
    painter.setFont(statusFont());
    const QFontMetricsF statusMetrics(statusFont());
    // Steps by line spacing, the same measure statusHeight reserves by.
    double top = parts.status.top();
    for (const QString& line : drawing.status) {
        painter.drawText(QRectF(parts.status.left(), top, parts.status.width(), statusMetrics.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        top += statusMetrics.lineSpacing();
    }
}

} // namespace corvel
