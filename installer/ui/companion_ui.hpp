#pragma once
// Dialog templates and bitmaps of the companion library, on Qt.

#include <QImage>
#include <QWidget>

#include "installer/companion/companion_library.hpp"

namespace setup {

// The name of the dynamic property that carries a control's number in a dialog template.
inline constexpr const char* kControlIdProperty = "controlId";

// Creates dialog template `id` as a widget owned by `parent`; nullptr when the library has no
// such dialog. Throws CompanionFormatError when the template cannot be read.
QWidget* LoadCompanionDialog(const CompanionLibrary& library, std::uint32_t id, QWidget* parent);

// The control numbered `item` in `dialog` (the dialog itself for 0), or nullptr.
QWidget* FindDialogItem(QWidget* dialog, int item);

// The companion library's bitmaps by number.
namespace bitmap {
inline constexpr std::uint32_t kTitle = 1;       // the main window's title picture
inline constexpr std::uint32_t kLogo = 2;        // the main window's logo
inline constexpr std::uint32_t kBackground = 3;  // the main window's background picture
inline constexpr std::uint32_t kWelcome = 10;    // the welcome page's picture
// The component list's state strip (not chosen, chosen, partly chosen, then the same for
// exclusive members), its strip of component pictures in the maintenance and removal runs
// (also the removal page's stage picture), and that strip in an install run.
inline constexpr std::uint32_t kStateStrip = 101;
inline constexpr std::uint32_t kMaintenanceStrip = 102;
inline constexpr std::uint32_t kComponentStrip = 103;
inline constexpr std::uint32_t kDissolvePatterns = 104;  // the main window's four 8x8 dissolve patterns
}  // namespace bitmap

// Bitmap `id` of the library; a null image when it is absent or cannot be decoded.
QImage LoadCompanionBitmap(const CompanionLibrary& library, std::uint32_t id);

}  // namespace setup
