#pragma once

#include <QWidget>

#include <functional>

#include "statistics/ListColumnLayout.h"

class QScrollArea;

namespace corvel {

class ListHeadline;
class ListNotes;
class ListReadout;
class ListRows;
class ShownStatisticCache;
class StatisticsModel;

/// The ranked list column of the statistics screen: "Photos by" and the headline, the notes and
/// controls that apply, the ranked rows and the readout. Its height is shared out by
/// `ListColumnLayout`: rows that do not fit scroll (or are cut to whole rows), and every row is
/// measured at the column's width, which the rows' scroll indicator, lying over them, leaves whole.
class StatisticList : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumRows = 4;
    static constexpr int spacing = 10;

    StatisticList(
        StatisticsModel& model, const ShownStatisticCache& shown, bool scrolls, bool atEnd, QWidget* parent = nullptr);

    void setAddICloudDetails(std::function<void()> add);

    ListHeadline& headline() const { return *m_headline; }
    ListNotes& notes() const { return *m_notes; }
    ListRows& rows() const { return *m_rows; }
    ListReadout& readout() const { return *m_readout; }
    /// The rows area: a scroll area when the list scrolls.
    QWidget& rowsArea() const { return *m_rowsArea; }
    QScrollArea* scrollArea() const { return m_scroll; }
    /// The heights given out at the last layout.
    const ListColumnLayout::Heights& heights() const { return m_heights; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layOut();
    ListColumnLayout::Sections sections() const;

    StatisticsModel& m_model;
    const ShownStatisticCache& m_shown;
    const bool m_scrolls;
    const ListColumnLayout m_layout;
    std::function<void()> m_addICloudDetails;
    ListHeadline* m_headline;
    ListNotes* m_notes;
    QWidget* m_rowsArea;
    QScrollArea* m_scroll = nullptr;
    ListRows* m_rows;
    QWidget* m_rule;
    ListReadout* m_readout;
    ListColumnLayout::Heights m_heights;
};

} // namespace corvel
