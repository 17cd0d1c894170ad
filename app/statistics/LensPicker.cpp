/*
 * Keeps a caption, a button and a popover in step with the model. A click only flips the model's
 * open flag; the change comes back through the observer to follow, which opens or closes the list
 * to match, so setting the flag from elsewhere works the same way. The list clears the flag when
 * it closes, which keeps the two in agreement however it is dismissed.
 */
#include "statistics/LensPicker.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "statistics/LensList.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

constexpr double outline = 1.5;
constexpr int inlineSpacing = 14;
constexpr int stackedSpacing = 6;
const QString arrow = QStringLiteral("▾");

QFont lensFont()
{
    return Fonts::interfaceFont(14, QFont::DemiBold);
}

QFont arrowFont()
{
    return Fonts::interfaceFont(13);
}

QFont captionFont()
{
    return Fonts::capitals(Fonts::interfaceFont(12), 1.44);
}

} // namespace

LensButton::LensButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("lensPicker"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LensButton::setLens(const QString& lens)
{
    setText(lens);
    setAccessibleName(QStringLiteral("Lens: ") + lens);
    update();
}

QSize LensButton::sizeHint() const
{
    // The 8 is the gap between name and arrow and must match the one in paintEvent, or the name
    // would be shortened even at this width. Texts of 100.4 and 10 give 100.4 + 10 + 8 + 24 =
    // 142.4, rounded up to 143.
    const double width = QFontMetricsF(lensFont()).horizontalAdvance(text())
                         + QFontMetricsF(arrowFont()).horizontalAdvance(arrow) + 8 + 2 * padding;
    return {static_cast<int>(std::ceil(width)), minimumHeight};
}

QSize LensButton::minimumSizeHint() const
{
    // Leaves the texts out, so a tight layout can squeeze the button and the name is shortened to
    // suit.
    return {2 * padding, minimumHeight};
}

void LensButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::text, outline));
    painter.drawRect(QRectF(rect()).adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2));
    const QRectF inner = QRectF(rect()).adjusted(padding, 0, -padding, 0);
    const double arrowWidth = QFontMetricsF(arrowFont()).horizontalAdvance(arrow);
    painter.setFont(arrowFont());
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, arrow);
    painter.setFont(lensFont());
    // At a width of 200 the inner area is 176, and an arrow of 10 leaves 176 - 10 - 8 = 158 for
    // the name. The lower bound of 0 covers a button too narrow for even the arrow and the gap.
    const double room = std::max(0.0, inner.width() - arrowWidth - 8);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(lensFont()).elidedText(text(), Qt::ElideMiddle, room));
}

LensPicker::LensPicker(StatisticsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_caption(new TextLine(QStringLiteral("lensPicker.caption"), captionFont(), Palette::secondaryText, this))
    , m_button(new LensButton(this))
{
    m_caption->setText(QStringLiteral("Lens"));
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(stackedSpacing);
    layout->addWidget(m_caption);
    layout->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, [this] { m_model.setLensListOpen(!m_model.lensListOpen()); });
    using Field = StatisticsModel::Field;
    observe(this, &model, &StatisticsModel::changed, Field::filters | Field::lensListOpen | Field::lenses,
        [this] { follow(); });
    // The model may already hold a lens or an open list, and the observer only reports later
    // changes.
    follow();
}

LensList* LensPicker::list() const
{
    return m_list;
}

void LensPicker::setInline(bool inline_)
{
    if (inline_ == m_inline) {
        return;
    }
    m_inline = inline_;
    // The cast relies on the constructor having installed a QBoxLayout.
    auto* layout = static_cast<QBoxLayout*>(this->layout());
    layout->setDirection(inline_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    layout->setSpacing(inline_ ? inlineSpacing : stackedSpacing);
    // The empty alignment undoes the centring when the caption goes back above the button.
    layout->setAlignment(m_caption, inline_ ? Qt::AlignVCenter : Qt::Alignment());
}

int LensPicker::heightFor(bool inline_)
{
    if (inline_) {
        return LensButton::minimumHeight;
    }
    // Must match the layout's stacked spacing and zero margins: a caption 14.2 high gives 15 + 6 +
    // 44 = 65.
    return static_cast<int>(std::ceil(QFontMetricsF(captionFont()).height())) + stackedSpacing
           + LensButton::minimumHeight;
}

void LensPicker::follow()
{
    const std::optional<std::string>& lens = m_model.filters().lens;
    m_button->setLens(lens ? QString::fromStdString(*lens) : QStringLiteral("All lenses"));
    // Testing m_list as well keeps a change of lens or filters during an open list from creating a
    // second one. The guarded pointer turns null when the list is destroyed, after which the flag
    // can open a new one.
    if (m_model.lensListOpen() && !m_list) {
        m_list = new LensList(m_model, m_button);
        m_list->popUp();
    } else if (!m_model.lensListOpen() && m_list) {
        m_list->close();
    }
}

} // namespace corvel
