/*
 * Lets assistive technology see the pieces of a self-painting widget as children of that widget.
 * install() registers factory(), which gives widgets that are also PaintedParts a
 * PartsWidgetAccessible; that one numbers real child widgets first and painted parts after them.
 * Its child() makes a PartAccessible on demand, registers it and keeps the id in m_parts until the
 * destructor deletes it. A PartAccessible holds just a widget pointer and an index, and goes back
 * to the widget for a part's details.
 */
#include "widgets/AccessibleParts.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <map>

namespace corvel {

// Parts are tried in index order, so where two overlap the lower index wins. A widget with regular
// rows can override this to compute the index directly.
int PaintedParts::accessiblePartAt(const QPoint& point) const
{
    for (int i = 0; i < accessiblePartCount(); ++i) {
        if (accessiblePart(i).rect.contains(point)) {
            return i;
        }
    }
    return -1;
}

void PaintedParts::pressAccessiblePart(int)
{ }

namespace AccessibleParts {

namespace {

// PaintedParts is no QWidget, so this cast crosses between two bases of one object; it gives null
// for a widget that is not also PaintedParts.
PaintedParts* partsOf(QWidget* widget)
{
    return dynamic_cast<PaintedParts*>(widget);
}

/// One part, read from its widget each time it is asked, so that it never shows stale words.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(QWidget* widget, int index) : m_widget(widget), m_index(index) { }

    bool isValid() const override
    {
        // The widget may be gone, which clears the QPointer, or may now have fewer parts: with 3
        // left, the interface for index 5 turns invalid. Callers of part() check this first, as
        // part() itself does not.
        const PaintedParts* parts = m_widget ? partsOf(m_widget) : nullptr;
        return parts != nullptr && m_index < parts->accessiblePartCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_widget); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) {
            return {};
        }
        const AccessiblePart part = this->part();
        switch (kind) {
        case QAccessible::Name:
            return part.name;
        case QAccessible::Value:
            return part.value;
        case QAccessible::Description:
            return part.description;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect local = part().rect;
        return QRect(m_widget->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return isValid() ? part().role : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const AccessiblePart part = this->part();
        state.selectable = part.selectable;
        state.selected = part.selected;
        // A part scrolled or clipped out of the widget's visible region counts as invisible even
        // while the widget itself is shown.
        state.invisible = !m_widget->isVisible() || !m_widget->visibleRegion().intersects(part.rect);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action base lies at a different address within the object, and a
        // void pointer carries no type to correct it later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && part().pressable ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override
    {
        // actionNames() is asked again at the moment of the press, so a part that has gone or is
        // no longer pressable ignores it.
        if (action == pressAction() && actionNames().contains(action)) {
            partsOf(m_widget)->pressAccessiblePart(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return m_index; }

private:
    AccessiblePart part() const { return partsOf(m_widget)->accessiblePart(m_index); }

    QPointer<QWidget> m_widget;
    int m_index;
};

/// A painting widget: its child widgets, then one child per part, each made on first request.
class PartsWidgetAccessible : public QAccessibleWidget {
public:
    explicit PartsWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping) { }
    ~PartsWidgetAccessible() override
    {
        // Registered interfaces belong to Qt's cache, and as parts have no QObject whose end would
        // remove them, they are deleted here by id.
        for (const auto& [index, id] : m_parts) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return QAccessibleWidget::childCount() + partCount(); }

    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) {
            return QAccessibleWidget::child(index);
        }
        // With 2 child widgets, child 5 is part 3.
        const int part = index - widgets;
        if (part < 0 || part >= partCount()) {
            return nullptr;
        }
        if (const auto found = m_parts.find(part); found != m_parts.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* made = new PartAccessible(widget(), part);
        // Keeping the id makes later requests return the same interface, which indexOfChild()
        // relies on to recognise a part.
        m_parts.emplace(part, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [index, id] : m_parts) {
            if (QAccessible::accessibleInterface(id) == child) {
                return QAccessibleWidget::childCount() + index;
            }
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Child widgets lie on top of the painting, so they are tried first.
        if (QAccessibleInterface* found = QAccessibleWidget::childAt(x, y)) {
            return found;
        }
        const PaintedParts* parts = partsOf(widget());
        const int part = parts != nullptr ? parts->accessiblePartAt(widget()->mapFromGlobal(QPoint(x, y))) : -1;
        return part >= 0 ? child(QAccessibleWidget::childCount() + part) : nullptr;
    }

private:
    int partCount() const
    {
        const PaintedParts* parts = partsOf(widget());
        return parts != nullptr ? parts->accessiblePartCount() : 0;
    }

    mutable std::map<int, QAccessible::Id> m_parts;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Null tells Qt to go on to its other factories, so other widgets keep their usual interfaces.
    if (widget == nullptr || partsOf(widget) == nullptr) {
        return nullptr;
    }
    return new PartsWidgetAccessible(widget);
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace AccessibleParts

} // namespace corvel
