#pragma once

#include <QWidget>

#include "statistics/StatisticsModel.h"

class QLabel;

namespace corvel {

/// Stands in for the statistics screen until its views exist: the selection's title, its photo
/// count, the statistic on show and its rows as plain text. Made for one model.
class StatisticsPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit StatisticsPlaceholder(const StatisticsModel& model, QWidget* parent = nullptr);

    QString text() const;

    /// The text for a model: title, counts, then one line per list row.
    static QString describe(const StatisticsModel& model);

private:
    void refresh();

    const StatisticsModel& m_model;
    QLabel* m_label;
};

} // namespace corvel
