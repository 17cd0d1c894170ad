#include "settings/AcknowledgementRow.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <optional>
#include <utility>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

QFont nameFont()
{
    return Fonts::capitals(Fonts::antonFont(18));
}

QFont roleFont()
{
    return Fonts::capitals(Fonts::interfaceFont(11), 1.32);
}

/// The name at the leading end and the role and licence at the trailing end, on one baseline, over
/// a 1 px rule.
class HeadingLine : public QWidget {
public:
    static constexpr int padding = 4;
    /// The rule lies 2 px below the padded line, so the line is drawn that much taller.
    static constexpr int ruleDrop = 2;

    HeadingLine(const Acknowledgement& credit, QWidget* parent)
        : QWidget(parent)
        , m_name(credit.name)
        , m_detail(credit.role + QStringLiteral(" · ") + credit.licence)
    {
        setObjectName(QStringLiteral("acknowledgement.") + credit.name);
        setAccessibleName(credit.name);
        setAccessibleDescription(m_detail);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF name(nameFont());
        const QFontMetricsF detail(roleFont());
        const double width = name.horizontalAdvance(m_name) + 8 + detail.horizontalAdvance(m_detail);
        return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(name.height())) + padding + ruleDrop};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QFontMetricsF name(nameFont());
        const QFontMetricsF detail(roleFont());
        const double baseline = name.ascent();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(nameFont());
        painter.setPen(Palette::text);
        painter.drawText(QPointF(0, baseline), m_name);
        const double nameWidth = name.horizontalAdvance(m_name);
        const QString shown = detail.elidedText(m_detail, Qt::ElideRight, std::max(0.0, width() - nameWidth - 8));
        painter.setFont(roleFont());
        painter.setPen(Palette::secondaryText);
        painter.drawText(QPointF(width() - detail.horizontalAdvance(shown), baseline), shown);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::rule);
    }

private:
    QString m_name;
    QString m_detail;
};

/// A selectable wrapped label at a fixed width, laid out once: a plain label lays its text out anew
/// each time a layout asks its height, and at several widths more to find the size it would like.
class LicenceLabel : public QLabel {
public:
    LicenceLabel(int width, QWidget* parent) : QLabel(parent) { setFixedWidth(width); }

    void setLicence(const QString& text)
    {
        m_height.reset();
        setText(text);
    }

    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    int heightForWidth(int width) const override
    {
        if (!m_height || m_height->first != width) {
            m_height = {width, QLabel::heightForWidth(width)};
        }
        return m_height->second;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange) {
            m_height.reset();
        }
        QLabel::changeEvent(event);
    }

private:
    mutable std::optional<std::pair<int, int>> m_height;
};

void setColours(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Palette::secondaryText);
    palette.setColor(QPalette::Text, Palette::secondaryText);
    palette.setColor(QPalette::Base, Palette::background);
    widget->setPalette(palette);
}

/// A long text in a box of its own, read-only and selectable. The wheel is never the box's: it goes
/// on to the sheet's list, so that one turn of it moves through every credit alike; the box scrolls
/// by its bar and its keys.
class LongTextBox : public QPlainTextEdit {
public:
    LongTextBox(int height, QWidget* parent) : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setTabChangesFocus(true);
        setFrameShape(QFrame::NoFrame);
        setFont(Fonts::interfaceFont(12));
        setFixedHeight(height);
        setColours(this);
    }

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

QWidget* makeTextView(const QString& text, qsizetype longTextLength, int longTextHeight, int textWidth, QWidget* parent)
{
    if (text.size() > longTextLength) {
        return new LongTextBox(longTextHeight, parent);
    }
    auto* label = new LicenceLabel(textWidth, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFont(Fonts::interfaceFont(12));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(label);
    return label;
}

} // namespace

AcknowledgementRow::AcknowledgementRow(
    const Acknowledgement& credit, qsizetype longTextLength, int longTextHeight, int textWidth, QWidget* parent)
    : QWidget(parent)
    , m_text(makeTextView(credit.text, longTextLength, longTextHeight, textWidth, this))
    , m_pending(credit.text)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8 - HeadingLine::ruleDrop);
    column->addWidget(new HeadingLine(credit, this));
    column->addWidget(m_text);
}

void AcknowledgementRow::fillText()
{
    if (m_filled) {
        return;
    }
    m_filled = true;
    if (auto* box = dynamic_cast<LongTextBox*>(m_text)) {
        box->setPlainText(std::exchange(m_pending, {}));
    } else {
        static_cast<LicenceLabel*>(m_text)->setLicence(std::exchange(m_pending, {}));
    }
}

} // namespace corvel
