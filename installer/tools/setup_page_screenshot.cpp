// setup-page-screenshot: shows wizard pages of a companion library over the installer's main
// window, as an installation shows them, and writes each to a PNG file.
//   setup-page-screenshot <companion library> <output folder> [page number...]
// Without page numbers the setup-type page (6) and the component page (7) are written, as
// page-6.png and page-7.png. Everything runs in a sandbox folder under the temporary folder.
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "installer/engine/components/component_model.hpp"
#include "installer/ui/main_window.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/run_setup.hpp"
#include "platform/installer/restart.hpp"

int main(int argc, char** argv) {
  // Built before the argument check because QApplication removes the Qt options it recognises from
  // argc and argv.
  QApplication app(argc, argv);
  if (argc < 3) {
    std::cerr << "usage: setup-page-screenshot <companion library> <output folder> [page number...]\n";
    return 2;
  }
  namespace fs = std::filesystem;
  // The process id keeps simultaneous runs from sharing one sandbox.
  const fs::path sandbox = fs::temp_directory_path() / ("setup-page-screenshot-" + std::to_string(::getpid()));
  int result = 0;
  try {
    setup::platform::ScriptedDialogs dialogs;
    setup::SetupUiState state;
    // The settings and the registry live in the sandbox, and free space is set to a fixed value,
    // so the pages do not show this machine's figures.
    state.Settings = setup::platform::Settings::sandbox(sandbox);
    state.Settings.freeSpaceOverride = 2'500'000'000ULL;
    state.Registry = setup::platform::Registry(state.Settings.registryFolder);
    state.Dialogs = &dialogs;
    state.CompanionLib = setup::CompanionLibrary::LoadAsData(argv[1]);
    state.ProductName = state.CompanionLib->StringOrEmpty(0);
    setup::platform::publishSpecialFolders(state.Registry, state.Settings);
    setup::GatherFolders(state);
    state.InstallDir = state.ProgramFilesDir + "/" + state.ProductName;
    state.InstallDirAccepted = true;
    state.FreeSpace = 2'500'000'000LL;
    setup::BuildComponentTable(state);
    // Every component gets the same required size, so the component page has figures to show.
    for (setup::TComponentItem& item : state.Components) item.RequiredBytes = 1'250'000;
    setup::InitProgramFolder(state);
    setup::LoadStatePictures(state, false);

    setup::SetupMainWindow window(state);
    state.MainWindow = &window;
    window.resize(800, 600);
    window.show();
    // The frame wait is replaced by one that returns at once, so FirstTick does not pause between
    // frames.
    window.SetFrameWait([](int) {});
    window.FirstTick();
    const QRect frame = window.geometry();
    // The page centre is taken from the window's frame, so pages are placed over the window.
    state.PageCentreX = frame.center().x();
    state.PageCentreY = frame.center().y();

    std::vector<int> pages;
    // An argument that is not a number reads as 0.
    for (int i = 3; i < argc; ++i) pages.push_back(std::atoi(argv[i]));
    if (pages.empty()) pages = {6, 7};
    for (int pageNo : pages) {
      // Once set, the custom setup type stays in effect for every later page in the list.
      if (pageNo == setup::kPageComponents) state.SetupType = setup::kSetupTypeCustom;
      // The page before the wanted one is made current, and NextDlg moves one step on from it.
      state.PageNo = state.FirstPage = pageNo - 1;
      setup::NextDlg(state, 1, &window);
      QWidget* page = state.PageDialog;
      // A missing dialog, or one whose pageNo property differs, is reported. The run then goes on
      // with the next number and ends with status 1.
      if (page == nullptr || page->property("pageNo").toInt() != pageNo) {
        std::cerr << "setup-page-screenshot: the library shows no page " << pageNo << "\n";
        result = 1;
        continue;
      }
      // Pending events are handled so the page is laid out and painted before it is grabbed.
      QApplication::processEvents();
      QImage picture = window.grab().toImage();
      {
        QPainter painter(&picture);
        // The page is grabbed on its own and drawn over the window image at its position relative
        // to the window. The painter's scope ends before the image is saved.
        painter.drawImage(page->pos() - window.pos(), page->grab().toImage());
      }
      const fs::path out = fs::path(argv[2]) / ("page-" + std::to_string(pageNo) + ".png");
      if (!picture.save(QString::fromStdString(out.string()), "PNG")) {
        std::cerr << "setup-page-screenshot: cannot write " << out << "\n";
        result = 1;
      }
      // The page is deleted and its pointer cleared, so no stale pointer stays in the state for
      // the next page.
      delete page;
      state.PageDialog = nullptr;
    }
  } catch (const std::exception& e) {
    std::cerr << "setup-page-screenshot: " << e.what() << "\n";
    result = 1;
  }
  std::error_code ignored;
  // Runs after success and after a caught error alike, and a failure to remove the sandbox is
  // ignored.
  fs::remove_all(sandbox, ignored);
  return result;
}
