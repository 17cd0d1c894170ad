/*
 * Carries out each edit of the saved views as a copy, a write and then a swap. Saving and removing
 * change a copy of the list and pass it to `store`, which writes it and only then lets `setViews`
 * take it over and signal. Reloading has nothing to write and goes straight to `setViews`.
 */
#include "saved/SavedViewList.h"

#include "platform/DefaultsError.h"
#include "platform/SystemLog.h"

namespace corvel {

QString SavedViewList::Outcome::problem() const
{
    // A failed write carries no refusal, so the next test would turn it into an empty text if it
    // came first.
    if (kind == Kind::writeFailed) {
        return QStringLiteral("The saved views could not be written, so nothing changed: ")
               + QString::fromStdString(writeError);
    }
    if (kind != Kind::refused || !refusal) {
        return {};
    }
    switch (*refusal) {
    case SavedViews::Refusal::emptyName:
        return QStringLiteral("Give the view a name.");
    case SavedViews::Refusal::full:
        return QStringLiteral("Twenty views are saved. Remove one to save another.");
    case SavedViews::Refusal::unstorableRange:
        return QStringLiteral("This view's dates lie outside the years 0000 to 9999 and cannot be saved.");
    }
    return {};
}

// `m_memory` is declared before `m_views`, so it is ready when the first load runs.
SavedViewList::SavedViewList(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_memory(defaults)
    , m_views(m_memory.load())
{ }

SavedViewList::Outcome SavedViewList::save(const SavedView& state, const std::string& name)
{
    // Worked on as a copy, so that a refusal or a failed write leaves the list in use untouched.
    SavedViews changed = m_views;
    if (const std::optional<SavedViews::Refusal> refusal = changed.refusal(state, name)) {
        return Outcome{Outcome::Kind::refused, refusal, {}};
    }
    const SavedViews::SaveResult result = changed.save(state, name);
    return store(std::move(changed),
        result == SavedViews::SaveResult::replaced ? Outcome::Kind::replaced : Outcome::Kind::added);
}

SavedViewList::Outcome SavedViewList::remove(const std::string& name)
{
    SavedViews changed = m_views;
    changed.remove(name);
    return store(std::move(changed), Outcome::Kind::removed);
}

void SavedViewList::reload()
{
    setViews(m_memory.load());
}

SavedViewList::Outcome SavedViewList::store(SavedViews views, Outcome::Kind kind)
{
    try {
        m_memory.save(views);
    } catch (const DefaultsError& error) {
        SystemLog::errorLine("savedViews", std::string("the saved views could not be written: ") + error.what());
        return Outcome{Outcome::Kind::writeFailed, std::nullopt, error.what()};
    }
    setViews(std::move(views));
    return Outcome{kind, std::nullopt, {}};
}

void SavedViewList::setViews(SavedViews views)
{
    if (views == m_views) {
        return;
    }
    // The list is replaced before the signal, so a slot that reads `views` gets the new one.
    m_views = std::move(views);
    emit viewsChanged();
}

} // namespace corvel
