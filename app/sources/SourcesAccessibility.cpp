/*
 * Describes the sources screen's own painted widgets to Qt's accessibility layer. install
 * registers one factory, which Qt then asks for an interface for an object; the factory picks the
 * wrapper by the widget's class or by the TileInteraction attached to it. The tile wrapper stores
 * no state of its own: role, selection and actions are read from the interaction at each query.
 */
#include "sources/SourcesAccessibility.h"

#include <QAccessibleWidget>
#include <QPointer>

#include "sources/PhotoStack.h"
#include "sources/ProgressBar.h"
#include "sources/TileInteraction.h"

namespace corvel::SourcesAccessibility {

namespace {

class TileAccessible : public QAccessibleWidget {
public:
    TileAccessible(QWidget* tile, TileInteraction* interaction)
        : QAccessibleWidget(tile, QAccessible::Grouping)
        , m_interaction(interaction)
    { }

    // The role and the action list both follow hasPrimary, so a tile that gains or loses its
    // primary action changes from group to button or back in step with the press action it offers.
    QAccessible::Role role() const override
    {
        return m_interaction->hasPrimary() ? QAccessible::Button : QAccessible::Grouping;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = m_interaction->isSelected();
        return state;
    }

    QStringList actionNames() const override
    {
        return m_interaction->hasPrimary() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& actionName) override
    {
        // Other action names are ignored; press is the one name that actionNames can offer.
        if (actionName == pressAction()) {
            m_interaction->activate();
        }
    }

private:
    QPointer<TileInteraction> m_interaction;
};

class ProgressBarAccessible : public QAccessibleWidget {
public:
    explicit ProgressBarAccessible(ProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) { }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return QStringLiteral("Scan progress");
        case QAccessible::Value:
            // The cast holds because the constructor accepts nothing but a ProgressBar.
            return progressValueText(static_cast<ProgressBar*>(widget())->fraction());
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // Reported as a leaf, so any inner widgets of the bar are not announced apart from its value.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (auto* bar = qobject_cast<ProgressBar*>(widget)) {
        return new ProgressBarAccessible(bar);
    }
    if (qobject_cast<PhotoStack*>(widget) != nullptr) {
        return new HiddenAccessible(widget);
    }
    if (TileInteraction* interaction = TileInteraction::of(widget)) {
        return new TileAccessible(widget, interaction);
    }
    // Null tells Qt that this factory has no interface for the object, which leaves it to other
    // factories and Qt's defaults.
    return nullptr;
}

} // namespace

void install()
{
    // Static, so it is shared by all sources views of the process, each of which calls install
    // from its constructor.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(factory);
        installed = true;
    }
}

} // namespace corvel::SourcesAccessibility
