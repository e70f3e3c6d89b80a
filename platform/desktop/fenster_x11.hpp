#pragma once
// The windows of an X11 desktop (or of XWayland), reached through the X server with xcb.
//
// Top-level windows are those of the window manager's client list (_NET_CLIENT_LIST), or the
// root window's children where no such list is kept. A title is _NET_WM_NAME, else WM_NAME.
// Minimising is the ICCCM request to the window manager (WM_CHANGE_STATE, iconic); closing
// sends WM_DELETE_WINDOW to a window that takes it, else asks the window manager
// (_NET_CLOSE_WINDOW). Without a display nothing is ever found.
#include <memory>

#include "platform/desktop/fenster.hpp"

namespace vemora::desktop {

class X11Fenster : public Fensterdienst {
public:
    // Connects to the display named by DISPLAY (an empty name: that variable) at the first use.
    explicit X11Fenster(std::string anzeige = {});
    ~X11Fenster() override;
    X11Fenster(const X11Fenster&) = delete;
    X11Fenster& operator=(const X11Fenster&) = delete;

    std::optional<Handle> findeFenster(std::string_view titel) override;
    std::optional<std::string> titel(Handle fenster) override;
    void minimiereFenster(Handle fenster) override;
    void schliesseFenster(Handle fenster) override;

private:
    struct Verbindung;
    Verbindung* verbindung();
    std::string anzeige_;
    std::unique_ptr<Verbindung> verbindung_;
    bool versucht_ = false;
};

}  // namespace vemora::desktop
