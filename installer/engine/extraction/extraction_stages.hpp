#pragma once
// The extraction's stages of a run: ExtractPackage and ReadInstallRecord.

#include <memory>
#include <string>
#include <vector>

#include "installer/engine/extraction/extract_package.hpp"
#include "installer/engine/state.hpp"

namespace setup {

// The package of an install run: the argument after ZORPFINST; empty otherwise.
std::string PackageArgument(const std::vector<std::string>& arguments);

// Sets state.Stages.ExtractPackage and ReadInstallRecord; the stages keep the run alive. The
// extraction shows its progress on `progress` (none: nothing is shown).
std::shared_ptr<PackageExtraction> InstallExtractionStages(SetupState& state, const std::string& packagePath,
                                                           ExtractionProgress progress = {});

}  // namespace setup
