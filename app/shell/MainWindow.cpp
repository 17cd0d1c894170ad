#include "shell/MainWindow.h"

#include <QWidget>

namespace corvel {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvel"));
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setAutoFillBackground(true);
    setCentralWidget(content);
}

} // namespace corvel
