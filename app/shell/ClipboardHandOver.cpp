/*
 * Runs one request to the clipboard manager over the toolkit's X11 connection and reports how it
 * ended. `start` checks that there is something to hand over, makes the asking window, installs
 * this object as a native event filter and sends the request, without waiting for the answer. The
 * event loop must keep running after that: either the filter sees the answer or the timer runs
 * out, and both lead to `finish`. `m_requestor` doubles as the state, being set only while a
 * hand-over is under way.
 */
#include "shell/ClipboardHandOver.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <xcb/xcb.h>

namespace corvel {

namespace {

// XCB allocates replies with `malloc` and leaves them to the caller, so they must go through
// `free`, not `delete`.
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
    // The order matters: the results are placed in `Atoms` by position, so a name added here needs
    // its field at the same place.
    constexpr std::array names{"CLIPBOARD", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "CORVEL_CLIPBOARD_HAND_OVER"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t n = 0; n < names.size(); ++n) {
        // The 0 lets the server create an atom that does not exist yet, so a missing name is not a
        // failure.
        cookies[n] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[n])), names[n]);
    }
    std::array<xcb_atom_t, names.size()> atoms{};
    bool complete = true;
    // The loop goes on after a failed reply, so that every cookie is redeemed and no reply stays
    // queued on the connection.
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
    // A failed request reads as a selection without an owner, which makes `start` give up.
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

/// The window that asks the manager and hears its answer: an input-only one, never mapped, on the
/// toolkit's own connection, gone with the hand-over.
class ClipboardHandOver::Requestor {
public:
    explicit Requestor(xcb_connection_t* connection) : m_connection(connection), m_window(xcb_generate_id(connection))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // X requires depth 0 and no border for an input-only window and refuses a zero size, hence
        // 1 × 1.
        xcb_create_window(connection, 0, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    // A copy would destroy the same window a second time.
    Requestor(const Requestor&) = delete;
    Requestor& operator=(const Requestor&) = delete;
    ~Requestor()
    {
        xcb_destroy_window(m_connection, m_window);
        // XCB buffers requests, so without the flush the destruction could wait for some later
        // request.
        xcb_flush(m_connection);
    }

    xcb_window_t window() const { return m_window; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

ClipboardHandOver::ClipboardHandOver(QObject* parent) : QObject(parent)
{ }

ClipboardHandOver::~ClipboardHandOver()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::string ClipboardHandOver::describe(End end)
{
    switch (end) {
    case End::taken:
        return "clipboard handed over: the clipboard manager took it";
    case End::refused:
        return "clipboard not handed over: the clipboard manager could not take it";
    case End::unanswered:
        // Whole seconds: 5000 ms gives "5", and any fraction would be cut off.
        return "clipboard not handed over: the clipboard manager did not answer within "
               + std::to_string(patience.count() / 1000) + " seconds";
    }
    return {};
}

bool ClipboardHandOver::start()
{
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // An existing requestor means a hand-over is already running, and a second one is not started.
    if (m_requestor || x11 == nullptr || clipboard == nullptr || !clipboard->ownsClipboard()) {
        return false;
    }
    xcb_connection_t* connection = x11->connection();
    const std::optional<Atoms> atoms = atomsOf(connection);
    if (!atoms || ownerOf(connection, atoms->clipboard) == XCB_WINDOW_NONE
        || ownerOf(connection, atoms->manager) == XCB_WINDOW_NONE) {
        return false;
    }
    m_requestor = std::make_unique<Requestor>(connection);
    m_manager = atoms->manager;
    // The window, the manager's atom and the filter are all in place before the request goes out,
    // so the answer cannot arrive unrecognised.
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_convert_selection(
        connection, m_requestor->window(), atoms->manager, atoms->saveTargets, atoms->answer, XCB_CURRENT_TIME);
    xcb_flush(connection);
    QTimer::singleShot(patience, this, [this] { finish(End::unanswered); });
    return true;
}

bool ClipboardHandOver::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_requestor || eventType != QByteArrayLiteral("xcb_generic_event_t")) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as a selection answer is. Masking it
    // turns 159 into 31, the plain code of a selection notify.
    if ((event->response_type & ~0x80) != XCB_SELECTION_NOTIFY) {
        return false;
    }
    const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
    // Answers meant for other windows, the toolkit's own among them, pass through untouched.
    if (notify->requestor != m_requestor->window() || notify->selection != m_manager) {
        return false;
    }
    // A manager that could not save the clipboard answers with no property.
    const End end = notify->property != XCB_ATOM_NONE ? End::taken : End::refused;
    // Put off until the event has been dealt with, because `finish` destroys the window and
    // removes the very filter that is being called here.
    QTimer::singleShot(0, this, [this, end] { finish(end); });
    return true;
}

void ClipboardHandOver::finish(End end)
{
    if (!m_requestor) {
        return;
    }
    m_requestor.reset();
    QCoreApplication::instance()->removeNativeEventFilter(this);
    emit finished(end);
}

} // namespace corvel
