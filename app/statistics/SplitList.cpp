/*
 * Fills a popover with one row for no split and one for each split the statistic offers, and
 * writes the clicked row's split back to the model. m_splits and the rows are built in the same
 * order, so a row number serves as an index into m_splits.
 */
#include "statistics/SplitList.h"

#include "statistics/PopoverRows.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

namespace {

QString identifier(const std::optional<Split>& split)
{
    return QStringLiteral("split.") + (split ? QString::fromStdString(split->dimension.id) : QStringLiteral("none"));
}

QString title(const std::optional<Split>& split)
{
    return split ? QString::fromStdString(split->name) : QStringLiteral("None");
}

} // namespace

SplitList::SplitList(QWidget* anchor, StatisticsModel& model, Statistic statistic)
    : Popover(anchor, [&model] { model.setSplitListOpen(false); })
    , m_model(model)
    , m_statistic(std::move(statistic))
    , m_rows(new PopoverRows(PopoverRows::Titles::wrapped, listWidth - 2, verticalPadding))
{
    setObjectName(QStringLiteral("statistics.splitList"));
    m_rows->setObjectName(QStringLiteral("statistics.splitList.rows"));
    // Comes first so that row 0 means no split: with two splits offered, the rows run from 0 to 2.
    m_splits.emplace_back(std::nullopt);
    for (const Split& offered : Split::offeredBy(m_statistic)) {
        m_splits.emplace_back(offered);
    }
    // With nothing chosen this is empty and equals the empty first entry, so "None" is then the
    // row marked as chosen.
    const std::optional<Split> chosen = model.split(m_statistic);
    std::vector<PopoverRows::Row> rows;
    for (const std::optional<Split>& split : m_splits) {
        rows.push_back({title(split), {}, identifier(split), split == chosen});
    }
    m_rows->setRows(std::move(rows));
    setContent(m_rows);
    // Choosing closes the list through the model's open flag.
    connect(m_rows, &PopoverRows::clicked, this, [this](int row) { m_model.setSplit(split(row), m_statistic); });
}

} // namespace corvel
