#include "widgets/OutlinedButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

QFont titleFont()
{
    return Fonts::capitals(Fonts::interfaceFont(12, QFont::DemiBold), 1.2);
}

QFont markFont()
{
    return Fonts::interfaceFont(12);
}

} // namespace

OutlinedButton::OutlinedButton(const QString& title, int padding, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_padding(padding)
    , m_look{Palette::darkText, std::nullopt, Palette::darkText}
{
    setFocusPolicy(Qt::NoFocus);
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OutlinedButton::setTitle(const QString& title)
{
    if (title == m_title) {
        return;
    }
    m_title = title;
    setText(title);
    updateGeometry();
    update();
}

void OutlinedButton::setMark(const QString& mark)
{
    m_mark = mark;
    updateGeometry();
    update();
}

void OutlinedButton::setLook(const Look& look)
{
    if (look == m_look) {
        return;
    }
    m_look = look;
    update();
}

QSize OutlinedButton::sizeHint() const
{
    double width = 2 * m_padding + QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    if (!m_mark.isEmpty()) {
        width += markSpacing + QFontMetricsF(markFont()).horizontalAdvance(m_mark);
    }
    return {static_cast<int>(std::ceil(width)), minimumHeight};
}

QSize OutlinedButton::minimumSizeHint() const
{
    return sizeHint();
}

void OutlinedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_look.fill) {
        painter.fillRect(bounds, *m_look.fill);
    }
    if (m_look.outline) {
        const double half = borderWidth / 2;
        painter.setPen(QPen(*m_look.outline, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(bounds.adjusted(half, half, -half, -half));
    }
    const QRectF content = bounds.adjusted(m_padding, 0, -m_padding, 0);
    painter.setPen(m_look.ink);
    painter.setFont(titleFont());
    if (m_mark.isEmpty()) {
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, m_title);
        return;
    }
    const double mark = QFontMetricsF(markFont()).horizontalAdvance(m_mark);
    painter.drawText(content.adjusted(0, 0, -(markSpacing + mark), 0),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    painter.setFont(markFont());
    painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_mark);
}

} // namespace corvel
