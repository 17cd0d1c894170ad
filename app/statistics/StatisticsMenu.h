#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "statistics/StatisticsCommands.h"
#include "views/SavedViews.h"

class QAction;
class QMenu;

namespace corvel {

/// The statistics items of the View menu. Holds no state of its own: titles, shortcuts, checks and
/// enabled states follow the commands the shown statistics screen hands in and its model; with no
/// commands every item is disabled.
class StatisticsMenu : public QObject {
    Q_OBJECT

public:
    /// The saved views, in the order the user sees them.
    using SavedViewsSource = std::function<SavedViews()>;

    /// Adds the items to `menu` (at its end, before anything added later).
    StatisticsMenu(QMenu& menu, SavedViewsSource savedViews, QObject* parent = nullptr);

    /// The commands of the statistics screen on show, or none (no screen, or a sheet is up).
    void setCommands(std::optional<StatisticsCommands> commands);
    const std::optional<StatisticsCommands>& commands() const { return m_commands; }

    /// Evaluates every item again; called on every change the items read.
    void update();

    QAction* action(const QString& objectName) const;
    QMenu& splitMenu() const { return *m_splitMenu; }
    QMenu& savedMenu() const { return *m_savedMenu; }

private:
    QAction* addItem(const QString& title, const QString& name, const QKeySequence& shortcut,
        std::function<void(StatisticsModel&)> run);
    StatisticsModel* model() const;
    void fillSplitMenu(StatisticsModel* model);
    void fillSavedMenu(StatisticsModel* model);
    bool shareable(StatisticsModel& model) const;

    QMenu& m_menu;
    SavedViewsSource m_savedViews;
    std::optional<StatisticsCommands> m_commands;
    QPointer<QObject> m_binding;
    QMenu* m_splitMenu = nullptr;
    QMenu* m_savedMenu = nullptr;
    std::vector<QAction*> m_statisticActions;
};

} // namespace corvel
