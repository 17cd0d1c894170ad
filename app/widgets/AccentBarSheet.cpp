/*
 * Lays out a sheet as one column beside a painted accent bar. The constructor reserves the bar's
 * room through the left margin, and paintEvent() fills it over what Sheet has drawn.
 */
#include "widgets/AccentBarSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "appearance/Fonts.h"

namespace corvel {

AccentBarSheet::AccentBarSheet(int width, const AccentColors& accent, QWidget* parent)
    : Sheet(width, parent)
    , m_accent(accent)
    , m_column(new QVBoxLayout)
{
    // The accent bar is painted; the content starts 20 after it.
    auto* row = new QHBoxLayout(this);
    // The left margin is 6 + 20 = 26, so a sheet 400 wide leaves 400 − 26 − 24 = 350 for the
    // column, as columnWidth() computes.
    row->setContentsMargins(leadingPadding, 0, trailingPadding, 0);
    m_column->setContentsMargins(0, 22, 0, 22);
    m_column->setSpacing(14);
    row->addLayout(m_column, 1);
}

QLabel* AccentBarSheet::makeTitle(const QString& text, const QString& objectName)
{
    auto* title = new QLabel(text, this);
    title->setObjectName(objectName);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Fonts::capitals(Fonts::antonFont(24)));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, m_accent.color());
    title->setPalette(palette);
    return title;
}

void AccentBarSheet::paintEvent(QPaintEvent* event)
{
    Sheet::paintEvent(event);
    QPainter(this).fillRect(QRect(0, 0, accentBarWidth, height()), m_accent.color());
}

} // namespace corvel
