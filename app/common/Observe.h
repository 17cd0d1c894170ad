#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>

#include <QObject>

namespace corvel {

/// Binds a view to a model: `update` runs on every one of the model's `changes`, with the view as
/// the receiver, so the binding ends when either goes. A view is made for one model and replaced
/// with its model, so nothing ever disconnects by hand.
///
/// The changes of one call share their arguments; `update` takes either all of them or none, so a
/// view that only redraws ignores what a change carries. Changes of other arguments take a call of
/// their own.
template <typename Model, typename... Args, typename Update>
void observe(QObject* view, const Model* model, std::initializer_list<void (Model::*)(Args...)> changes, Update update)
{
    static_assert(std::is_invocable_v<Update&, Args...> || std::is_invocable_v<Update&>,
        "an update takes all of a change's arguments or none of them");
    for (const auto change : changes) {
        QObject::connect(model, change, view, update);
    }
}

/// `observe` for a model that announces its changes with one signal carrying the changed fields
/// (and maybe more about the change): `update` runs when any of `fields` changed.
template <typename Model, typename Flags, typename... More, typename Update>
void observe(QObject* view, const Model* model, void (Model::*changed)(Flags, More...), Flags fields, Update update)
{
    QObject::connect(model, changed, view, [fields, update = std::move(update)](Flags changes, More...) {
        if (changes & fields) {
            update();
        }
    });
}

} // namespace corvel
