/*
 * Runs the shell services for PDF documents on the desktop's associations. Each call looks up the
 * reader's desktop entry again, from the fixed XDG folders if some were given or else from the
 * environment's. It then resolves the first word of the entry's Exec line to a full program path.
 * findProgram only reports that path. open builds the whole command line for the document and
 * starts it detached.
 */
#include "platform/desktop/pdfshell.hpp"

namespace vemora::desktop {

namespace {
constexpr std::string_view pdfType = "application/pdf";
constexpr int startFailed = 8;

// The error_code overload never throws, so an unreadable path counts as missing, just like an
// absent one.
bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}
}  // namespace

std::optional<DesktopEntry> Pdfshell::reader() const {
    return defaultApplication(pdfType, folders_ ? *folders_ : XdgFolders::fromEnvironment());
}

Pdfshell::Program Pdfshell::findProgram(const std::string& pdfFile) {
    if (!isFile(pdfFile)) return {fileMissing, {}};
    std::optional<DesktopEntry> application = reader();
    if (!application || application->exec.empty()) return {noAssociation, {}};
    // Only the first Exec word is resolved, so the program is found without building a command
    // line for the document.
    std::optional<std::string> path = programPath(application->exec.front());
    if (!path) return {noAssociation, {}};
    return {success, *path};
}

std::optional<FileVersion> Pdfshell::fileVersion(const std::string& program) { return packageVersion(program); }

int Pdfshell::open(const std::string& document, const std::string& workingDir) {
    if (!isFile(document)) return fileMissing;
    std::optional<DesktopEntry> application = reader();
    if (!application || application->exec.empty()) return noAssociation;
    std::vector<std::string> argv = commandFor(*application, document);
    std::optional<std::string> path = programPath(argv.front());
    if (!path) return noAssociation;
    // The command line keeps its arguments, and only its program word is replaced by the resolved
    // full path.
    argv.front() = *path;
    return startDetached(argv, workingDir) ? success : startFailed;
}

}  // namespace vemora::desktop
