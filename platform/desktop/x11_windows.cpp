/*
 * Implements X11Windows over one xcb connection, opened on the first call and kept for the
 * object's life. A failed connection is never retried. Connection holds the root window of the
 * display's screen and the atoms interned once at connect time. Its property reader serves both
 * window listing and titles, and its message helper sends the client messages for minimising and
 * closing. Each public method gets the connection first, and without one it does nothing or
 * returns nothing. Titles always come back as UTF-8, with a Latin-1 WM_NAME converted byte by
 * byte.
 */
#include "platform/desktop/x11_windows.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vemora::desktop {

namespace {

// A reply of xcb, freed with the C library's free as xcb asks.
template <typename T>
struct Reply {
    T* value = nullptr;
    explicit Reply(T* w) : value(w) {}
    // free of a null pointer does nothing, so a failed request's null reply needs no check here.
    ~Reply() { std::free(value); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

// ICCCM window state of a minimised window.
constexpr std::uint32_t iconicState = 3;

}  // namespace

struct X11Windows::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0, netWmName = 0, utf8 = 0, changeState = 0, protocols = 0, deleteWindow = 0,
               netCloseWindow = 0;

    ~Connection() {
        if (c) xcb_disconnect(c);
    }

    xcb_atom_t atom(const char* name) const {
        // only_if_exists is 0, so the server creates an atom it does not know yet; a failed
        // request yields XCB_ATOM_NONE.
        Reply<xcb_intern_atom_reply_t> a(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The whole value of a property; nothing when the window or the property does not exist.
    std::optional<std::vector<char>> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        xcb_generic_error_t* error = nullptr;
        // The length is counted in 32-bit units, so up to 1<<24 units (64 MiB) are read in one
        // reply; delete is 0, so the property stays.
        Reply<xcb_get_property_reply_t> a(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1u << 24), &error));
        // An error is only freed; the reply is then null and the property counts as absent.
        std::free(error);
        // A reply of type NONE means the window exists but the property is not set on it.
        if (!a || a->type == XCB_ATOM_NONE) return std::nullopt;
        const char* data = static_cast<const char*>(xcb_get_property_value(a.value));
        const int length = xcb_get_property_value_length(a.value);
        return std::vector<char>(data, data + length);
    }

    std::vector<xcb_window_t> windows() const {
        std::vector<xcb_window_t> list;
        if (auto values = property(root, clientList, XCB_ATOM_WINDOW)) {
            // The client list is an array of 32-bit window ids: 12 bytes give 3 windows.
            list.resize(values->size() / sizeof(xcb_window_t));
            std::memcpy(list.data(), values->data(), list.size() * sizeof(xcb_window_t));
            return list;
        }
        // Without a client list the root's direct children are taken; a failed query gives an
        // empty list.
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!tree) return list;
        const xcb_window_t* children = xcb_query_tree_children(tree.value);
        list.assign(children, children + xcb_query_tree_children_length(tree.value));
        return list;
    }

    std::optional<std::string> title(xcb_window_t f) const {
        if (auto name = property(f, netWmName, utf8)) return std::string(name->begin(), name->end());
        auto name = property(f, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        if (!name) {
            // A window without a name still exists when its attributes can be read.
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, f), nullptr));
            if (!attributes) return std::nullopt;
            // An existing but unnamed window gets an empty title, which keeps it apart from a
            // vanished window that gives nothing.
            return std::string();
        }
        // WM_NAME as STRING is Latin-1.
        std::string text;
        for (char z : *name) {
            auto b = static_cast<unsigned char>(z);
            if (b < 0x80) {
                text += z;
            } else {
                // Each byte of 0x80 or more becomes two UTF-8 bytes: 0xE4 gives 0xC3 0xA4.
                text += static_cast<char>(0xC0 | (b >> 6));
                text += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return text;
    }

    void message(xcb_window_t target, xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                 std::uint32_t mask) const {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 makes the data five 32-bit words; only the first two are set, and the rest
        // stay zero from the value initialisation.
        e.format = 32;
        e.window = window;
        e.type = type;
        e.data.data32[0] = d0;
        e.data.data32[1] = d1;
        xcb_send_event(c, 0, target, mask, reinterpret_cast<const char*>(&e));
        // Flushed at once, because no reply is awaited that would push the request out.
        xcb_flush(c);
    }
};

X11Windows::X11Windows(std::string display) : display_(std::move(display)) {}
X11Windows::~X11Windows() = default;

X11Windows::Connection* X11Windows::connection() {
    // tried_ is set before connecting, so after a failure every later call returns null without
    // trying again.
    if (tried_) return connection_.get();
    tried_ = true;
    int screenNo = 0;
    auto v = std::make_unique<Connection>();
    // An empty name passes null, so xcb reads DISPLAY; screenNo receives the screen number that
    // the name selects.
    v->c = xcb_connect(display_.empty() ? nullptr : display_.c_str(), &screenNo);
    // v is destroyed on this return, and its destructor disconnects the failed connection as xcb
    // requires.
    if (xcb_connection_has_error(v->c)) return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(v->c));
    // Steps the iterator to the chosen screen; a number past the last screen leaves rem at zero.
    for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return nullptr;
    v->root = it.data->root;
    v->clientList = v->atom("_NET_CLIENT_LIST");
    v->netWmName = v->atom("_NET_WM_NAME");
    v->utf8 = v->atom("UTF8_STRING");
    v->changeState = v->atom("WM_CHANGE_STATE");
    v->protocols = v->atom("WM_PROTOCOLS");
    v->deleteWindow = v->atom("WM_DELETE_WINDOW");
    v->netCloseWindow = v->atom("_NET_CLOSE_WINDOW");
    connection_ = std::move(v);
    return connection_.get();
}

std::optional<WindowService::Handle> X11Windows::findWindow(std::string_view wanted) {
    Connection* v = connection();
    if (!v) return std::nullopt;
    for (xcb_window_t f : v->windows())
        if (v->title(f) == std::optional<std::string>(std::string(wanted))) return f;
    return std::nullopt;
}

std::optional<std::string> X11Windows::title(Handle window) {
    Connection* v = connection();
    if (!v) return std::nullopt;
    return v->title(static_cast<xcb_window_t>(window));
}

void X11Windows::minimizeWindow(Handle window) {
    Connection* v = connection();
    if (!v) return;
    // Sent to the root with the substructure masks, so that the window manager receives it there.
    v->message(v->root, static_cast<xcb_window_t>(window), v->changeState, iconicState, 0,
               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

void X11Windows::closeWindow(Handle window) {
    Connection* v = connection();
    if (!v) return;
    const auto f = static_cast<xcb_window_t>(window);
    bool takesDelete = false;
    if (auto list = v->property(f, v->protocols, XCB_ATOM_ATOM)) {
        // WM_PROTOCOLS is a list of 32-bit atoms, so its byte count divided by four gives the atom
        // count.
        std::vector<xcb_atom_t> atoms(list->size() / sizeof(xcb_atom_t));
        std::memcpy(atoms.data(), list->data(), atoms.size() * sizeof(xcb_atom_t));
        for (xcb_atom_t a : atoms) takesDelete = takesDelete || a == v->deleteWindow;
    }
    if (takesDelete)
        v->message(f, f, v->protocols, v->deleteWindow, XCB_CURRENT_TIME, XCB_EVENT_MASK_NO_EVENT);
    else
        v->message(v->root, f, v->netCloseWindow, XCB_CURRENT_TIME, 2,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

}  // namespace vemora::desktop
