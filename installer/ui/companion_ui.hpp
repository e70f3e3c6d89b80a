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

// Bitmap `id` of the library; a null image when it is absent or cannot be decoded.
QImage LoadCompanionBitmap(const CompanionLibrary& library, std::uint32_t id);

}  // namespace setup
