// Other programs' windows on an X server of its own (Xvfb): found by title, asked to
// minimise and to close, as a window manager and the windows' program receive it.
#include "platform/desktop/x11_windows.hpp"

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

#include "tests/support/eigener_xserver.hpp"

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
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    void TearDown() override {
        if (c) xcb_disconnect(c);
    }
    xcb_atom_t atom(const char* name) {
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t result = a->atom;
        std::free(a);
        return result;
    }
    xcb_window_t window() {
        xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }
    void property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type, int format, const void* data, std::size_t count) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, type, static_cast<std::uint8_t>(format),
                            static_cast<std::uint32_t>(count), data);
        sync();
    }
    // A round trip: the server has handled every request of this connection before another
    // connection (the one under test) asks it anything.
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    // The next client message this connection receives (nothing within ten seconds).
    std::optional<xcb_client_message_event_t> message() {
        for (int i = 0; i < 200; ++i) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const bool hit = (e->response_type & 0x7F) == XCB_CLIENT_MESSAGE;
                xcb_client_message_event_t m{};
                if (hit) std::memcpy(&m, e, sizeof m);
                std::free(e);
                if (hit) return m;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    static EigenerServer server;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
};

EigenerServer X11::server;

TEST_F(X11, FindsByTitleThenAsksTheWindowManagerAndTheProgram) {
    const std::string title1 = "Acrobat Reader - [Vemora]", title2 = "Adobe Acrobat - [Vemora]";
    const xcb_window_t reader = window(), old = window(), other = window();
    property(reader, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, title1.data(), title1.size());
    const xcb_atom_t deleteAtom = atom("WM_DELETE_WINDOW");
    property(reader, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, &deleteAtom, 1);
    property(old, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title2.data(), title2.size());
    const std::string latin1 =
        "Gr\xF6\xDF"
        "e";  // "Größe" in Latin-1
    property(other, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, latin1.data(), latin1.size());
    // this connection is the window manager
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    sync();

    X11Windows service(server.name);
    EXPECT_EQ(service.findWindow(title1), std::optional<WindowService::Handle>(reader));
    EXPECT_EQ(service.findWindow(title2), std::optional<WindowService::Handle>(old));
    EXPECT_FALSE(service.findWindow("Acrobat Reader"));
    EXPECT_EQ(service.title(other), "Größe");

    service.minimizeWindow(reader);
    auto m = message();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, atom("WM_CHANGE_STATE"));
    EXPECT_EQ(m->window, reader);
    EXPECT_EQ(m->data.data32[0], 3u);  // iconic

    // a window that takes WM_DELETE_WINDOW gets it itself; another is closed by the window manager
    service.closeWindow(reader);
    m = message();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->window, reader);
    EXPECT_EQ(m->type, atom("WM_PROTOCOLS"));
    EXPECT_EQ(m->data.data32[0], deleteAtom);
    service.closeWindow(old);
    m = message();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, atom("_NET_CLOSE_WINDOW"));
    EXPECT_EQ(m->window, old);

    // with a client list only its windows count; a window that is gone has no title
    property(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, &old, 1);
    EXPECT_FALSE(service.findWindow(title1));
    EXPECT_EQ(service.findWindow(title2), std::optional<WindowService::Handle>(old));
    xcb_destroy_window(c, old);
    sync();
    EXPECT_FALSE(service.title(old));
}

TEST(X11WithoutServer, FindsNothing) {
    X11Windows service(":vemora-no-server");
    EXPECT_FALSE(service.findWindow("Acrobat Reader - [Vemora]"));
    EXPECT_FALSE(service.title(1));
    service.minimizeWindow(1);
    service.closeWindow(1);
}

}  // namespace
}  // namespace vemora::desktop
