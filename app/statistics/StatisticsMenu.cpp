/*
 * Builds the statistics entries once, in the constructor, and afterwards evaluates them again as
 * things change. setCommands swaps in the commands of the screen on show, watches the model behind
 * them and calls update, which sets arrow shortcuts and enabled states. A chosen item runs through
 * the handler made in addItem, which looks the model up at that moment and does nothing without
 * one. The two submenus are filled again whenever they open. Object names tie the parts together:
 * update finds by name what the constructor created.
 */
#include "statistics/StatisticsMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "common/Observe.h"

namespace corvel {
namespace {

// Takes the bytes as UTF-8 and passes the length along, so a null character inside the text does
// not cut it short.
QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

StatisticsMenu::StatisticsMenu(QMenu& menu, SavedViewsSource savedViews, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
    , m_savedViews(std::move(savedViews))
{
    // m_commands is used unchecked here and in the handlers below: addItem runs them only when
    // model() is not null, which implies that commands are set.
    QAction* back = addItem(QStringLiteral("Back to Sources"), QStringLiteral("statistics.menu.back"),
        QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), [this](StatisticsModel&) { m_commands->back(); });
    // Alt+Left is Back everywhere on a Linux desktop.
    back->setShortcuts({back->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left)});
    m_menu.addSeparator();
    // No shortcut is given for this item or the next, because update assigns and removes the arrow
    // keys.
    addItem(QStringLiteral("Previous Statistic"), QStringLiteral("statistics.menu.previous"), {},
        [](StatisticsModel& model) {
            // Asked again at the moment of choosing, so that an enabled state left from an earlier
            // update cannot move the selection while a control is active.
            if (const auto previous = model.previousStatistic(); previous && !model.hasActiveControl()) {
                model.setSelected(*previous);
            }
        });
    addItem(QStringLiteral("Next Statistic"), QStringLiteral("statistics.menu.next"), {}, [](StatisticsModel& model) {
        if (const auto next = model.nextStatistic(); next && !model.hasActiveControl()) {
            model.setSelected(*next);
        }
    });
    // Each statistic gets Ctrl and its number, built by adding to Key_0: number 3 gives Key_0 + 3,
    // which is Key_3. This holds for 1 to 9 only, since Qt's digit keys end at 9 and Ctrl+0
    // belongs to Reset Date Range below.
    for (const Statistic& statistic : Statistic::all()) {
        m_statisticActions.push_back(
            addItem(fromText(statistic.title), QStringLiteral("statistics.menu.statistic.") + fromText(statistic.id),
                QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + statistic.number)),
                [statistic](StatisticsModel& model) { model.setSelected(statistic); }));
    }
    m_menu.addSeparator();
    addItem(QStringLiteral("Next Chart Kind"), QStringLiteral("statistics.menu.nextChart"),
        QKeySequence(Qt::CTRL | Qt::Key_E), [](StatisticsModel& model) {
            if (!model.canChangeChartKind()) {
                return;
            }
            // Kept in a local, so that the style read and the style written belong to the same
            // statistic. Without a next chart nothing is stored.
            const Statistic statistic = model.selected();
            if (const auto next = statistic.nextChart(model.storedChartStyle(statistic))) {
                model.setChartStyle(*next, statistic);
            }
        });
    m_splitMenu = m_menu.addMenu(QStringLiteral("Split By"));
    // The name goes on the submenu's own action, which is what update enables and what action()
    // can find.
    m_splitMenu->menuAction()->setObjectName(QStringLiteral("statistics.menu.splitBy"));
    addItem(QStringLiteral("Save View…"), QStringLiteral("statistics.menu.saveView"),
        QKeySequence(Qt::CTRL | Qt::Key_S), [this](StatisticsModel& model) {
            // The saved views are fetched when the item is chosen, as the list may have changed
            // since the last update.
            if (model.canSaveView(m_savedViews())) {
                m_commands->openSaveSheet();
            }
        });
    m_savedMenu = m_menu.addMenu(QStringLiteral("Saved Views"));
    m_savedMenu->menuAction()->setObjectName(QStringLiteral("statistics.menu.savedViews"));
    addItem(QStringLiteral("Reset Date Range"), QStringLiteral("statistics.menu.resetRange"),
        QKeySequence(Qt::CTRL | Qt::Key_0), [](StatisticsModel& model) { model.setRange(std::nullopt, true); });
    addItem(QStringLiteral("Rescan Source"), QStringLiteral("statistics.menu.rescan"),
        QKeySequence(Qt::CTRL | Qt::Key_R), [this](StatisticsModel&) {
            // This command may be left empty, and calling an empty std::function throws. The other
            // commands are called without such a check, so whoever hands them in must fill them.
            if (m_commands->rescan) {
                m_commands->rescan();
            }
        });
    m_menu.addSeparator();
    addItem(QStringLiteral("Copy Share Image"), QStringLiteral("statistics.menu.copyShareImage"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this](StatisticsModel& model) {
            // The shortcut can arrive before update has seen a change in the counts, so the
            // condition is tested here too.
            if (shareable(model)) {
                m_commands->copyShareImage();
            }
        });
    addItem(QStringLiteral("Share Image…"), QStringLiteral("statistics.menu.shareImage"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this](StatisticsModel& model) {
            if (shareable(model)) {
                m_commands->openShareSheet();
            }
        });
    m_menu.addSeparator();
    // Nothing here watches the saved views, which come through a plain function, so opening the
    // menu is what brings their items up to date.
    connect(&m_menu, &QMenu::aboutToShow, this, &StatisticsMenu::update);
    // The lists are made when shown, so that no toggle is deleted while it is being chosen.
    connect(m_splitMenu, &QMenu::aboutToShow, this, [this] { fillSplitMenu(model()); });
    connect(m_savedMenu, &QMenu::aboutToShow, this, [this] { fillSavedMenu(model()); });
    // Must come last: update uses the named actions and both submenus without checking that they
    // exist.
    update();
}

