#pragma once

#include <QMainWindow>
#include <QSize>

namespace corvel {

/// The one window of the application.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultWindowSize{1280, 820};
    static constexpr QSize minimumWindowSize{1240, 720};

    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace corvel
