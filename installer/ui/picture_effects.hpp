#pragma once
// The main window's picture routines: background colours and gradient, the cropped
// background picture, element placement, transparent pictures and the dissolve.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace setup {

// Rounded a * b / c, as the system's MulDiv computes it (halves away from zero).
int MulDiv(int a, int b, int c);

struct BackgroundColours {
  QColor top;
  QColor bottom;  // equal to top: one solid colour
};
// The colours for the background code (the first character's code of the colour setting).
BackgroundColours BackgroundColoursFromCode(int code);

// Fills `area` with 256 horizontal bands from `top` to `bottom` (one colour when equal).
void PaintGradient(QPainter& painter, const QRect& area, const QColor& top, const QColor& bottom);

// The part of a picture of size `picture` that is stretched over a client area of size
// `client`: cropped from the top-left corner to the client's aspect ratio.
QRect BackgroundSourceRect(QSize picture, QSize client);

// The rectangle of an element of `size` placed in `client` by the low three bits of `code`:
// 1 top left, 2 top right, 3 centre, 4 bottom right, 5 bottom left, else top centre;
// 10 pixels from the edges.
QRect PlaceElement(int code, QSize size, QSize client);

// The picture with every pixel of its top-left pixel's colour made transparent.
QImage MakeTransparent(const QImage& picture);

// One 8x8 one-bit pattern; bit set = take the new image there.
using DissolvePattern = std::array<std::uint8_t, 8>;
using DissolvePatterns = std::array<DissolvePattern, 4>;  // frames 1..4

// The four patterns from the dissolve bitmap's 128 bytes of pixel data (an uncompressed
// one-bit bitmap file, rows stored bottom-up, four bytes per row): frame k uses the 32 bytes
// ending 32 * (k - 1) bytes before the end. Nothing when the file is not such a bitmap.
std::optional<DissolvePatterns> ReadDissolvePatterns(std::string_view bitmapFile);

// One dissolve frame: `working` with `image` taken wherever the pattern (tiled from the
// window origin; `origin` is the images' top-left corner in the window) has its bit set.
QImage DissolveFrame(const QImage& working, const QImage& image, const DissolvePattern& pattern, QPoint origin);

}  // namespace setup
