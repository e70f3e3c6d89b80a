/*
 * Stateless picture helpers: rounded integer scaling, background colour pairs from a numeric code,
 * banded vertical gradients, cropping a picture to the client's shape, placing an element by a
 * position code, colour-key transparency, and a dissolve driven by 8x8 one-bit patterns read from
 * a bitmap file. Callers pass images, a painter and sizes in and get new values back.
 */
#include "installer/ui/picture_effects.hpp"

#include <cmath>
#include <cstdlib>

namespace setup {

// Computes a * b / c in 64 bits, rounded half away from zero; c of 0 yields -1. Example: MulDiv(3,
// 5, 2) = (15 + 1) / 2 = 8, and MulDiv(-3, 5, 2) = -8.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Codes 1 to 5 fade to a dark version with each channel masked by 64 (255 becomes 64); 6 to 10
// give the same colour flat. Other codes give 0,128,128: above 10 flat, otherwise fading to black,
// since 128 & 64 is 0.
BackgroundColours BackgroundColoursFromCode(int code) {
  QColor colour;
  switch (code) {
    case 1:
    case 6: colour = QColor(0, 0, 255); break;
    case 2:
    case 7: colour = QColor(0, 255, 0); break;
    case 3:
    case 8: colour = QColor(255, 0, 255); break;
    case 4:
    case 9: colour = QColor(255, 0, 0); break;
    case 5:
    case 10: colour = QColor(255, 255, 0); break;
    default: colour = QColor(0, 128, 128); break;
  }
  if (code > 5) return {colour, colour};
  return {colour, QColor(colour.red() & 64, colour.green() & 64, colour.blue() & 64)};
}

// Band k covers rows MulDiv(k, height, 256) to MulDiv(k + 1, height, 256) and takes top + k *
// (bottom - top) / 255, so band 0 is exactly top and band 255 exactly bottom. In areas under 256
// rows, empty bands are skipped and their colours drop out.
void PaintGradient(QPainter& painter, const QRect& area, const QColor& top, const QColor& bottom) {
  if (top == bottom) {
    painter.fillRect(area, top);
    return;
  }
  const int height = area.height();
  for (int k = 0; k < 256; ++k) {
    const int from = MulDiv(k, height, 256);
    const int to = MulDiv(k + 1, height, 256);
    if (to <= from) continue;
    const QColor band(top.red() + MulDiv(k, bottom.red() - top.red(), 255),
                      top.green() + MulDiv(k, bottom.green() - top.green(), 255),
                      top.blue() + MulDiv(k, bottom.blue() - top.blue(), 255));
    painter.fillRect(QRect(area.left(), area.top() + from, area.width(), to - from), band);
  }
}

// The largest top-left part of the picture with the client's aspect ratio: a wider picture keeps
// its height, any other keeps its width. Example: 800x400 in a 400x400 client gives 400x400; an
// empty size returns the whole picture.
QRect BackgroundSourceRect(QSize picture, QSize client) {
  if (picture.isEmpty() || client.isEmpty()) return QRect(QPoint(0, 0), picture);
  const float ratio = static_cast<float>(client.width()) / static_cast<float>(client.height());
  const float pictureRatio = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
  if (pictureRatio > ratio)
    return QRect(0, 0, static_cast<int>(std::lround(static_cast<float>(picture.height()) * ratio)), picture.height());
  return QRect(0, 0, picture.width(), static_cast<int>(std::lround(static_cast<float>(picture.width()) / ratio)));
}

// Only code's low three bits count: 1 top left, 2 top right, 3 centre, 4 bottom right, 5 bottom
// left, 0, 6 and 7 top centre, each 10 pixels from the edges it touches.
QRect PlaceElement(int code, QSize size, QSize client) {
  constexpr int kMargin = 10;
  const int w = size.width();
  const int h = size.height();
  QPoint at;
  switch (code & 7) {
    case 1: at = {kMargin, kMargin}; break;
    case 2: at = {client.width() - kMargin - w, kMargin}; break;
    case 3: at = {(client.width() - w) / 2, (client.height() - h) / 2}; break;
    case 4: at = {client.width() - kMargin - w, client.height() - kMargin - h}; break;
    case 5: at = {kMargin, client.height() - kMargin - h}; break;
    default: at = {(client.width() - w) / 2, kMargin}; break;
  }
  return QRect(at, size);
}

// Pixel (0, 0)'s colour, alpha ignored, is the key; every pixel of that colour becomes fully
// transparent.
QImage MakeTransparent(const QImage& picture) {
  if (picture.isNull()) return {};
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, 0) | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
  }
  return image;
}

// Needs an uncompressed 1-bit bitmap with at least 128 pixel bytes: four 32-byte blocks of 8 rows
// of 4 bytes, each row's first byte holding one pattern row. A file that is short, lacks BM, has
// another depth, is compressed or has a bad pixel offset yields nothing.
std::optional<DissolvePatterns> ReadDissolvePatterns(std::string_view file) {
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Little-endian; every offset read lies inside the checked headers.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[at + i]);
    return v;
  };
  constexpr std::size_t kHeaders = 14 + 40;
  constexpr std::size_t kPixelBytes = 128;
  if (file.size() < kHeaders || file.substr(0, 2) != "BM") return std::nullopt;
  const std::uint32_t offset = u32(10);
  const auto bitsPerPixel = static_cast<unsigned char>(file[28]) | static_cast<unsigned char>(file[29]) << 8;
  if (bitsPerPixel != 1 || u32(30) != 0) return std::nullopt;
  if (offset < kHeaders || offset > file.size() || file.size() - offset < kPixelBytes) return std::nullopt;
  const std::string_view pixels = file.substr(offset, kPixelBytes);

  DissolvePatterns patterns{};
  for (int k = 1; k <= 4; ++k) {
    // Pattern k starts at byte 128 - 32k, so pattern 1 is the last block and pattern 4 the first.
    const std::size_t start = kPixelBytes - 32 * static_cast<std::size_t>(k);
    // Rows are stored bottom-up: the pattern's top row is the block's last row.
    for (int row = 0; row < 8; ++row)
      patterns[k - 1][row] = static_cast<std::uint8_t>(pixels[start + 4 * static_cast<std::size_t>(7 - row)]);
  }
  return patterns;
}

// Copies image pixels over working where the pattern bit is set, bit 0x80 being column 0; origin
// aligns the pattern with the frame's place, and the double modulo keeps negative coordinates in 0
// to 7 (x -3 gives column 5). Only the overlap of both images changes.
QImage DissolveFrame(const QImage& working, const QImage& image, const DissolvePattern& pattern, QPoint origin) {
  QImage frame = working.convertToFormat(QImage::Format_ARGB32);
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  const int height = std::min(frame.height(), source.height());
  const int width = std::min(frame.width(), source.width());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t bits = pattern[static_cast<std::size_t>(((origin.y() + y) % 8 + 8) % 8)];
    auto* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const int column = ((origin.x() + x) % 8 + 8) % 8;
      if (bits & (0x80 >> column)) out[x] = in[x];
    }
  }
  return frame;
}

}  // namespace setup
