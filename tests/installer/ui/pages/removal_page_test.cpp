/*
 * Builds a companion library holding dialog 215 and a small bitmap, then runs the removal twice:
 * once with nothing left behind and once with a remembered folder that still holds a file. During
 * each run a timer waits until the page's item 1 is enabled, records what the page shows at that
 * moment, and then clicks it. The test then compares those records with what each case expects:
 * which final text is shown, the stage pictures, a full progress bar and the title. It also checks
 * that the install key written before the run is gone afterwards.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <map>

#include "installer/engine/removal/removal.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/pages/engine_pages.hpp"
#include "installer/ui/pages/page.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/pages/removal_page.hpp"
#include "tests/installer/engine/registration/entries_fixture.hpp"
#include "tests/installer/ui/window_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
using platform::RootKey;

// Written before each run so the final check can prove the removal deleted this key.
constexpr const char* kInstallKey = "Software\\Example Works\\Demo\\1.0\\.INSTALL";

// A removal run on the page machine's removal page.
class RemovalPageTest : public testing::BasicEntriesSandbox<SetupUiState> {
 protected:
  // Runs once for the whole suite, so the application exists before any page widget is built.
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  // Creates the parent folders first, so one call can place a file anywhere in a tree that does
  // not exist yet.
  void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    WriteFile(path, "data");
  }
  // Replaces the stage with a fixed answer; levels is captured by value because the lambda
  // outlives this call.
  void UseRecord(int levels) {
    state.Stages.ReadInstallRecord = [levels](SetupState&, int) { return levels; };
  }
};

// The removal page: a progress bar, the four stage pictures and the two final texts.
std::string RemovalPage() {
  // The title keeps %1 for the page to fill in; the poll below expects it to read "Removing Demo".
  std::string ui = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Page215</class>
 <widget class="QDialog" name="Page215">
  <property name="windowTitle"><string>Removing %1</string></property>
  <layout class="QVBoxLayout" name="layout">)";
  // Each item's name suffix and its controlId property use the same number, e.g. id 1500 gives
  // name "i1500" and controlId 1500, so FindDialogItem can find it by number.
  auto add = [&](const char* cls, int id, const char* extra) {
    ui += std::string("<item><widget class=\"") + cls + "\" name=\"i" + std::to_string(id) +
          "\"><property name=\"controlId\" stdset=\"0\"><number>" + std::to_string(id) + "</number></property>" +
          extra + "</widget></item>";
  };
  add("QProgressBar", 1500, "");
  for (int id : {kRemovalStageFiles, kRemovalStageFolders, kRemovalStageShortcuts, kRemovalStageEnd})
    add("QLabel", id, "");
  // Both final texts start hidden, so their visibility after the run shows which one the page
  // chose.
  add("QLabel", item::kAllRemovedText, "<property name=\"visible\"><bool>false</bool></property>");
  add("QLabel", item::kSomethingStayedText, "<property name=\"visible\"><bool>false</bool></property>");
  add("QPushButton", 1, "");
  return ui + "</layout></widget></ui>";
}

TEST_F(RemovalPageTest, RemovalPageEndsWithItsFinalTextAndWaitsForTheUser) {
  // A 4x4 picture is encoded as BMP in memory and served as the strip bitmap, so the stage labels
  // can end up with non-null pixmaps.
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  picture.save(&buffer, "BMP");
  for (const bool leftBehind : {false, true}) {
    SCOPED_TRACE(leftBehind);
    UseCompanion({{{kDialogResource, 215}, RemovalPage()},
                  {{kBitmapResource, bitmap::kMaintenanceStrip}, std::string(bmp.constData(), static_cast<std::size_t>(bmp.size()))}});
    // The state is shared by both passes, so each pass starts with no remembered folders.
    state.DirsToRemove.clear();
    // A file left inside a remembered folder is the case where the page should show the second
    // final text.
    if (leftBehind) {
      Touch(root / "stays" / "file");
      RememberDirectory(state, (root / "stays").string());
    }
    state.Registry.setValue(RootKey::CurrentUser, kInstallKey, "TYPE", platform::stringValue("REGISTRY"));
    UseRecord(0);
    InstallPageStages(state);
    ShowEngineOnPages(state);
    std::map<int, bool> seen;
    QTimer poll;
    // Records nothing until item 1 exists and is enabled; the click at the end is what this test's
    // run waits for before it returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* page = state.PageDialog;
      auto* ok = page ? qobject_cast<QPushButton*>(FindDialogItem(page, 1)) : nullptr;
      if (ok == nullptr || !ok->isEnabled()) return;
      for (int id : {item::kAllRemovedText, item::kSomethingStayedText}) seen[id] = FindDialogItem(page, id)->isVisible();
      for (int id : {kRemovalStageShortcuts, kRemovalStageEnd}) seen[id] = !qobject_cast<QLabel*>(FindDialogItem(page, id))->pixmap().isNull();
      seen[1500] = qobject_cast<QProgressBar*>(FindDialogItem(page, 1500))->value() == 100;
      seen[0] = page->windowTitle() == "Removing Demo";
      ok->click();
    });
    poll.start(20);
    // The timer fires inside this call's event processing, because the call does not return until
    // item 1 is clicked.
    RunRemovalWithProgress(state, 1);
    // Key 0 stands for the title check and 1500 for the progress bar reaching 100.
    EXPECT_EQ(seen, (std::map<int, bool>{{0, true},
                                         {item::kAllRemovedText, !leftBehind},
                                         {item::kSomethingStayedText, leftBehind},
                                         {kRemovalStageShortcuts, true},
                                         {kRemovalStageEnd, true},
                                         {1500, true}}));
    EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
  }
}

}  // namespace
}  // namespace setup
