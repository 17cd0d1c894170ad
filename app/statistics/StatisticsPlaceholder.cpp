#include "statistics/StatisticsPlaceholder.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace corvel {
namespace {

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

StatisticsPlaceholder::StatisticsPlaceholder(QWidget* parent) : QWidget(parent), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("statistics.placeholder"));
    m_label->setObjectName(QStringLiteral("statistics.placeholder.text"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void StatisticsPlaceholder::setModel(StatisticsModel* model)
{
    for (const QMetaObject::Connection& connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    m_model = model;
    if (model != nullptr) {
        for (auto signal :
            {&StatisticsModel::selectedChanged, &StatisticsModel::groupsChanged, &StatisticsModel::photoCountChanged,
                &StatisticsModel::rangeCountChanged, &StatisticsModel::sourceCountChanged,
                &StatisticsModel::scanInProgressChanged, &StatisticsModel::revisionChanged}) {
            m_connections.push_back(connect(model, signal, this, &StatisticsPlaceholder::refresh));
        }
    }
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
    if (!summary || summary->summary.listRows.empty()) {
        lines << fromText(model.emptyMessage(
            model.selected(), summary ? std::optional<StatisticSummary>(summary->summary) : std::nullopt));
        return lines.join(QLatin1Char('\n'));
    }
    for (const SummaryRow& row : summary->summary.listRows) {
        lines << fromText(row.label) + QStringLiteral(": ") + locale.toString(static_cast<qlonglong>(row.value));
    }
    return lines.join(QLatin1Char('\n'));
}

void StatisticsPlaceholder::refresh()
{
    m_label->setText(m_model ? describe(*m_model) : QString());
}

} // namespace corvel
