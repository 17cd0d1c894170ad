#include "shell/ContentView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/Library.h"

namespace corvel {

namespace {

QWidget* emptyPage(const QString& name, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    return page;
}

std::optional<QUrl> firstFileUrl(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return std::nullopt;
    }
    const QUrl first = data->urls().constFirst();
    return first.isLocalFile() ? std::optional<QUrl>(first) : std::nullopt;
}

} // namespace

ContentView::ContentView(Library& library, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("content"));
    setAutoFillBackground(true);
    setAcceptDrops(true);
    m_pages->addWidget(emptyPage(QStringLiteral("sources"), m_pages));
    m_pages->addWidget(emptyPage(QStringLiteral("statistics"), m_pages));
    m_pages->addWidget(emptyPage(QStringLiteral("settings"), m_pages));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

QWidget* ContentView::page(Screen::Kind kind) const
{
    return m_pages->widget(static_cast<int>(kind));
}

void ContentView::setScreen(const Screen& screen)
{
    if (screen == m_screen) {
        return;
    }
    m_screen = screen;
    m_pages->setCurrentIndex(static_cast<int>(screen.kind));
    emit screenChanged();
}

void ContentView::dragEnterEvent(QDragEnterEvent* event)
{
    if (firstFileUrl(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void ContentView::dropEvent(QDropEvent* event)
{
    const std::optional<QUrl> url = firstFileUrl(event->mimeData());
    if (!url) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const std::filesystem::path item(QFile::encodeName(url->toLocalFile()).toStdString());
    // The drop is answered at once; the library takes the item once the drag has ended.
    QTimer::singleShot(0, this, [this, item] { m_library.openItem(item); });
}

} // namespace corvel
