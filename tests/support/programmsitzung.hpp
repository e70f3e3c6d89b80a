#pragma once
// A user's session with the selection program: the form runtime with scripted dialogs, the
// program made with the services a test gives, user actions run the way the event loop runs
// them, and the welcome form gone through as a user goes through it. Test fixtures derive
// from it (besides ::testing::Test); a fixture on a real windowing runtime makes that runtime
// in `richteLaufzeitEin` and runs its events in `nachAktion`.
#include <functional>
#include <memory>
#include <utility>

#include "ui/forms/programm.hpp"

namespace vemora::test {

// The welcome form: language, "GO!", refrigerant and compressor line, "OK". `tue` runs one
// user action the way the test's event loop runs it.
template <class Tue>
void waehleAufLogo(LogoForm& logo, bool englisch, KaeltemittelAuswahl kaeltemittel, Tue&& tue) {
    tue([&] { (englisch ? logo.option22 : logo.option11).userClick(); });
    tue([&] { logo.befehl2.userClick(); });
    tue([&] { logo.kaltemitt[kaeltemittel].userClick(); });
    tue([&] { logo.weiter.userClick(); });
}

class Programmsitzung {
public:
    Programmsitzung() = default;
    Programmsitzung(const Programmsitzung&) = delete;
    Programmsitzung& operator=(const Programmsitzung&) = delete;
    virtual ~Programmsitzung() = default;

    // Makes the program with `dienste` (the arguments of Auswahlprogramm after the runtime),
    // not yet started: a test may still set its state.
    template <class... Dienste>
    Auswahlprogramm& erzeuge(Dienste&&... dienste) {
        app.setPath(VEMORA_BIN_DIR);
        richteLaufzeitEin();
        app.setDialogs(&dialoge);
        programm = std::make_unique<Auswahlprogramm>(app, std::forward<Dienste>(dienste)...);
        return *programm;
    }
    // Makes the program and starts it: the welcome form is up.
    template <class... Dienste>
    void starte(Dienste&&... dienste) {
        erzeuge(std::forward<Dienste>(dienste)...).starte();
    }

    // A user action, run as the event loop runs it; false when it ended in an error.
    bool tue(const std::function<void()>& aktion) {
        const bool gelaufen = app.handle(aktion);
        nachAktion();
        return gelaufen;
    }
    // The welcome form through to the main window of `kaeltemittel`.
    void waehle(bool englisch, KaeltemittelAuswahl kaeltemittel) {
        waehleAufLogo(programm->logo, englisch, kaeltemittel, [&](const auto& aktion) { tue(aktion); });
    }
    // The welcome form: language, "GO!", then "Öffnen" for a project file.
    void waehleOeffnen(bool englisch) {
        auto& logo = programm->logo;
        tue([&] { (englisch ? logo.option22 : logo.option11).userClick(); });
        tue([&] { logo.befehl2.userClick(); });
        tue([&] { logo.option1.userClick(); });
    }

    forms::Application app;
    forms::ScriptedDialogs dialoge;
    std::unique_ptr<Auswahlprogramm> programm;

protected:
    // Sets the windowing runtime up on `app` (before the scripted dialogs replace its own).
    virtual void richteLaufzeitEin() {}
    // Runs what the windowing runtime has pending after a user action.
    virtual void nachAktion() {}
};

}  // namespace vemora::test
