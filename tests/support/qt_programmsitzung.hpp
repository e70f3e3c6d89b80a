#pragma once
// The session with the selection program on the Qt runtime: its forms get windows of their
// own (offscreen, or on the X server in DISPLAY), and Qt's pending events run after each user
// action.
#include <QCoreApplication>
#include <memory>

#include "platform/forms/qt/runtime.hpp"
#include "tests/support/programmsitzung.hpp"

namespace vemora::test {

class QtProgrammsitzung : public Programmsitzung {
public:
    // The program's forms go before the runtime that holds their windows.
    ~QtProgrammsitzung() override { programm.reset(); }

    std::unique_ptr<forms::QtRuntime> runtime;

protected:
    void richteLaufzeitEin() override { runtime = std::make_unique<forms::QtRuntime>(app); }
    void nachAktion() override { QCoreApplication::processEvents(); }
};

}  // namespace vemora::test
