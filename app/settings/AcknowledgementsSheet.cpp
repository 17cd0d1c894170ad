#include "settings/AcknowledgementsSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "settings/AcknowledgementRow.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int rowSpacing = 26;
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
    m_list->setWidget(makeList(credits));
    column.addWidget(m_list, 1);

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

QWidget* AcknowledgementsSheet::makeList(const std::vector<Acknowledgement>& credits)
{
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, listTrailingPadding, 0);
    rows->setSpacing(rowSpacing);
    for (const Acknowledgement& credit : credits) {
        rows->addWidget(new AcknowledgementRow(credit, longTextLength, longTextHeight, list));
    }
    rows->addStretch(1);
    return list;
}

void AcknowledgementsSheet::defaultAction()
{
    accept();
}

void AcknowledgementsSheet::cancelAction()
{
    accept();
}

} // namespace corvel
