// The selection program: the form runtime on Qt, and the program's forms on it.
#include <unistd.h>

#include <array>
#include <string>
#include <utility>

#include "platform/desktop/pdfshell.hpp"
#include "platform/desktop/x11_windows.hpp"
#include "platform/forms/qt/runtime.hpp"
#include "platform/forms/regional_settings.hpp"
#include "ui/documents/dokumente.hpp"
#include "ui/forms/programm.hpp"
#include "ui/printing/datenblatt.hpp"
#include "ui/project/projektablauf.hpp"

namespace {

// The folder of the running program, without a trailing separator.
std::string programmordner() {
    std::array<char, 4096> pfad{};
    const ssize_t n = readlink("/proc/self/exe", pfad.data(), pfad.size() - 1);
    if (n <= 0) return ".";
    std::string ordner(pfad.data(), static_cast<std::size_t>(n));
    return ordner.substr(0, ordner.find_last_of('/'));
}

}  // namespace

int main() {
    vemora::forms::Application app;
    app.setPath(programmordner());
    vemora::forms::QtRuntime runtime(app);
    vemora::desktop::Pdfshell pdfshell;
    vemora::desktop::X11Windows fenster;
    vemora::Programmdienste dienste = vemora::mitProjektdatei(vemora::mitDatenblatt({}));
    vemora::setzeDokumentdienste(dienste, pdfshell);
    vemora::Auswahlprogramm programm(app, std::move(dienste), &fenster);
    // Numbers on screen and on the printed sheet follow the user's regional settings.
    programm.zustand.gebietsschema = vemora::forms::systemRegionalSettings();
    programm.starte();
    return runtime.exec();
}
