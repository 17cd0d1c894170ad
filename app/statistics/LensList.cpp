/*
 * Fills a popover's rows from the model and writes the clicked lens back to it. Rows are rebuilt
 * at construction and when the model reports changed lenses or filters, so the mark also follows a
 * choice made elsewhere. Row 0 stands for no filter, which puts every lens one row below its place
 * in the model.
 */
#include "statistics/LensList.h"

#include "charts/StatisticsTexts.h"
#include "common/Observe.h"
#include "statistics/PopoverRows.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

LensList::LensList(StatisticsModel& model, QWidget* anchor)
    : Popover(anchor, [model = &model] { model->setLensListOpen(false); })
    , m_model(model)
    , m_rows(new PopoverRows(PopoverRows::Titles::oneLine, side - 2, 0))
{
    setObjectName(QStringLiteral("lensPicker.list"));
    m_rows->setObjectName(QStringLiteral("lensPicker.rows"));
    setContent(m_rows);
    connect(m_rows, &PopoverRows::clicked, this, [this](int row) { choose(row); });
    observe(this, &model, &StatisticsModel::changed, StatisticsModel::Field::lenses | StatisticsModel::Field::filters,
        [this] { refresh(); });
    refresh();
}

std::optional<std::string> LensList::lens(int row) const
{
    if (row == 0) {
        return std::nullopt;
    }
    // Row 1 is the model's lens 0, so row 3 reads index 2; refresh must keep that order.
    return m_model.lenses().at(static_cast<std::size_t>(row - 1)).key;
}

QSize LensList::sizeHint() const
{
    return {side, side};
}

void LensList::refresh()
{
    const std::optional<std::string>& chosen = m_model.filters().lens;
    std::vector<PopoverRows::Row> rows;
    rows.reserve(m_model.lenses().size() + 1);
    rows.push_back({QStringLiteral("All lenses"), {}, {}, !chosen});
    // An empty optional equals no string, so without a chosen lens only row 0 is marked.
    for (const auto& lens : m_model.lenses()) {
        rows.push_back({QString::fromStdString(lens.key), countText(static_cast<std::int64_t>(lens.value)), {},
            chosen == lens.key});
    }
    m_rows->setRows(std::move(rows));
}

void LensList::choose(int row)
{
    m_model.setLens(lens(row));
    close();
}

} // namespace corvel
