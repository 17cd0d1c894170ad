#include "shell/ClipboardHandOver.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace corvel {

namespace {

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyOf = std::unique_ptr<Reply, ReplyFree>;

struct Atoms {
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_atom_t saveTargets = XCB_ATOM_NONE;
    /// The property the manager answers in. Left empty, it asks for every target the clipboard
    /// offers.
    xcb_atom_t answer = XCB_ATOM_NONE;
};

// The atoms, asked for together so that they take one round trip; none when one cannot be had.
std::optional<Atoms> atomsOf(xcb_connection_t* connection)
{
    constexpr std::array names{"CLIPBOARD", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "CORVEL_CLIPBOARD_HAND_OVER"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t n = 0; n < names.size(); ++n) {
        cookies[n] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[n])), names[n]);
    }
    std::array<xcb_atom_t, names.size()> atoms{};
    bool complete = true;
    for (std::size_t n = 0; n < names.size(); ++n) {
        const ReplyOf<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[n], nullptr));
        complete = complete && reply != nullptr;
        atoms[n] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return complete ? std::optional(Atoms{atoms[0], atoms[1], atoms[2], atoms[3]}) : std::nullopt;
}

xcb_window_t ownerOf(xcb_connection_t* connection, xcb_atom_t selection)
{
    const ReplyOf<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

ClipboardHandOver::ClipboardHandOver(QObject* parent) : QObject(parent)
{ }

ClipboardHandOver::~ClipboardHandOver()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ClipboardHandOver::start()
{
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_waiting || x11 == nullptr || clipboard == nullptr || !clipboard->ownsClipboard()) {
        return false;
    }
    xcb_connection_t* connection = x11->connection();
    const std::optional<Atoms> atoms = atomsOf(connection);
    if (!atoms) {
        return false;
    }
    // The toolkit's window that owns the clipboard asks, as the toolkit itself would.
    const xcb_window_t owner = ownerOf(connection, atoms->clipboard);
    if (owner == XCB_WINDOW_NONE || ownerOf(connection, atoms->manager) == XCB_WINDOW_NONE) {
        return false;
    }
    m_requestor = owner;
    m_manager = atoms->manager;
    m_waiting = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_delete_property(connection, owner, atoms->answer);
    xcb_convert_selection(connection, owner, atoms->manager, atoms->saveTargets, atoms->answer, XCB_CURRENT_TIME);
    xcb_flush(connection);
    QTimer::singleShot(patience, this, [this] { finish(); });
    return true;
}

bool ClipboardHandOver::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_waiting || eventType != QByteArrayLiteral("xcb_generic_event_t")) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_SELECTION_NOTIFY) {
        return false;
    }
    const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
    if (notify->requestor == m_requestor && notify->selection == m_manager) {
        // Through the event loop: the toolkit goes on handling this event after the filter.
        QTimer::singleShot(0, this, [this] { finish(); });
    }
    return false;
}

void ClipboardHandOver::finish()
{
    if (!m_waiting) {
        return;
    }
    m_waiting = false;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    emit finished();
}

} // namespace corvel
