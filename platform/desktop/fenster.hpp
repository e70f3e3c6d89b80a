#pragma once
// Top-level windows of other programs, found by their title: the PDF reader's windows, which
// the selection program minimises after a hand-off and closes at its end. The default
// implementation finds nothing; desktop/fenster_x11.hpp has the one for an X11 desktop, and
// tests script their own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemora {

class Fensterdienst {
public:
    using Handle = std::uintptr_t;
    virtual ~Fensterdienst() = default;
    // A top-level window whose title is exactly `titel`.
    virtual std::optional<Handle> findeFenster(std::string_view titel) { (void)titel; return std::nullopt; }
    // The window's title now (nothing when the window is gone).
    virtual std::optional<std::string> titel(Handle fenster) { (void)fenster; return std::nullopt; }
    // Asks the window manager to show the window minimised.
    virtual void minimiereFenster(Handle fenster) { (void)fenster; }
    // Asks the window's program to close it, as its own close button would.
    virtual void schliesseFenster(Handle fenster) { (void)fenster; }
};

}  // namespace vemora
