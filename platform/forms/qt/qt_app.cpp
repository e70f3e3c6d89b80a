#include "platform/forms/qt/qt_app.hpp"

#include <QApplication>
#include <cstdlib>

namespace vemora::forms {

void ensureQtApplication() {
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "vemora";
    static char* argv[] = {name, nullptr};
    // Lives until the program ends; never destroyed, as the widgets it serves.
    new QApplication(argc, argv);
}

}  // namespace vemora::forms
