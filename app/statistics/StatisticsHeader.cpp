/*
 * Builds the top row from a back button, a title block and a photo count. The source name and the
 * presence of the sample note are settled once, at construction. After that the count follows the
 * model, and the note's colour follows the accent of the shown statistic cache, each through its
 * own observer.
 */
#include "statistics/StatisticsHeader.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/LocaleNumbers.h"
#include "common/Observe.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/BackButton.h"
#include "widgets/TextLine.h"

namespace corvel {

namespace {

QWidget* titleBlock(const StatisticsModel& model, const ShownStatisticCache& shown, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* name = new TextLine(
        QStringLiteral("statistics.source"), Fonts::capitals(Fonts::antonFont(20), 0.8), Palette::text, block);
    name->setText(model.sourceName());
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name, 0, Qt::AlignHCenter);
    // Asked only here, so a model that changed its answer later would neither gain nor lose the
    // note.
    if (model.isSample()) {
        auto* note = new TextLine(QStringLiteral("statistics.sampleNote"),
            Fonts::capitals(Fonts::interfaceFont(11, QFont::DemiBold), 1.32), shown.accent().color(), block);
        note->setText(QStringLiteral("Sample data, not your photos"));
        note->setAlignment(Qt::AlignHCenter);
        column->addWidget(note, 0, Qt::AlignHCenter);
        // The colour given to the note above is only the first one; this keeps it in step when the
        // accent changes with the cache.
        observe(
            note, &shown, {&ShownStatisticCache::changed}, [note, &shown] { note->setColor(shown.accent().color()); });
    }
    return block;
}

} // namespace

StatisticsHeader::StatisticsHeader(
    const StatisticsModel& model, const ShownStatisticCache& shown, std::function<void()> back, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_count(new TextLine(QStringLiteral("statistics.photoCount"), Fonts::capitals(Fonts::interfaceFont(12), 1.44),
          Palette::secondaryText, this))
{
    auto* backButton = new BackButton(std::move(back), this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(backButton, 0, Qt::AlignVCenter);
    // This stretch and its equal after the title share the spare width, so the title sits midway
    // between the button and the count. When those two differ in width, that is not the exact
    // centre of the header.
    row->addStretch(1);
    row->addWidget(titleBlock(model, shown, this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    // One closure serves both the observer and the call at the end, which fills in the count
    // before any change has come. Either field alone can alter the text, so both are watched.
    const auto refresh = [this] { m_count->setText(photoCountText(m_model.photoCount(), m_model.isPartial())); };
    observe(this, &model, &StatisticsModel::changed,
        StatisticsModel::Field::photoCount | StatisticsModel::Field::isPartial, refresh);
    refresh();
}

QString StatisticsHeader::photoCountText(std::int64_t count, bool partial)
{
    // The number comes from countText, and each suffix brings its own leading space; partial
    // changes only the words after the number.
    return countText(count) + (partial ? QStringLiteral(" photos so far") : QStringLiteral(" photos"));
}

} // namespace corvel
