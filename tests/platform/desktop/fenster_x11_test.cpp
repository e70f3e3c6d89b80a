// Other programs' windows on an X server of its own (Xvfb): found by title, asked to
// minimise and to close, as a window manager and the windows' program receive it.
#include "platform/desktop/fenster_x11.hpp"
#include "tests/support/eigener_xserver.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace vemora::desktop {
namespace {

using vemora::test::EigenerServer;

class X11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.name.empty()) GTEST_SKIP() << "no Xvfb";
        c = xcb_connect(server.name.c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c));
        wurzel = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    void TearDown() override {
        if (c) xcb_disconnect(c);
    }
    xcb_atom_t atom(const char* name) {
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t ergebnis = a->atom;
        std::free(a);
        return ergebnis;
    }
    xcb_window_t fenster() {
        xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, wurzel, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }
    void eigenschaft(xcb_window_t w, xcb_atom_t name, xcb_atom_t typ, int format, const void* daten, std::size_t anzahl) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, typ, static_cast<std::uint8_t>(format),
                            static_cast<std::uint32_t>(anzahl), daten);
        synchron();
    }
    // A round trip: the server has handled every request of this connection before another
    // connection (the one under test) asks it anything.
    void synchron() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    // The next client message this connection receives (nothing within ten seconds).
    std::optional<xcb_client_message_event_t> nachricht() {
        for (int i = 0; i < 200; ++i) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const bool treffer = (e->response_type & 0x7F) == XCB_CLIENT_MESSAGE;
                xcb_client_message_event_t m{};
                if (treffer) std::memcpy(&m, e, sizeof m);
                std::free(e);
                if (treffer) return m;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    static EigenerServer server;
    xcb_connection_t* c = nullptr;
    xcb_window_t wurzel = 0;
};

EigenerServer X11::server;

TEST_F(X11, FindsByTitleThenAsksTheWindowManagerAndTheProgram) {
    const std::string titel1 = "Acrobat Reader - [Vemora]", titel2 = "Adobe Acrobat - [Vemora]";
    const xcb_window_t leser = fenster(), alt = fenster(), anderes = fenster();
    eigenschaft(leser, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, titel1.data(), titel1.size());
    const xcb_atom_t loeschen = atom("WM_DELETE_WINDOW");
    eigenschaft(leser, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, &loeschen, 1);
    eigenschaft(alt, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, titel2.data(), titel2.size());
    const std::string latin1 = "Gr\xF6\xDF" "e";  // "Größe" in Latin-1
    eigenschaft(anderes, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, latin1.data(), latin1.size());
    // this connection is the window manager
    const std::uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(c, wurzel, XCB_CW_EVENT_MASK, &maske);
    synchron();

    X11Fenster dienst(server.name);
    EXPECT_EQ(dienst.findeFenster(titel1), std::optional<Fensterdienst::Handle>(leser));
    EXPECT_EQ(dienst.findeFenster(titel2), std::optional<Fensterdienst::Handle>(alt));
    EXPECT_FALSE(dienst.findeFenster("Acrobat Reader"));
    EXPECT_EQ(dienst.titel(anderes), "Größe");

    dienst.minimiereFenster(leser);
    auto m = nachricht();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, atom("WM_CHANGE_STATE"));
    EXPECT_EQ(m->window, leser);
    EXPECT_EQ(m->data.data32[0], 3u);  // iconic

    // a window that takes WM_DELETE_WINDOW gets it itself; another is closed by the window manager
    dienst.schliesseFenster(leser);
    m = nachricht();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->window, leser);
    EXPECT_EQ(m->type, atom("WM_PROTOCOLS"));
    EXPECT_EQ(m->data.data32[0], loeschen);
    dienst.schliesseFenster(alt);
    m = nachricht();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, atom("_NET_CLOSE_WINDOW"));
    EXPECT_EQ(m->window, alt);

    // with a client list only its windows count; a window that is gone has no title
    eigenschaft(wurzel, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, &alt, 1);
    EXPECT_FALSE(dienst.findeFenster(titel1));
    EXPECT_EQ(dienst.findeFenster(titel2), std::optional<Fensterdienst::Handle>(alt));
    xcb_destroy_window(c, alt);
    synchron();
    EXPECT_FALSE(dienst.titel(alt));
}

TEST(X11OhneServer, FindsNothing) {
    X11Fenster dienst(":vemora-kein-server");
    EXPECT_FALSE(dienst.findeFenster("Acrobat Reader - [Vemora]"));
    EXPECT_FALSE(dienst.titel(1));
    dienst.minimiereFenster(1);
    dienst.schliesseFenster(1);
}

}  // namespace
}  // namespace vemora::desktop
