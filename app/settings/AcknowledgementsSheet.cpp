/*
 * Lays out the credits in a scrolling list and spreads the work of filling in their texts over
 * time. The constructor builds every row without its text, then fills those that could be in view.
 * The first show queues `fillNextText`, which fills one row and queues itself again until none is
 * waiting. Both passes go through `m_rows`, which holds the rows in list order.
 */
#include "settings/AcknowledgementsSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "settings/AcknowledgementRow.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int rowSpacing = 26;
// Taken off the text width and also set as the list's right margin; the two have to agree for the
// texts to fit.
constexpr int listTrailingPadding = 14;

} // namespace

AcknowledgementsSheet::AcknowledgementsSheet(
    const std::vector<Acknowledgement>& credits, const AccentColors& accent, QWidget* parent)
    : AccentBarSheet(sheetWidth, accent, parent)
    , m_list(new QScrollArea(this))
{
    setObjectName(QStringLiteral("acknowledgements"));
    setWindowTitle(QStringLiteral("Acknowledgements"));
    setFixedSize(sheetWidth, sheetHeight);

    QVBoxLayout& column = this->column();
    column.addWidget(makeTitle(QStringLiteral("Acknowledgements"), QStringLiteral("acknowledgements.title")));

    m_list->setObjectName(QStringLiteral("acknowledgements.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's indicator lies over its trailing padding and takes no width from the texts.
    const int textWidth = columnWidth(sheetWidth) - listTrailingPadding;
    m_list->setWidget(makeList(credits, textWidth));
    column.addWidget(m_list, 1);
    fillTextsInSight();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new TileButton(
        QStringLiteral("Done"), TileButton::Style::accent, false, [this] { accept(); }, this);
    done->setObjectName(QStringLiteral("acknowledgements.done"));
    done->setAccent(accent);
    done->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(done);
    column.addLayout(buttons);
}

QWidget* AcknowledgementsSheet::makeList(const std::vector<Acknowledgement>& credits, int textWidth)
{
    // Made without a parent, as the scroll area takes ownership in `setWidget`.
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, listTrailingPadding, 0);
    rows->setSpacing(rowSpacing);
    for (const Acknowledgement& credit : credits) {
        m_rows.push_back(new AcknowledgementRow(credit, longTextLength, longTextHeight, textWidth, list));
        rows->addWidget(m_rows.back());
    }
    rows->addStretch(1);
    return list;
}

void AcknowledgementsSheet::showEvent(QShowEvent* event)
{
    AccentBarSheet::showEvent(event);
    // A sheet hidden and shown again does not start a second chain of calls.
    if (!std::exchange(m_filling, true)) {
        QMetaObject::invokeMethod(this, &AcknowledgementsSheet::fillNextText, Qt::QueuedConnection);
    }
}

void AcknowledgementsSheet::fillTextsInSight()
{
    // The list can show no more than the sheet is tall.
    int top = 0;
    for (AcknowledgementRow* row : m_rows) {
        if (top >= sheetHeight) {
            return;
        }
        // Filled before it is measured, since its height depends on the text. With rows of 267 px
        // the tops are 0, 293 and 586, so two are filled and the third waits.
        row->fillText();
        top += row->sizeHint().height() + rowSpacing;
    }
}

void AcknowledgementsSheet::fillNextText()
{
    const auto waiting
        = std::find_if(m_rows.begin(), m_rows.end(), [](const AcknowledgementRow* row) { return !row->isFilled(); });
    if (waiting == m_rows.end()) {
        return;
    }
    (*waiting)->fillText();
    // Queued rather than called directly, so that input and painting get their turn between two
    // texts; Qt drops the call if the sheet is destroyed first.
    QMetaObject::invokeMethod(this, &AcknowledgementsSheet::fillNextText, Qt::QueuedConnection);
}

void AcknowledgementsSheet::defaultAction()
{
    accept();
}

void AcknowledgementsSheet::cancelAction()
{
    // There is nothing to undo here, so Escape ends the sheet with the same result as Return.
    accept();
}

} // namespace corvel
