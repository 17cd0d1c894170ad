#include "share/ShareClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace corvel::ShareClipboard {

bool copy(const QByteArray& png)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(pngType), png);
    clipboard->setMimeData(data);
    if (clipboard->ownsClipboard()) {
        return true;
    }
    // A platform without clipboard owners (no X11 or Wayland selection) keeps the data in this
    // process: it took the picture when it gives the same bytes back.
    const QMimeData* held = clipboard->mimeData();
    return held != nullptr && held->data(QString::fromLatin1(pngType)) == png;
}

} // namespace corvel::ShareClipboard