QAction* StatisticsMenu::addItem(
    const QString& title, const QString& name, const QKeySequence& shortcut, std::function<void(StatisticsModel&)> run)
{
    QAction* action = m_menu.addAction(title);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The model is looked up on each trigger instead of being captured, so one action serves
    // whichever screen is on show. With this object as context the connection ends with it,
    // although the action belongs to the menu.
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (StatisticsModel* shown = model()) {
            run(*shown);
        }
    });
    return action;
}

QAction* StatisticsMenu::action(const QString& objectName) const
{
    // The search goes down into the submenus, so their present toggles are found as well. An
    // unknown name gives null, which update does not expect: a name changed in the constructor
    // must be changed there too.
    return m_menu.findChild<QAction*>(objectName);
}

StatisticsModel* StatisticsMenu::model() const
{
    return m_commands ? m_commands->model.data() : nullptr;
}

void StatisticsMenu::setCommands(std::optional<StatisticsCommands> commands)
{
    // The items follow one model at a time: its bindings go with the context made for it.
    delete m_binding;
    m_commands = std::move(commands);
    // Commands without a model get no binding and leave the items disabled, just as no commands
    // do.
    if (StatisticsModel* shown = model()) {
        m_binding = new QObject(this);
        using Field = StatisticsModel::Field;
        // The fields beyond shownFields are the focus and open-list states, watched so that the
        // arrow shortcuts can be withdrawn and given back as controls become active.
        observe(m_binding, shown, &StatisticsModel::changed,
            StatisticsModel::shownFields | Field::handleFocused | Field::lensListOpen | Field::splitListOpen
                | Field::savedListOpen,
            [this] { update(); });
        // Without this, commands would stay set for a model that is gone. The call deletes
        // m_binding, the context of this very connection, so the lambda relies on nothing but this
        // object.
        connect(shown, &QObject::destroyed, m_binding, [this] { setCommands(std::nullopt); });
    }
    update();
}

bool StatisticsMenu::shareable(StatisticsModel& model) const
{
    // Needs finished counts and at least one photo: no summary yet gives false, and so does a
    // total of 0.
    const auto shown = model.summary(model.selected());
    return shown && shown->summary.total >= 1;
}

