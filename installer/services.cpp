#include "installer/services.hpp"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "installer/text_format.hpp"
#include "installer/ui/companion_ui.hpp"

namespace setup {
namespace {

QString FromCompanion(std::string_view text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int MessageFromTable(SetupState& state, std::uint32_t id, unsigned style, std::optional<std::string_view> argument) {
  const std::string text = state.CompanionLib ? state.CompanionLib->StringOrEmpty(id) : std::string();
  QWidget* owner = state.PageDialog != nullptr ? state.PageDialog : state.MainWindow;
  return state.Dialogs->messageBox(owner, argument ? FormatStringField(text, *argument) : text,
                                   platform::kSetupCaption, style);
}

void ShowSystemError(SetupState& state, QWidget* owner, platform::ErrorCode code, const std::string& file) {
  if (code == platform::error::kSuccess) code = platform::lastError();
  // The file the error concerns is named below the system's text.
  const std::string text = platform::systemErrorText(code) + (file.empty() ? std::string() : "\n" + file);
  state.Dialogs->messageBox(owner != nullptr ? owner : state.MainWindow, text, platform::kSetupCaption,
                            platform::box::kIconInformation);
}

bool FormatItemText(SetupState& state, int item, std::optional<std::string_view> argument, QWidget* window) {
  QWidget* control = FindDialogItem(window, item);
  if (control == nullptr) return false;
  const QString value = FromCompanion(argument ? *argument : std::string_view(state.ProductName));
  auto format = [&](QString text) { return text.replace(QStringLiteral("%1"), value); };
  if (item == 0) window->setWindowTitle(format(window->windowTitle()));
  else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(format(label->text()));
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(format(button->text()));
  else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(format(edit->text()));
  else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(format(group->title()));
  else control->setWindowTitle(format(control->windowTitle()));
  return true;
}

}  // namespace setup
