#pragma once
// The wizard's page numbers (`PageNo`). Page n is companion dialog kPageDialogBase + n; the
// page machine walks them in this order and passes over those a run does not show.

#include "installer/companion/component_resource.hpp"
#include "installer/engine/state.hpp"

namespace setup {

inline constexpr int kPageNone = -2;  // before the first page of an install run
inline constexpr int kPageOpening = -1;
inline constexpr int kPageWelcome = 0;
inline constexpr int kPageInformation = 1;
inline constexpr int kPageFirstText = 2;   // companion text resource 1
inline constexpr int kPageSecondText = 3;  // companion text resource 2
inline constexpr int kPageUser = 4;
inline constexpr int kPageFolder = 5;
inline constexpr int kPageSetupType = 6;
inline constexpr int kPageComponents = 7;
inline constexpr int kPageProgramFolder = 8;
inline constexpr int kPageSummary = 9;
inline constexpr int kPagePreparation = 10;      // the extraction runs while it shows
inline constexpr int kPageAfterExtraction = 11;  // shown only when the preparation page is absent
inline constexpr int kPageRestart = 12;
inline constexpr int kPageFinish = 13;
inline constexpr int kPageMaintenance = 14;
inline constexpr int kPageRemoval = 15;

// The step from the summary to this number runs the extraction and the registration while
// the preparation page shows.
inline constexpr int kPageExtraction = 255;

inline constexpr int kPageDialogBase = 200;

// The engine asks for these pages' templates by their dialog numbers.
static_assert(kPageDialogBase + kPageUser == kUserInfoDialog);
static_assert(kPageDialogBase + kPageComponents == kComponentChoiceDialog);

// The page each run starts from (the page machine moves on from it).
constexpr int StartPage(RunKind run) {
  switch (run) {
    case RunKind::Maintenance: return kPageFinish;
    case RunKind::Finish: return kPageRestart;
    case RunKind::RemoveConfirm:
    case RunKind::RemoveByCopy: return kPageMaintenance;
    default: return kPageNone;  // an install run and a refused line
  }
}

}  // namespace setup
