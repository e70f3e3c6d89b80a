/*
 * Carries out Fensterdienst's window lookups and requests on an X11 display through xcb.
 * X11Fenster opens its connection on the first call, interns the atoms it needs once and keeps
 * them in Verbindung; if that one attempt fails, every later call finds nothing or does nothing.
 * Windows are listed from the root window's _NET_CLIENT_LIST, or from the root's direct children
 * when that property is missing, and are matched by the title read from _NET_WM_NAME or WM_NAME.
 * Minimising and closing are client messages: WM_CHANGE_STATE to the root, and either
 * WM_DELETE_WINDOW to the window itself or _NET_CLOSE_WINDOW to the root.
 */
#include "platform/desktop/fenster_x11.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vemora::desktop {

namespace {

// A reply of xcb, freed with the C library's free as xcb asks.
template <typename T>
struct Antwort {
    // Owned reply; with copying deleted it is freed exactly once.
    T* wert = nullptr;
    explicit Antwort(T* w) : wert(w) {}
    ~Antwort() { std::free(wert); }
    Antwort(const Antwort&) = delete;
    Antwort& operator=(const Antwort&) = delete;
    T* operator->() const { return wert; }
    explicit operator bool() const { return wert != nullptr; }
};

// ICCCM window state of a minimised window.
constexpr std::uint32_t iconicState = 3;

}  // namespace

struct X11Fenster::Verbindung {
    xcb_connection_t* c = nullptr;
    xcb_window_t wurzel = 0;
    // Interned once in verbindung(); XCB_ATOM_NONE where the server gave no reply.
    xcb_atom_t clientList = 0, netWmName = 0, utf8 = 0, changeState = 0, protocols = 0, deleteWindow = 0,
               netCloseWindow = 0;

    ~Verbindung() {
        // Also runs for a connection that failed in verbindung(), which releases it.
        if (c) xcb_disconnect(c);
    }

