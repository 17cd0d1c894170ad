#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <vector>

#include "stats/Statistic.h"

namespace corvel {

class ShownStatisticCache;
class StatisticsModel;

/// One statistic of the strip: its two-digit number and its title, in the accent and underlined
/// while it is the selected one.
class StatisticButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    static constexpr int underline = 3;
    static constexpr int numberSpacing = 6;

    StatisticButton(Statistic statistic, QWidget* parent = nullptr);

    const Statistic& statistic() const { return m_statistic; }
    void setAccent(const QColor& accent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Statistic m_statistic;
    QColor m_accent;
};

/// The row of the eight statistics between two rules, with a place for a control at its right
/// end. Pressing a statistic selects it in the model.
class StatisticStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 22;
    static constexpr int padding = 10;
    static constexpr double rule = 1.5;

    StatisticStrip(
        StatisticsModel& model, const ShownStatisticCache& shown, QWidget* trailing, QWidget* parent = nullptr);

    const std::vector<StatisticButton*>& buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    StatisticsModel& m_model;
    const ShownStatisticCache& m_shown;
    std::vector<StatisticButton*> m_buttons;
};

} // namespace corvel
