#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

namespace corvel {

/// Lets the Quit command's keys quit from every window of Corvel. Its shortcut is heard only while
/// the main window holds the keys, but an open list (a popup) takes them for itself and a sheet or
/// an alert (a modal window) blocks the main window. Watching the whole application, this hands the
/// keys that reach any other window of the application to the command, so that quitting takes the
/// same path whatever is open.
class QuitKeys : public QObject {
    Q_OBJECT

public:
    /// Serves `quit` for every window but `mainWindow`, whose keys are the shortcut's own.
    QuitKeys(QAction& quit, QWidget& mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool quits(const QKeyEvent& event) const;

    QPointer<QAction> m_quit;
    QWidget& m_mainWindow;
};

} // namespace corvel
