// The main window's picture routines and the window itself on the demo companion libraries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/companion/component_resource.hpp"
#include "installer/ui/main_window.hpp"
#include "installer/ui/picture_effects.hpp"
#include "tests/installer/companion_fixture.hpp"
#include "tests/installer/ui/window_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Fixture for the window tests, so that testing::EnsureApplication has run before any
// SetupMainWindow is built.
class MainWindowTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test rather than once per test.
  static void SetUpTestSuite() { testing::EnsureApplication(); }
};

// Reads the whole demo file in binary mode so that its bytes arrive unchanged; a file that cannot
// be opened yields an empty string.
std::string DemoFile(const char* name) {
  std::ifstream in(fs::path(VEMORA_SOURCE_DIR) / "tests/installer/demo" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sums the set bits of every row byte, so an 8-row pattern counts at most 8 × 8 = 64.
int CountBits(const DissolvePattern& pattern) {
  int n = 0;
  for (std::uint8_t row : pattern) n += __builtin_popcount(row);
  return n;
}

// Maps each background code to its top and bottom colours. In the gradient rows the bottom
// channels are 64 where the top ones are 255. Codes 0 and the out-of-range 200 fall back to
// (0,128,128), with 0 alone fading to black.
TEST(PictureEffects, BackgroundColoursByCode) {
  const struct {
    int code;
    QColor top;
    QColor bottom;
  } cases[] = {
      {1, {0, 0, 255}, {0, 0, 64}},
      {6, {0, 0, 255}, {0, 0, 255}},
      {2, {0, 255, 0}, {0, 64, 0}},
      {3, {255, 0, 255}, {64, 0, 64}},
      {9, {255, 0, 0}, {255, 0, 0}},
      {5, {255, 255, 0}, {64, 64, 0}},
      {10, {255, 255, 0}, {255, 255, 0}},
      {0, {0, 128, 128}, {0, 0, 0}},
      {11, {0, 128, 128}, {0, 128, 128}},
      {200, {0, 128, 128}, {0, 128, 128}},
  };
  for (const auto& c : cases) {
    const BackgroundColours colours = BackgroundColoursFromCode(c.code);
    EXPECT_EQ(colours.top, c.top) << c.code;
    EXPECT_EQ(colours.bottom, c.bottom) << c.code;
  }
}

TEST(PictureEffects, GradientHas256BandsFromTopToBottomColour) {
  // At 512 rows the 256 bands are two rows each: rows 0 and 1 are band 0, and row 256 starts band
  // 128.
  QImage image(40, 512, QImage::Format_RGB32);
  QPainter painter(&image);
  PaintGradient(painter, image.rect(), QColor(0, 0, 255), QColor(0, 0, 64));
  // Painting is ended before any pixel is read back.
  painter.end();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(39, 1), QColor(0, 0, 255));
  // Band k is top + MulDiv(k, bottom − top, 255). Band 255 (row 511) is 255 − 191 = 64, the bottom
  // colour exactly.
  EXPECT_EQ(image.pixelColor(0, 2), QColor(0, 0, 254));    // band 1: 255 + MulDiv(1, -191, 255)
  EXPECT_EQ(image.pixelColor(0, 256), QColor(0, 0, 159));  // band 128
  EXPECT_EQ(image.pixelColor(0, 511), QColor(0, 0, 64));
  // MulDiv rounds half away from zero: 1 × −191 / 255 ≈ −0.75 gives −1, 128 × −191 / 255 ≈ −95.9
  // gives −96, and ±35 / 2 = ±17.5 gives ±18.
  EXPECT_EQ(MulDiv(1, -191, 255), -1);
  EXPECT_EQ(MulDiv(128, -191, 255), -96);
  EXPECT_EQ(MulDiv(5, 7, 2), 18);
  EXPECT_EQ(MulDiv(-5, 7, 2), -18);
}

// The source rect starts at the picture's top left and is the largest part with the client's
// aspect. For 1000×500 on 800×600, the full height gives a width of 500 × 800 / 600 ≈ 666.7, so
// 667. For 400×400, the full width gives a height of 400 × 600 / 800 = 300. For a 1×1000 client
// the width rounds to 0.
TEST(PictureEffects, BackgroundPictureIsCroppedToTheClientsAspect) {
  const struct {
    QSize picture;
    QSize client;
    QRect source;
  } cases[] = {
      {{400, 400}, {800, 600}, {0, 0, 400, 300}},
      {{800, 400}, {600, 600}, {0, 0, 400, 400}},
      {{1000, 500}, {800, 600}, {0, 0, 667, 500}},
      {{640, 480}, {800, 600}, {0, 0, 640, 480}},
      {{256, 256}, {1, 1000}, {0, 0, 0, 256}},
  };
  for (const auto& c : cases) EXPECT_EQ(BackgroundSourceRect(c.picture, c.client), c.source) << c.picture.width();
}

// Only code & 7 selects the place, so 0x81 and 9 act as 1. With a margin of 10 on 800×600, 2 puts
// x at 800 − 10 − 100 = 690, 3 centres at (350, 275), and 4 and 5 put y at 600 − 10 − 50 = 540.
// Codes 0, 6 and 7 give the top centre.
TEST(PictureEffects, ElementPlacementByTheLowThreeBits) {
  const QSize client(800, 600);
  const QSize size(100, 50);
  const struct {
    int code;
    QPoint at;
  } cases[] = {
      {1, {10, 10}},
      {0x81, {10, 10}},
      {2, {690, 10}},
      {3, {350, 275}},
      {0x83, {350, 275}},
      {4, {690, 540}},
      {5, {10, 540}},
      {0, {350, 10}},
      {6, {350, 10}},
      {7, {350, 10}},
      {9, {10, 10}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceElement(c.code, size, client), QRect(c.at, size)) << c.code;
}

// The top-left pixel's colour is the key. Only exact matches lose their alpha, so (255,0,254)
// stays opaque, and a null picture stays null.
TEST(PictureEffects, TopLeftColourBecomesTransparent) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 255));
  picture.setPixelColor(1, 0, QColor(10, 20, 30));
  picture.setPixelColor(2, 1, QColor(255, 0, 254));
  const QImage transparent = MakeTransparent(picture);
  EXPECT_EQ(transparent.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(transparent.pixelColor(2, 0).alpha(), 0);
  EXPECT_EQ(transparent.pixelColor(1, 0), QColor(10, 20, 30));
  EXPECT_EQ(transparent.pixelColor(2, 1), QColor(255, 0, 254));
  EXPECT_TRUE(MakeTransparent(QImage()).isNull());
}

