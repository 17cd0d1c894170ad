/*
 * Shows the saved views above a save row and passes presses on to the list or the host. refresh
 * brings the widgets into line with the list, the host's answers and the highlight; the
 * constructor, setHighlighted and the list's viewsChanged signal all go through it. Opening and
 * saving are left to the host, while a removal goes to the list, whose outcome fills the problem
 * line.
 */
#include "saved/SavedListPanel.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "saved/SaveRow.h"
#include "saved/SavedRows.h"
#include "widgets/PlainLabel.h"

namespace corvel {

namespace {

constexpr int inset = 12;

/// The 1 px rule between the rows and the save row, 6 px clear above and below.
QWidget* rule(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget paints its palette's window colour only with this on.
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, Palette::rule);
    line->setPalette(colours);
    return line;
}

} // namespace

SavedListPanel::SavedListPanel(SavedViewList& list, Host host, SavedListDrawing drawing, QWidget* parent)
    : QWidget(parent)
    , m_list(list)
    , m_host(std::move(host))
    , m_drawing(std::move(drawing))
    , m_empty(wrappingPlainLabel(QStringLiteral("saved.empty"), Fonts::interfaceFont(13), Palette::secondaryText, this))
    , m_rows(new SavedRows([this](int index) { openAt(index); }, [this](int index) { removeAt(index); }))
    , m_full(wrappingPlainLabel(QStringLiteral("saved.full"), Fonts::interfaceFont(12), Palette::secondaryText, this))
    , m_problem(wrappingPlainLabel(QStringLiteral("saved.problem"), Fonts::interfaceFont(12), Palette::text, this))
    , m_saveRow(new SaveRow(this))
{
    setObjectName(QStringLiteral("saved.list"));
    setFixedWidth(panelWidth);
    m_empty->setText(QStringLiteral("Save what is on screen to open it again later."));
    m_full->setText(QStringLiteral("Twenty views are saved. Remove one to save another."));
    m_empty->setContentsMargins(inset, 8, inset, 8);
    m_full->setContentsMargins(inset, 0, inset, 4);
    m_problem->setContentsMargins(inset, 0, inset, 4);
    m_rows->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    column->addWidget(m_empty);
    if (m_drawing.drawnForRender) {
        // m_rows is made without a parent; the layout here, or setWidget in the other branch,
        // takes ownership of it.
        column->addWidget(m_rows);
    } else {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        // A focused scroll area would take the arrow keys for scrolling, and they belong to the
        // highlight.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->setWidget(m_rows);
        m_scroll->viewport()->setAutoFillBackground(false);
        column->addWidget(m_scroll);
    }
    column->addSpacing(6);
    column->addWidget(rule(this));
    column->addSpacing(6);
    column->addWidget(m_full);
    column->addWidget(m_problem);
    column->addWidget(m_saveRow);
    m_problem->hide();
    connect(m_saveRow, &QAbstractButton::clicked, this, &SavedListPanel::startSave);
    connect(&m_list, &SavedViewList::viewsChanged, this, &SavedListPanel::refresh);
    refresh();
}

int SavedListPanel::viewCount() const
{
    return static_cast<int>(m_list.views().views.size());
}

int SavedListPanel::shownRowCount() const
{
    // With 15 views saved, a static drawing shows 13.
    return std::min(viewCount(), m_drawing.isStatic() ? maximumStaticRows : maximumRows);
}

SavedViews SavedListPanel::shownViews() const
{
    SavedViews shown = m_list.views();
    // Cuts the copy, not the list. shownRowCount is at most the number of views, so this can only
    // shorten it.
    shown.views.resize(static_cast<std::size_t>(shownRowCount()));
    return shown;
}

void SavedListPanel::refresh()
{
    const int count = viewCount();
    // A highlight equal to the count is the save row and stays. If the save row was highlighted at
    // 3 and a removal leaves 2 views, 3 is past the end and the highlight is dropped.
    if (m_highlighted && *m_highlighted > count) {
        m_highlighted.reset();
    }
    m_rows->showViews(shownViews(), m_host.currentName(), m_highlighted, m_drawing.hoveredForRender);
    m_empty->setVisible(count == 0);
    QWidget* rowsArea = m_scroll != nullptr ? static_cast<QWidget*>(m_scroll) : m_rows;
    rowsArea->setVisible(count > 0);
    if (m_scroll != nullptr) {
        // The area grows with the number of views up to maximumRowsHeight; beyond that the rows
        // scroll.
        m_scroll->setFixedHeight(std::min(SavedRows::rowHeight * count, maximumRowsHeight));
    }
    m_full->setVisible(m_list.views().isFull());
    m_saveRow->setEnabled(m_host.canSave());
    // With nothing highlighted this comparison is false even for an empty list, since an empty
    // optional does not equal 0.
    m_saveRow->setHighlighted(m_highlighted == count);
    adjustSize();
}

void SavedListPanel::setHighlighted(std::optional<int> index)
{
    m_highlighted = index;
    refresh();
    // Scrolling comes after refresh, which has placed the rows that rowRect describes. Half a row
    // of margin around the row's centre brings the whole row into view. The save row lies outside
    // the scroll area and needs no scrolling.
    if (m_scroll != nullptr && m_highlighted && *m_highlighted < shownRowCount()) {
        m_scroll->ensureVisible(0, m_rows->rowRect(*m_highlighted).center().y(), 0, SavedRows::rowHeight / 2);
    }
}

void SavedListPanel::openAt(int index)
{
    // The index must be that of a view: at() throws for anything else, the save row's index
    // included.
    m_host.open(m_list.views().views.at(static_cast<std::size_t>(index)));
}

void SavedListPanel::removeAt(int index)
{
    const SavedViewList::Outcome outcome = m_list.remove(m_list.views().views.at(static_cast<std::size_t>(index)).name);
    m_problem->setText(outcome.problem());
    // A removal that succeeds also hides the message left by an earlier one that failed.
    m_problem->setVisible(!outcome.succeeded());
    adjustSize();
}

void SavedListPanel::startSave()
{
    // Asked again at the moment of the press, because the host's answer may have changed since the
    // last refresh.
    if (m_host.canSave()) {
        m_host.startSave();
    }
}

void SavedListPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::background);
}

} // namespace corvel