void StatisticsMenu::update()
{
    StatisticsModel* shown = model();
    auto set = [this](const char* name, bool enabled) { action(QString::fromLatin1(name))->setEnabled(enabled); };
    // With a list open this is false: both shortcuts are cleared and the arrow keys reach that
    // list. At the first statistic with no control active it is true, yet Previous is disabled
    // below for want of a target, so Left goes on to the screen.
    const bool arrows = shown && !shown->hasActiveControl();
    // The arrows are menu shortcuts only while no control of the screen wants them.
    action(QStringLiteral("statistics.menu.previous"))
        ->setShortcut(arrows ? QKeySequence(Qt::Key_Left) : QKeySequence());
    action(QStringLiteral("statistics.menu.next"))->setShortcut(arrows ? QKeySequence(Qt::Key_Right) : QKeySequence());
    set("statistics.menu.back", shown);
    set("statistics.menu.previous", arrows && shown->previousStatistic());
    set("statistics.menu.next", arrows && shown->nextStatistic());
    for (QAction* statistic : m_statisticActions) {
        statistic->setEnabled(shown);
    }
    set("statistics.menu.nextChart", shown && shown->canChangeChartKind());
    set("statistics.menu.saveView", shown && shown->canSaveView(m_savedViews()));
    set("statistics.menu.resetRange", shown && shown->filters().dateRange);
    set("statistics.menu.rescan", shown && m_commands->rescan);
    set("statistics.menu.copyShareImage", shown && shareable(*shown));
    set("statistics.menu.shareImage", shown && shareable(*shown));
    // The submenu's action is what greys out its entry. A statistic that offers no split disables
    // it even with a model on show.
    m_splitMenu->menuAction()->setEnabled(shown && !Split::offeredBy(shown->selected()).empty());
    m_savedMenu->menuAction()->setEnabled(shown && !m_savedViews().views.empty());
}

void StatisticsMenu::fillSplitMenu(StatisticsModel* shown)
{
    // Clearing deletes the toggles of the last opening, which is why this runs as the menu opens
    // and not from update.
    m_splitMenu->clear();
    const std::vector<Split> offered = shown ? Split::offeredBy(shown->selected()) : std::vector<Split>{};
    const bool enabled = !offered.empty();
    // An empty value means no split, which is what the None toggle stands for.
    const std::optional<Split> chosen = shown ? shown->split(shown->selected()) : std::nullopt;
    auto addToggle = [&](const QString& title, const QString& name, const std::optional<Split>& split) {
        QAction* toggle = m_splitMenu->addAction(title);
        toggle->setObjectName(name);
        toggle->setCheckable(true);
        // Without the enabled test, None would be checked when there is no model, because two
        // empty values compare equal.
        toggle->setChecked(enabled && chosen == split);
        toggle->setEnabled(enabled);
        // Choosing the toggle that is already checked switches it off and arrives with on false,
        // so the split stays as it is. The next opening draws the check mark again.
        connect(toggle, &QAction::triggered, this, [this, split](bool on) {
            StatisticsModel* current = model();
            if (on && current) {
                current->setSplit(split, current->selected());
            }
        });
    };
    addToggle(QStringLiteral("None"), QStringLiteral("statistics.menu.split.none"), std::nullopt);
    for (const Split& split : offered) {
        addToggle(fromText(split.name), QStringLiteral("statistics.menu.split.") + fromText(split.dimension.id), split);
    }
}

void StatisticsMenu::fillSavedMenu(StatisticsModel* shown)
{
    m_savedMenu->clear();
    const SavedViews saved = m_savedViews();
    if (saved.views.empty()) {
        // A disabled line, so that the submenu never opens blank.
        m_savedMenu->addAction(QStringLiteral("No Saved Views"))->setEnabled(false);
        return;
    }
    const SavedView* matching = shown ? saved.matching(shown->currentState()) : nullptr;
    for (const SavedView& view : saved.views) {
        QAction* toggle = m_savedMenu->addAction(fromText(view.name));
        toggle->setCheckable(true);
        // Views are told apart by name, here and in the handler below. Two views sharing a name
        // would both be checked, and choosing either would apply the first.
        toggle->setChecked(matching != nullptr && matching->name == view.name);
        toggle->setEnabled(shown && !shown->anyListOpen());
        // Captures the name, not the view, which lives in a list that ends with this function. The
        // name is looked up in the current list, so a view removed or renamed in the meantime
        // applies nothing.
        connect(toggle, &QAction::triggered, this, [this, name = view.name](bool on) {
            StatisticsModel* current = model();
            if (on && current && !current->anyListOpen()) {
                const SavedViews now = m_savedViews();
                const auto found = std::find_if(
                    now.views.begin(), now.views.end(), [&](const SavedView& view) { return view.name == name; });
                if (found != now.views.end()) {
                    current->apply(*found);
                }
            }
        });
    }
}

} // namespace corvel
