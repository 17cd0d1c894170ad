/*
 * Stacks a titled line with a rule above a column that callers fill through `content()`.
 * `SectionTitle` measures and draws the title in one shared font and draws the rule at its own
 * lower edge. The section owns both, and the layout stretches the title line, and so the rule, to
 * the section's full width.
 */
#include "settings/SettingsSection.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

constexpr double ruleHeight = 1.5;

QFont titleFont()
{
    return Fonts::capitals(Fonts::antonFont(20));
}

/// The section's title and its rule.
class SectionTitle : public QWidget {
public:
    SectionTitle(const QString& title, QWidget* parent) : QWidget(parent), m_title(title)
    {
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(titleFont());
        // The padding is added below the text, because the title is drawn from the top edge. Of
        // those 6 px the rule takes the lowest 1.5, which leaves at least 4.5 between the title's
        // box and the rule.
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_title))),
            static_cast<int>(std::ceil(metrics.height())) + SettingsSection::titlePadding};
    }
    // The title puts no lower limit on the section's width, while its height is kept whole.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(Palette::text);
        painter.drawText(QPointF(0, metrics.ascent()), m_title);
        // The rule runs under the whole title line, which takes the section's width.
        painter.fillRect(QRectF(0, height() - ruleHeight, width(), ruleHeight), Palette::text);
    }

private:
    QString m_title;
};

} // namespace

SettingsSection::SettingsSection(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_content(new QVBoxLayout)
{
    // The name carries the title as given, so "01 Theme" becomes "section.01 Theme"; changing a
    // title changes the name the section is found by.
    setObjectName(QStringLiteral("section.") + title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(new SectionTitle(title, this));
    m_content->setSpacing(spacing);
    // Nesting the layout gives it to the section, so widgets callers add to `content()` become the
    // section's children.
    column->addLayout(m_content);
}

} // namespace corvel
