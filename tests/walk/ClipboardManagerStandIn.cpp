// A clipboard manager as small as a test needs, on the display that DISPLAY names. It owns the
// CLIPBOARD_MANAGER selection and prints "ready" once it does; then it answers the first request to
// save the clipboard (SAVE_TARGETS) as a desktop's manager does: it asks the clipboard's owner for
// the targets it offers, then for TARGET's data, writes that data to FILE and tells the program that
// asked that it is done. It then ends, with status 0; with status 1 and a line on standard error when
// anything on the way fails. It takes data in one piece only: a display server that takes large
// requests (as Xvfb does) has the owner send a picture so.
//
// Usage: ClipboardManagerStandIn TARGET FILE
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyOf = std::unique_ptr<Reply, ReplyFree>;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "clipboard manager stand-in: %s\n", why.c_str());
    std::exit(1);
}

xcb_atom_t atomOf(xcb_connection_t* connection, const std::string& name)
{
    const ReplyOf<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    if (!reply) {
        fail("no atom " + name);
    }
    return reply->atom;
}

struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
};

// The whole of `property` on `window`, deleted once read, as a transfer of a selection wants.
Property take(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const ReplyOf<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection,
        xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr));
    if (!reply || reply->bytes_after != 0) {
        fail("a property could not be read whole");
    }
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return {reply->type, std::string(value, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())))};
}

class StandIn {
public:
    StandIn(xcb_connection_t* connection, const std::string& target, std::string file)
        : m_connection(connection)
        , m_file(std::move(file))
        , m_manager(atomOf(connection, "CLIPBOARD_MANAGER"))
        , m_saveTargets(atomOf(connection, "SAVE_TARGETS"))
        , m_clipboard(atomOf(connection, "CLIPBOARD"))
        , m_targets(atomOf(connection, "TARGETS"))
        , m_incremental(atomOf(connection, "INCR"))
        , m_target(atomOf(connection, target))
        , m_property(atomOf(connection, "STAND_IN_TRANSFER"))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        xcb_set_selection_owner(connection, m_window, m_manager, XCB_CURRENT_TIME);
        const ReplyOf<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_manager), nullptr));
        if (!owner || owner->owner != m_window) {
            fail("another clipboard manager runs");
        }
    }

    // Serves until the first request to save the clipboard has been answered.
    void serve()
    {
        while (!m_answered) {
            const ReplyOf<xcb_generic_event_t> event(xcb_wait_for_event(m_connection));
            if (!event) {
                fail("the display closed");
            }
            handle(*event);
        }
    }

private:
    void handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & ~0x80) {
        case XCB_SELECTION_REQUEST:
            requested(reinterpret_cast<const xcb_selection_request_event_t&>(event));
            break;
        case XCB_SELECTION_NOTIFY:
            converted(reinterpret_cast<const xcb_selection_notify_event_t&>(event));
            break;
        case XCB_SELECTION_CLEAR:
            fail("another program took the CLIPBOARD_MANAGER selection");
        default:
            break;
        }
    }

    void requested(const xcb_selection_request_event_t& request)
    {
        if (request.selection != m_manager || request.target != m_saveTargets || m_request) {
            answer(request, XCB_ATOM_NONE);
            return;
        }
        m_request = request;
        xcb_convert_selection(m_connection, m_window, m_clipboard, m_targets, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    void converted(const xcb_selection_notify_event_t& notify)
    {
        if (notify.requestor != m_window || notify.selection != m_clipboard) {
            return;
        }
        if (notify.property == XCB_ATOM_NONE) {
            fail("the clipboard's owner refused a conversion");
        }
        const Property value = take(m_connection, m_window, notify.property);
        if (notify.target == m_targets) {
            askForTarget(value);
        } else if (value.type == m_incremental) {
            fail("the clipboard's owner sent its data in parts");
        } else {
            save(value.bytes);
        }
        xcb_flush(m_connection);
    }

    void askForTarget(const Property& targets)
    {
        std::vector<xcb_atom_t> offered(targets.bytes.size() / sizeof(xcb_atom_t));
        std::memcpy(offered.data(), targets.bytes.data(), offered.size() * sizeof(xcb_atom_t));
        if (std::find(offered.begin(), offered.end(), m_target) == offered.end()) {
            fail("the clipboard does not offer the target asked for");
        }
        xcb_convert_selection(m_connection, m_window, m_clipboard, m_target, m_property, XCB_CURRENT_TIME);
    }

    void save(const std::string& bytes)
    {
        std::ofstream(m_file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        answer(*m_request, m_request->property);
        m_answered = true;
    }

    // Waits until the display server has sent the answer on: a server that finds a client gone
    // drops the requests it had not yet read from it, and this program ends once it has answered.
    void answer(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        const ReplyOf<xcb_generic_error_t> error(
            xcb_request_check(m_connection, xcb_send_event_checked(m_connection, 0, request.requestor,
                                                XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify))));
        if (error) {
            fail("the answer could not be sent");
        }
    }

    xcb_connection_t* m_connection;
    std::string m_file;
    xcb_atom_t m_manager;
    xcb_atom_t m_saveTargets;
    xcb_atom_t m_clipboard;
    xcb_atom_t m_targets;
    xcb_atom_t m_incremental;
    xcb_atom_t m_target;
    xcb_atom_t m_property;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    std::optional<xcb_selection_request_event_t> m_request;
    bool m_answered = false;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: ClipboardManagerStandIn TARGET FILE\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        fail("no display");
    }
    StandIn standIn(connection, argv[1], argv[2]);
    std::puts("ready");
    std::fflush(stdout);
    standIn.serve();
    xcb_disconnect(connection);
    return 0;
}
