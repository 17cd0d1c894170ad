/*
 * Stacks up to three optional parts above the list: a coverage note, a lens picker and a note
 * about an empty split. Setting the content builds each part the first time it is needed and
 * afterwards only updates, shows or hides it. The height queries read the stored content and the
 * built widgets, so content has to be set before they are asked. Fitting then picks the picker's
 * stacked or inline form by the same comparison as the height query.
 */
#include "statistics/ListNotes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "statistics/LensPicker.h"
#include "statsmodel/StatisticsModel.h"
#include "widgets/AddICloudDetailsButton.h"
#include "widgets/OutlinedButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

// Takes over both widgets as children of a new row. The note gets all the stretch, so the button
// keeps its own width; a null button leaves the note alone in the row.
QWidget* row(QWidget* parent, QWidget* note, QWidget* button)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ListNotes::rowSpacing);
    note->setParent(row);
    layout->addWidget(note, 1);
    if (button != nullptr) {
        button->setParent(row);
        layout->addWidget(button, 0, Qt::AlignVCenter);
    }
    return row;
}

QLabel* note(const QString& identifier)
{
    QLabel* label = wrappingPlainLabel(identifier, Fonts::interfaceFont(12), Palette::secondaryText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

} // namespace

ListNotes::ListNotes(StatisticsModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("statistics.notes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // Surplus height gathers below the parts instead of spreading them apart.
    column->setAlignment(Qt::AlignTop);
}

void ListNotes::setContent(Content content)
{
    m_content = std::move(content);
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (m_content.coverage && !m_coverageRow) {
        m_coverage = note(QStringLiteral("statistics.coverage"));
        // The callback looks up `m_content` when clicked, so a later `setContent()` replaces the
        // action without rebuilding the button.
        m_add = AddICloudDetailsButton::make(
            [this] {
                if (m_content.addICloudDetails) {
                    m_content.addICloudDetails();
                }
            },
            m_content.accent);
        m_coverageRow = row(this, m_coverage, m_add);
        column->insertWidget(0, m_coverageRow);
    }
    if (m_content.lensPicker && !m_lensPicker) {
        m_lensPicker = new LensPicker(m_model, this);
        // The index counts the coverage row even while it is hidden. If that row is built later,
        // its insertion at 0 pushes the picker down, so the order holds either way.
        column->insertWidget(m_coverageRow ? 1 : 0, m_lensPicker);
    }
    if (m_content.nothingToSplit && !m_splitRow) {
        m_nothingToSplit = note(QStringLiteral("statistics.nothingToSplit"));
        // Removing the split passes the model's current selection along with the empty split.
        auto* remove = new OutlinedButton(QStringLiteral("statistics.removeSplit"), QStringLiteral("Remove split"), 14,
            [this] { m_model.setSplit(std::nullopt, m_model.selected()); });
        m_splitRow = row(this, m_nothingToSplit, remove);
        column->addWidget(m_splitRow);
    }
    if (m_coverageRow) {
        m_coverage->setText(m_content.coverage.value_or(QString()));
        m_add->setVisible(bool(m_content.addICloudDetails));
        m_add->setAccent(m_content.accent);
        m_coverageRow->setVisible(m_content.coverage.has_value());
    }
    if (m_lensPicker) {
        m_lensPicker->setVisible(m_content.lensPicker);
    }
    if (m_splitRow) {
        m_nothingToSplit->setText(m_content.nothingToSplit.value_or(QString()));
        m_splitRow->setVisible(m_content.nothingToSplit.has_value());
    }
}

bool ListNotes::isEmpty() const
{
    return !m_content.coverage && !m_content.lensPicker && !m_content.nothingToSplit;
}

int ListNotes::rowHeight(const QLabel* note, const QWidget* button, int width) const
{
    int room = width;
    int height = 0;
    // A hidden button gives its width back to the note. At a width of 430, a button 120 wide
    // leaves the note 430 - 120 - 14 = 296 to wrap in.
    if (button != nullptr && !button->isHidden()) {
        room -= button->sizeHint().width() + rowSpacing;
        height = button->sizeHint().height();
    }
    // The row is as tall as the taller of the two, and the note is never measured at a width below
    // 1.
    return std::max(height, note->heightForWidth(std::max(1, room)));
}

int ListNotes::heightFor(int width, bool inline_) const
{
    int height = 0;
    int rows = 0;
    if (m_content.coverage) {
        height += rowHeight(m_coverage, m_add, width);
        ++rows;
    }
    if (m_content.lensPicker) {
        height += LensPicker::heightFor(inline_);
        ++rows;
    }
    if (m_content.nothingToSplit) {
        // `m_splitRow` exists here because `setContent()` builds it whenever this content is
        // present.
        height += rowHeight(m_nothingToSplit, m_splitRow->findChild<OutlinedButton*>(), width);
        ++rows;
    }
    // Gaps lie only between parts: three parts add 20, one adds none.
    return rows == 0 ? 0 : height + spacing * (rows - 1);
}

int ListNotes::heightFor(int width, std::optional<double> height) const
{
    const int stacked = heightFor(width, false);
    if (!height || stacked <= *height) {
        return stacked;
    }
    return heightFor(width, true);
}

void ListNotes::fit(int width, int height)
{
    // `setContent()` creates the picker without choosing its form, so a call to this has to follow
    // for the form to match the height.
    if (m_lensPicker) {
        m_lensPicker->setInline(heightFor(width, false) > height);
    }
}

} // namespace corvel