TEST(PictureEffects, DissolvePatternsFromTheBitmapsLast128Bytes) {
  const std::string bitmap = DemoFile("dissolve.bmp");
  const auto patterns = ReadDissolvePatterns(bitmap);
  ASSERT_TRUE(patterns.has_value());
  // The demo's frames grow denser: 16, 32, 48 and all 64 bits.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(CountBits((*patterns)[k]), 16 * (k + 1)) << k;
  // Each frame's bits must be a subset of the next frame's: any bit set in frame k but not in
  // frame k+1 fails.
  for (int k = 0; k < 3; ++k)
    for (int row = 0; row < 8; ++row) EXPECT_EQ((*patterns)[k][row] & ~(*patterns)[k + 1][row], 0) << k;

  // Each copy breaks the bitmap differently: bit count 24 at byte 28, compression 1 at byte 30, a
  // pixel-data offset of 0xF0 at byte 10, a file one byte short, a 20-byte stub, and a signature
  // other than "BM". Each must be refused.
  std::string deep = bitmap;
  deep[28] = 24;
  std::string compressed = bitmap;
  compressed[30] = 1;
  std::string farOffset = bitmap;
  farOffset[10] = static_cast<char>(0xF0);
  for (const std::string& bad : {bitmap.substr(0, bitmap.size() - 1), bitmap.substr(0, 20), deep, compressed,
                                 farOffset, std::string("XX") + bitmap.substr(2)})
    EXPECT_FALSE(ReadDissolvePatterns(bad).has_value());
}

