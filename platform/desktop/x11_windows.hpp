#pragma once
// The windows of an X11 desktop (or of XWayland), reached through the X server with xcb.
//
// Top-level windows are those of the window manager's client list (_NET_CLIENT_LIST), or the
// root window's children where no such list is kept. A title is _NET_WM_NAME, else WM_NAME.
// Minimising is the ICCCM request to the window manager (WM_CHANGE_STATE, iconic); closing
// sends WM_DELETE_WINDOW to a window that takes it, else asks the window manager
// (_NET_CLOSE_WINDOW). Without a display nothing is ever found.
#include <memory>

#include "platform/desktop/windows.hpp"

namespace vemora::desktop {

class X11Windows : public WindowService {
public:
    // Connects to the display named by DISPLAY (an empty name: that variable) at the first use.
    explicit X11Windows(std::string display = {});
    ~X11Windows() override;
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    std::optional<Handle> findWindow(std::string_view title) override;
    std::optional<std::string> title(Handle window) override;
    void minimizeWindow(Handle window) override;
    void closeWindow(Handle window) override;

private:
    struct Connection;
    Connection* connection();
    std::string display_;
    std::unique_ptr<Connection> connection_;
    bool tried_ = false;
};

}  // namespace vemora::desktop
