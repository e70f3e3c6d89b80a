#pragma once
// The shell services that hand a document to the desktop's PDF reader: which program opens
// PDF documents, its version, and opening a document with it. Every call reads the desktop's
// associations anew, so a reader installed or removed while the program runs is seen at the
// next call. Tests derive from it to script a service.
#include <optional>
#include <string>

#include "platform/desktop/applications.hpp"

namespace vemora::desktop {

class Pdfshell {
public:
    // Results below `success` are failures, as the shell's own numbers are.
    static constexpr int fileMissing = 2, noAssociation = 31, success = 42;
    struct Program {
        int result = noAssociation;
        std::string path;  // the program's full path when result >= 32
    };

    // Without `folders` the XDG folders of the environment at each call.
    explicit Pdfshell(std::optional<XdgFolders> folders = std::nullopt) : folders_(std::move(folders)) {}
    virtual ~Pdfshell() = default;

    // The program associated with PDF documents, asked for an existing PDF document: 2 when
    // the document does not exist, 31 when no program is associated (or its program file is
    // not there).
    virtual Program findProgram(const std::string& pdfFile);
    // The program's version (from the package database); nothing when none is known.
    virtual std::optional<FileVersion> fileVersion(const std::string& program);
    // Starts the associated program with the document in `workingDir`: `success`, or 2 when
    // the document does not exist, 31 when no program is associated, 8 when it could not start.
    virtual int open(const std::string& document, const std::string& workingDir);

private:
    std::optional<DesktopEntry> reader() const;
    std::optional<XdgFolders> folders_;
};

}  // namespace vemora::desktop
