#pragma once
// Top-level windows of other programs, found by their title: the PDF reader's windows, which
// the selection program minimises after a hand-off and closes at its end. The default
// implementation finds nothing; desktop/x11_windows.hpp has the one for an X11 desktop, and
// tests script their own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemora {

class WindowService {
public:
    using Handle = std::uintptr_t;
    virtual ~WindowService() = default;
    // A top-level window whose title is exactly `title`.
    virtual std::optional<Handle> findWindow(std::string_view title) {
        (void)title;
        return std::nullopt;
    }
    // The window's title now (nothing when the window is gone).
    virtual std::optional<std::string> title(Handle window) {
        (void)window;
        return std::nullopt;
    }
    // Asks the window manager to show the window minimised.
    virtual void minimizeWindow(Handle window) { (void)window; }
    // Asks the window's program to close it, as its own close button would.
    virtual void closeWindow(Handle window) { (void)window; }
};

}  // namespace vemora
