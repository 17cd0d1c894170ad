#pragma once

#include <QMainWindow>
#include <QSize>

namespace corvel {

class ContentView;
class Library;

/// The one window of the application: the root view and the menu bar.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultWindowSize{1280, 820};
    static constexpr QSize minimumWindowSize{1240, 720};

    explicit MainWindow(Library& library, QWidget* parent = nullptr);

    ContentView& content() const { return *m_content; }

    /// Shows the window above the others, as when another copy hands over to this one.
    void bringForward();

private:
    void addHelpMenu();

    ContentView* m_content;
};

} // namespace corvel
