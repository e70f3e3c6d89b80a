#pragma once
// The shell services that hand a document to the desktop's PDF reader: which program opens
// PDF documents, its version, and opening a document with it. Every call reads the desktop's
// associations anew, so a reader installed or removed while the program runs is seen at the
// next call. Tests derive from it to script a service.
#include <optional>
#include <string>

#include "platform/desktop/anwendungen.hpp"

namespace vemora::desktop {

class Pdfshell {
public:
    // Results below `erfolg` are failures, as the shell's own numbers are.
    static constexpr int dateiFehlt = 2, keineZuordnung = 31, erfolg = 42;
    struct Programm {
        int ergebnis = keineZuordnung;
        std::string pfad;  // the program's full path when ergebnis >= 32
    };

    // Without `orte` the XDG folders of the environment at each call.
    explicit Pdfshell(std::optional<XdgOrte> orte = std::nullopt) : orte_(std::move(orte)) {}
    virtual ~Pdfshell() = default;

    // The program associated with PDF documents, asked for an existing PDF document: 2 when
    // the document does not exist, 31 when no program is associated (or its program file is
    // not there).
    virtual Programm findeProgramm(const std::string& pdfDatei);
    // The program's version (from the package database); nothing when none is known.
    virtual std::optional<Dateiversion> dateiversion(const std::string& programm);
    // Starts the associated program with the document in `arbeitsordner`: `erfolg`, or 2 when
    // the document does not exist, 31 when no program is associated, 8 when it could not start.
    virtual int oeffne(const std::string& dokument, const std::string& arbeitsordner);

private:
    std::optional<Anwendung> reader() const;
    std::optional<XdgOrte> orte_;
};

}  // namespace vemora::desktop