// The pattern tiles every 8 pixels from the given origin. With origin (3,0), pixel (0,3) is white
// because (0 + 3) % 8 == 3.
TEST(PictureEffects, DissolveFrameTakesTheImageWherePatternBitsAreSet) {
  QImage working(16, 8, QImage::Format_ARGB32);
  working.fill(Qt::black);
  QImage image(16, 8, QImage::Format_ARGB32);
  image.fill(Qt::white);
  DissolvePattern diagonal{};
  // Row r sets bit 0x80 >> r, so the most significant bit is column 0 and the set bits run down
  // the diagonal x == y.
  for (int row = 0; row < 8; ++row) diagonal[row] = static_cast<std::uint8_t>(0x80 >> row);
  const QImage frame = DissolveFrame(working, image, diagonal, QPoint(0, 0));
  const QImage shifted = DissolveFrame(working, image, diagonal, QPoint(3, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(frame.pixelColor(x, y) == QColor(Qt::white), x % 8 == y) << x << "," << y;
      EXPECT_EQ(shifted.pixelColor(x, y) == QColor(Qt::white), (x + 3) % 8 == y) << x << "," << y;
    }
}

// ---- the window ----

QRect BoundsOf(const QImage& image, const QColor& colour) {
  // Unites a 1×1 rect for every pixel whose rgb() equals the colour exactly. If no pixel matches,
  // the result is an empty QRect.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour.rgb()) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// The expected corner colours are those of code 1 in the colour table, on a window 512 rows tall
// so that every band is two rows.
TEST_F(MainWindowTest, TextTitleWithShadowAndGradientBackground) {
  SetupUiState state;
  state.CompanionLib = testing::MakeCompanion({{{kStringResource, 8}, "\x01"}, {{kStringResource, 9}, "Demo$"}});
  SetupMainWindow window(state);
  window.resize(400, 512);
  window.show();
  // The last character's code (36) is the font height; it is not drawn.
  EXPECT_EQ(window.TitleRect().topLeft(), QPoint(14, 14));
  EXPECT_GE(window.TitleRect().height(), 36);
  EXPECT_LE(window.TitleRect().height(), 48);

  const QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.pixelColor(399, 0), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(399, 511), QColor(0, 0, 64));
  const QRect white = BoundsOf(shot, Qt::white);
  const QRect shadow = BoundsOf(shot, window.palette().color(QPalette::Shadow));
  ASSERT_FALSE(white.isEmpty());
  ASSERT_FALSE(shadow.isEmpty());
  // The shadow is the white text moved 4 pixels right and down.
  EXPECT_EQ(shadow.bottomRight(), white.bottomRight() + QPoint(4, 4));
  EXPECT_GE(white.left(), 10);
  EXPECT_GE(white.top(), 10);
  // The white text ends before the shadow offset, allowing 2 pixels of slack.
  EXPECT_LE(white.right(), window.TitleRect().right() - 4 + 2);
}

// The logo is 96×64. In the plain library it sits top right at x = 800 − 10 − 96 = 694, and each
// dissolved picture adds four frames, hence 8.
TEST_F(MainWindowTest, PlacementAndStartDissolveOfTheDemoLibraries) {
  const struct {
    const char* library;
    QPoint logo;
    bool logoPending;
    QPoint title;
    bool titlePending;
    int frames;
  } cases[] = {
      // "\x81\x03": logo top left, dissolved; text title centred at once.
      {"demo-setup.DLL", {10, 10}, true, {-1, -1}, false, 4},
      // "\x82\x81": logo top right and title picture top left, both dissolved.
      {"demo-plain.DLL", {800 - 10 - 96, 10}, true, {10, 10}, true, 8},
  };
  for (const auto& c : cases) {
    SetupUiState state;
    state.CompanionLib = CompanionLibrary::LoadAsData(fs::path(VEMORA_BIN_DIR) / c.library);
    SetupMainWindow window(state);
    window.resize(800, 600);
    window.show();
    EXPECT_EQ(window.LogoRect(), QRect(c.logo, QSize(96, 64))) << c.library;
    // The expected centred title uses the same arithmetic as placement code 3.
    const QPoint centredTitle((800 - window.TitleRect().width()) / 2, (600 - window.TitleRect().height()) / 2);
    EXPECT_EQ(window.TitleRect().topLeft(), c.title.x() >= 0 ? c.title : centredTitle) << c.library;
    EXPECT_EQ(window.LogoDissolvePending(), c.logoPending);
    EXPECT_EQ(window.TitleDissolvePending(), c.titlePending);

    // The pending logo is not drawn before the tick; each dissolve frame shows more of it.
    const QPoint logoCentre = window.LogoRect().topLeft() + QPoint(48, 32);
    const QPoint logoCorner = window.LogoRect().topLeft();
    const QColor before = window.grab().toImage().pixelColor(logoCentre);
    std::vector<int> shownLogoPixels;
    // Replaces the pause between frames. Each call must ask for 80 ms and records how many logo
    // pixels show at that moment, so the count of calls is the count of frames.
    window.SetFrameWait([&](int ms) {
      EXPECT_EQ(ms, 80);
      const QImage frame = window.grab(window.LogoRect()).toImage();
      int shown = 0;  // pixels of the logo's disc (red 255, blue 40)
      for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) shown += qRed(frame.pixel(x, y)) == 255 && qBlue(frame.pixel(x, y)) == 40;
      shownLogoPixels.push_back(shown);
    });
    int pagesStarted = 0;
    // The first page must be started exactly once, after all dissolves, and with the window as
    // owner.
    state.Pages.NextDlg = [&](SetupUiState&, QWidget* owner) {
      EXPECT_EQ(owner, &window);
      ++pagesStarted;
    };
    window.FirstTick();
    ASSERT_EQ(static_cast<int>(shownLogoPixels.size()), c.frames) << c.library;
    // The logo's frames are the last four: each shows more of it, the fourth all of it.
    const auto logoFrames = std::vector<int>(shownLogoPixels.end() - 4, shownLogoPixels.end());
    EXPECT_GT(logoFrames[0], 0);
    for (int k = 1; k < 4; ++k) EXPECT_GT(logoFrames[k], logoFrames[k - 1]) << c.library << " frame " << k;
    EXPECT_FALSE(window.LogoDissolvePending());
    EXPECT_FALSE(window.TitleDissolvePending());
    EXPECT_EQ(pagesStarted, 1);
    const QImage after = window.grab().toImage();
    EXPECT_NE(after.pixelColor(logoCentre), before) << c.library;
    // The key colour (255,0,255) at the logo's corner would mean the transparency was lost.
    EXPECT_NE(after.pixelColor(logoCorner), QColor(255, 0, 255)) << "transparent corner shown";
  }
}

