#pragma once
// The welcome form as a user goes through it: language, "GO!", refrigerant and compressor
// line, "OK". `tue` runs one user action the way the test's event loop runs it.
#include "ui/forms/programm.hpp"

namespace vemora::test {

template <class Tue>
void waehleAufLogo(LogoForm& logo, bool englisch, int kaeltemittel, Tue&& tue) {
    tue([&] { (englisch ? logo.option22 : logo.option11).userClick(); });
    tue([&] { logo.befehl2.userClick(); });
    tue([&] { logo.kaltemitt[kaeltemittel].userClick(); });
    tue([&] { logo.weiter.userClick(); });
}

}  // namespace vemora::test