    xcb_atom_t atom(const char* name) const {
        Antwort<xcb_intern_atom_reply_t> a(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The whole value of a property; nothing when the window or the property does not exist.
    std::optional<std::vector<char>> eigenschaft(xcb_window_t fenster, xcb_atom_t name, xcb_atom_t typ) const {
        xcb_generic_error_t* fehler = nullptr;
        Antwort<xcb_get_property_reply_t> a(
            xcb_get_property_reply(c, xcb_get_property(c, 0, fenster, name, typ, 0, 1u << 24), &fehler));
        std::free(fehler);
        // A type of None means the property is not set.
        if (!a || a->type == XCB_ATOM_NONE) return std::nullopt;
        const char* daten = static_cast<const char*>(xcb_get_property_value(a.wert));
        const int laenge = xcb_get_property_value_length(a.wert);
        return std::vector<char>(daten, daten + laenge);
    }

    std::vector<xcb_window_t> fenster() const {
        std::vector<xcb_window_t> liste;
        if (auto werte = eigenschaft(wurzel, clientList, XCB_ATOM_WINDOW)) {
            // _NET_CLIENT_LIST is an array of window ids, so the byte count divided by the id size
            // gives the number of windows.
            liste.resize(werte->size() / sizeof(xcb_window_t));
            std::memcpy(liste.data(), werte->data(), liste.size() * sizeof(xcb_window_t));
            return liste;
        }
        Antwort<xcb_query_tree_reply_t> baum(xcb_query_tree_reply(c, xcb_query_tree(c, wurzel), nullptr));
        if (!baum) return liste;
        const xcb_window_t* kinder = xcb_query_tree_children(baum.wert);
        liste.assign(kinder, kinder + xcb_query_tree_children_length(baum.wert));
        return liste;
    }

    std::optional<std::string> titel(xcb_window_t f) const {
        // The UTF-8 _NET_WM_NAME is preferred; WM_NAME of any type is the fallback.
        if (auto name = eigenschaft(f, netWmName, utf8)) return std::string(name->begin(), name->end());
        auto name = eigenschaft(f, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        if (!name) {
            // A window without a name still exists when its attributes can be read.
            Antwort<xcb_get_window_attributes_reply_t> attribute(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, f), nullptr));
            // Nothing only for a window that is gone; a window without a name has the title "".
            if (!attribute) return std::nullopt;
            return std::string();
        }
        // WM_NAME as STRING is Latin-1.
        std::string text;
        for (char z : *name) {
            auto b = static_cast<unsigned char>(z);
            // Latin-1 to UTF-8: byte 0xE9 becomes 0xC3 0xA9 (0xC0 | 0xE9 >> 6, 0x80 | 0xE9 &
            // 0x3F).
            if (b < 0x80) {
                text += z;
            } else {
                text += static_cast<char>(0xC0 | (b >> 6));
                text += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return text;
    }

    void nachricht(xcb_window_t ziel, xcb_window_t fenster, xcb_atom_t typ, std::uint32_t d0, std::uint32_t d1,
                   std::uint32_t maske) const {
        // A 32-bit client message carrying two data words; it is flushed at once because no reply
        // follows that would flush it.
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = fenster;
        e.type = typ;
        e.data.data32[0] = d0;
        e.data.data32[1] = d1;
        xcb_send_event(c, 0, ziel, maske, reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }
};

X11Fenster::X11Fenster(std::string anzeige) : anzeige_(std::move(anzeige)) {}
X11Fenster::~X11Fenster() = default;

X11Fenster::Verbindung* X11Fenster::verbindung() {
    // Only the first call tries to connect; after a failure verbindung_ stays null for good.
    if (versucht_) return verbindung_.get();
    versucht_ = true;
    int bildschirmNr = 0;
    auto v = std::make_unique<Verbindung>();
    // An empty display name lets xcb use $DISPLAY.
    v->c = xcb_connect(anzeige_.empty() ? nullptr : anzeige_.c_str(), &bildschirmNr);
    if (xcb_connection_has_error(v->c)) return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(v->c));
    // xcb_connect sets the screen number from the display name; its root window is the one
    // searched.
    for (int i = 0; i < bildschirmNr && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return nullptr;
    v->wurzel = it.data->root;
    v->clientList = v->atom("_NET_CLIENT_LIST");
    v->netWmName = v->atom("_NET_WM_NAME");
    v->utf8 = v->atom("UTF8_STRING");
    v->changeState = v->atom("WM_CHANGE_STATE");
    v->protocols = v->atom("WM_PROTOCOLS");
    v->deleteWindow = v->atom("WM_DELETE_WINDOW");
    v->netCloseWindow = v->atom("_NET_CLOSE_WINDOW");
    verbindung_ = std::move(v);
    return verbindung_.get();
}

std::optional<Fensterdienst::Handle> X11Fenster::findeFenster(std::string_view gesucht) {
    Verbindung* v = verbindung();
    if (!v) return std::nullopt;
    for (xcb_window_t f : v->fenster())
        if (v->titel(f) == std::optional<std::string>(std::string(gesucht))) return f;
    return std::nullopt;
}

std::optional<std::string> X11Fenster::titel(Handle fenster) {
    Verbindung* v = verbindung();
    if (!v) return std::nullopt;
    return v->titel(static_cast<xcb_window_t>(fenster));
}

void X11Fenster::minimiereFenster(Handle fenster) {
    Verbindung* v = verbindung();
    if (!v) return;
    // IconicState sent to the root with the substructure masks, so the window manager receives it.
    v->nachricht(v->wurzel, static_cast<xcb_window_t>(fenster), v->changeState, iconicState, 0,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

void X11Fenster::schliesseFenster(Handle fenster) {
    Verbindung* v = verbindung();
    if (!v) return;
    const auto f = static_cast<xcb_window_t>(fenster);
    bool nimmtLoeschen = false;
    // WM_PROTOCOLS lists the protocols the client takes part in; only WM_DELETE_WINDOW matters
    // here.
    if (auto liste = v->eigenschaft(f, v->protocols, XCB_ATOM_ATOM)) {
        std::vector<xcb_atom_t> atome(liste->size() / sizeof(xcb_atom_t));
        std::memcpy(atome.data(), liste->data(), atome.size() * sizeof(xcb_atom_t));
        for (xcb_atom_t a : atome) nimmtLoeschen = nimmtLoeschen || a == v->deleteWindow;
    }
    // A client that takes part gets WM_DELETE_WINDOW itself; otherwise the window manager is asked
    // with _NET_CLOSE_WINDOW, source indication 2.
    if (nimmtLoeschen)
        v->nachricht(f, f, v->protocols, v->deleteWindow, XCB_CURRENT_TIME, XCB_EVENT_MASK_NO_EVENT);
    else
        v->nachricht(v->wurzel, f, v->netCloseWindow, XCB_CURRENT_TIME, 2,
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

}  // namespace vemora::desktop
