/*
 * Shows a model as lines of text in one label, rebuilt whole by describe whenever the model
 * reports a change in what it shows. The model is held by reference and has to outlive the widget.
 */
#include "statistics/StatisticsPlaceholder.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "common/Observe.h"

namespace corvel {
namespace {

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

StatisticsPlaceholder::StatisticsPlaceholder(const StatisticsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("statistics.placeholder"));
    m_label->setObjectName(QStringLiteral("statistics.placeholder.text"));
    // Keeps names and labels literal; by default a label may read text that looks like markup as
    // rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    observe(this, &model, {&StatisticsModel::shownChanged}, [this] { refresh(); });
    // Fills the label at once instead of waiting for the first change.
    refresh();
}

QString StatisticsPlaceholder::text() const
{
    return m_label->text();
}

QString StatisticsPlaceholder::describe(const StatisticsModel& model)
{
    const QLocale locale;
    QStringList lines{model.sourceName(),
        locale.toString(static_cast<qlonglong>(model.photoCount())) + QStringLiteral(" photos"),
        fromText(model.selected().title)};
    const auto summary = model.summary(model.selected());
    // Two cases end here: counts not yet there, and counts without rows. The message gets the
    // summary in the second case and nothing in the first, so the model can tell them apart.
    if (!summary || summary->summary.listRows.empty()) {
        lines << fromText(model.emptyMessage(
            model.selected(), summary ? std::optional<StatisticSummary>(summary->summary) : std::nullopt));
        return lines.join(QLatin1Char('\n'));
    }
    for (const SummaryRow& row : summary->summary.listRows) {
        // Numbers follow the user's locale: a row of 1234 labelled "Canon" reads "Canon: 1,234" in
        // US English.
        lines << fromText(row.label) + QStringLiteral(": ") + locale.toString(static_cast<qlonglong>(row.value));
    }
    return lines.join(QLatin1Char('\n'));
}

void StatisticsPlaceholder::refresh()
{
    m_label->setText(describe(m_model));
}

} // namespace corvel