// Bit 0 keeps the window on top and bit 1 adds a maximise box. When both are set (3), the window
// is no longer on top. A minimise box and the title "Setup" are always present.
TEST_F(MainWindowTest, WindowOptionsGiveTheFrame) {
  const struct {
    std::uint16_t options;
    bool maximiseBox;
    bool onTop;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, false}};
  for (const auto& c : cases) {
    SetupUiState state;
    state.CompanionLib = testing::MakeCompanion({});
    state.WindowOptions = c.options;
    SetupMainWindow window(state);
    EXPECT_EQ(window.windowTitle(), "Setup");
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maximiseBox) << c.options;
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop) << c.options;
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  }
}

// At page −2 the previous-installation check runs with the window as PageDialog: a false answer
// starts no page and ends the run at its start. Pages 12 and 13 skip the check and start at once.
// PageDialog is null again afterwards in every case.
TEST_F(MainWindowTest, FirstTickAsksForAPreviousInstallationExceptInFinishAndMaintenance) {
  const struct {
    int pageNo;
    bool answer;
    int asked;
    int started;
  } cases[] = {{-2, true, 1, 1}, {-2, false, 1, 0}, {12, false, 0, 1}, {13, false, 0, 1}};
  for (const auto& c : cases) {
    SetupUiState state;
    state.CompanionLib = testing::MakeCompanion({});
    state.PageNo = c.pageNo;
    SetupMainWindow window(state);
    int asked = 0;
    int started = 0;
    state.Stages.CheckPreviousInstall = [&](SetupState&) {
      EXPECT_EQ(state.PageDialog, &window);
      ++asked;
      return c.answer;
    };
    state.Pages.NextDlg = [&](SetupUiState&, QWidget*) { ++started; };
    window.FirstTick();
    EXPECT_EQ(asked, c.asked) << c.pageNo;
    EXPECT_EQ(started, c.started) << c.pageNo;
    EXPECT_EQ(window.EndedAtStart(), c.started == 0);
    EXPECT_EQ(state.PageDialog, nullptr);
  }
}

}  // namespace
}  // namespace setup
