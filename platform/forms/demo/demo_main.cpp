// Shows the runtime's demo form; with a file name as argument, writes its picture instead.
#include "platform/forms/demo/demo_form.hpp"
#include "platform/forms/qt/runtime.hpp"

int main(int argc, char** argv) {
    vemora::forms::Application app;
    app.setTitle("Vemora form runtime");
    vemora::forms::QtRuntime runtime(app);
    vemora::forms::demo::DemoForm form(app);
    app.start(form);
    if (argc > 1) return vemora::forms::saveFormPng(runtime, form, argv[1]) ? 0 : 1;
    return runtime.exec();
}
