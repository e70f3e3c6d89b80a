/*
 * Binds a package extraction to a setup run: PackageArgument finds the path that follows
 * ZORPFINST, and InstallExtractionStages sets a shared PackageExtraction and the record reader as
 * the state's stages.
 */
#include "installer/engine/extraction/extraction_stages.hpp"

#include "installer/engine/record/install_record.hpp"

namespace setup {

std::string PackageArgument(const std::vector<std::string>& arguments) {
  return arguments.size() >= 2 && arguments[0] == "ZORPFINST" ? arguments[1] : std::string();
}

std::shared_ptr<PackageExtraction> InstallExtractionStages(SetupState& state, const std::string& packagePath,
                                                           ExtractionProgress progress) {
  auto extraction = std::make_shared<PackageExtraction>(state);
  extraction->PackagePath = packagePath;
  extraction->Progress = std::move(progress);
  // The lambda's own copy of the pointer keeps the extraction alive after the caller drops the
  // returned one.
  state.Stages.ExtractPackage = [extraction](SetupState&, unsigned flags) { return extraction->ExtractPackage(flags); };
  state.Stages.ReadInstallRecord = [](SetupState& s, int kind) { return ReadInstallRecord(s, kind); };
  return extraction;
}

}  // namespace setup
