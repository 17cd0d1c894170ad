#pragma once

#include <QPointer>
#include <QWidget>

#include "statistics/StatisticsModel.h"

class QLabel;

namespace corvel {

/// Stands in for the statistics screen until its views exist: the selection's title, its photo
/// count, the statistic on show and its rows as plain text.
class StatisticsPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit StatisticsPlaceholder(QWidget* parent = nullptr);

    void setModel(StatisticsModel* model);
    QString text() const;

    /// The text for a model: title, counts, then one line per list row.
    static QString describe(const StatisticsModel& model);

private:
    void refresh();

    QPointer<StatisticsModel> m_model;
    QLabel* m_label;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace corvel
