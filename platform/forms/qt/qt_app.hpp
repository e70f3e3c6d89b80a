#pragma once
// Makes sure a QApplication exists, so that fonts and images work in a program or test that
// did not start one itself (offscreen when there is no display). Safe to call often.
namespace vemora::forms {
void ensureQtApplication();
}
