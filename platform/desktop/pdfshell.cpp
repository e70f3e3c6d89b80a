#include "platform/desktop/pdfshell.hpp"

namespace vemora::desktop {

namespace {
constexpr std::string_view pdfTyp = "application/pdf";
constexpr int startFehlgeschlagen = 8;

bool istDatei(const std::string& pfad) {
    std::error_code fehler;
    return fs::is_regular_file(pfad, fehler);
}
}  // namespace

std::optional<Anwendung> Pdfshell::reader() const {
    return standardAnwendung(pdfTyp, orte_ ? *orte_ : XdgOrte::ausUmgebung());
}

Pdfshell::Programm Pdfshell::findeProgramm(const std::string& pdfDatei) {
    if (!istDatei(pdfDatei)) return {dateiFehlt, {}};
    std::optional<Anwendung> anwendung = reader();
    if (!anwendung || anwendung->exec.empty()) return {keineZuordnung, {}};
    std::optional<std::string> pfad = programmPfad(anwendung->exec.front());
    if (!pfad) return {keineZuordnung, {}};
    return {erfolg, *pfad};
}

std::optional<Dateiversion> Pdfshell::dateiversion(const std::string& programm) { return paketversion(programm); }

int Pdfshell::oeffne(const std::string& dokument, const std::string& arbeitsordner) {
    if (!istDatei(dokument)) return dateiFehlt;
    std::optional<Anwendung> anwendung = reader();
    if (!anwendung || anwendung->exec.empty()) return keineZuordnung;
    std::vector<std::string> argv = befehlFuer(*anwendung, dokument);
    std::optional<std::string> pfad = programmPfad(argv.front());
    if (!pfad) return keineZuordnung;
    argv.front() = *pfad;
    return starteLosgeloest(argv, arbeitsordner) ? erfolg : startFehlgeschlagen;
}

}  // namespace vemora::desktop
