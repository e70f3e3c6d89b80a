/*
 * Drives each installer page shown as a Qt dialog. A PageController attaches to a page widget,
 * connects every control tagged with a control id to Command, and filters the page's events so
 * that Esc, the close box and an outside reject all arrive as a cancel. Open fills the parts every
 * page shares (default button, product name for %1, folder text), then Init fills what each page
 * number needs from the shared SetupUiState, the registry and the companion library. Commands go
 * first to PageCommand, which stores the page's answers in the state and may consume the command,
 * then to CommonCommand, which checks the folder, moves the page machine with NextDlg or ends the
 * run with PostQuit.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/string_ids.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/services.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/install_dir.hpp"
#include "installer/ui/messages.hpp"
#include "installer/ui/pages/engine_pages.hpp"
#include "installer/ui/pages/page.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/picture_effects.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/restart.hpp"

namespace setup {
namespace {

using platform::RootKey;

constexpr const char* kUserInfoKey = "Software\\Microsoft\\MS Setup (ACME)\\User Info";
constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Longest name or company, in bytes, read from the registry or kept from the user page; also the
// user page fields' maximum length.
constexpr std::size_t kUserField = 99;
// Longest program folder name, in bytes, kept from the program folder page.
constexpr std::size_t kProgramFolderField = 255;

// Cuts by bytes, not characters: "abcdef" with bytes 4 gives "abcd", and shorter texts come back
// unchanged.
std::string Clip(std::string text, std::size_t bytes) {
  if (text.size() > bytes) text.resize(bytes);
  return text;
}

// A missing value, or one asString cannot give as text, yields an empty string, so callers treat
// empty as absent.
std::string RegistryText(const SetupUiState& state, RootKey root, const char* key, const char* name, std::size_t bytes) {
  const auto value = state.Registry.value(root, key, name);
  return Clip(value ? platform::asString(*value).value_or(std::string()) : std::string(), bytes);
}

// A null or non-button control counts as unchecked.
bool IsChecked(const QWidget* control) {
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  return button != nullptr && button->isChecked();
}

// Null or non-button controls are ignored, so a template without the item does no harm; the two
// helpers below tolerate null the same way.
void SetChecked(QWidget* control, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setChecked(checked);
}

void SetEnabled(QWidget* control, bool enabled) {
  if (control != nullptr) control->setEnabled(enabled);
}

void SetVisible(QWidget* control, bool visible) {
  if (control != nullptr) control->setVisible(visible);
}

// The finish page's box for starting program `program` (1 or 2).
int StartProgramBox(unsigned program) { return item::kStartProgram1 + static_cast<int>(program) - 1; }

}  // namespace

// Companion texts are in the local 8-bit code page; the explicit length means the view need not be
// null-terminated.
QString FromCompanion(std::string_view text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToCompanion(const QString& text) { return text.toLocal8Bit().toStdString(); }

// A control of any other kind, or null, is left unchanged.
void SetItemText(QWidget* control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
  else if (auto* line = qobject_cast<QLineEdit*>(control)) line->setText(text);
  else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) box->setPlainText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
}

// Replaces every %1 in one item's text with argument, or with the product name when none is given;
// for item 0 the window's own title is formatted instead. Returns false, changing nothing, when
// FindDialogItem finds no such item. Example: a label "Welcome to %1" becomes "Welcome to X" for
// product X.
bool FormatItemText(SetupUiState& state, int item, std::optional<std::string_view> argument, QWidget* window) {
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

// Once %1 is replaced it is gone, so an item that needs another text for %1 must be listed in
// except; children without a control id are always formatted.
void FormatPageTexts(SetupUiState& state, QWidget* window, std::initializer_list<int> except) {
  const QString value = FromCompanion(state.ProductName);
  auto format = [&](QString text) { return text.replace(QStringLiteral("%1"), value); };
  window->setWindowTitle(format(window->windowTitle()));
  for (QWidget* control : window->findChildren<QWidget*>()) {
    const QVariant id = control->property(kControlIdProperty);
    // The opening page passes its company line here so its %1 survives for the company.
    if (id.isValid() && std::find(except.begin(), except.end(), id.toInt()) != except.end()) continue;
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(format(label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(format(button->text()));
    else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(format(group->title()));
  }
}

// Reads back what SetItemText writes, for the same four kinds; anything else yields an empty
// string.
QString ItemText(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) return box->toPlainText();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return {};
}

// Offsets from the first radio's y for count visible rows spread over distance (first to last
// radio). Example: count 2, distance 100 gives 20 and 80; count 3 gives 10, 50 and 90. Any other
// count yields no offsets, and LayoutSetupTypes then leaves the rows where the template put them.
std::vector<int> SetupTypeRowOffsets(int count, int distance) {
  switch (count) {
    case 1: return {distance / 2};
    case 2: return {distance / 5, 4 * (distance / 5)};
    case 3: return {distance / 10, 5 * (distance / 10), 9 * (distance / 10)};
    default: return {};
  }
}

// The controller is the page's child, so it is destroyed with the page widget.
PageController::PageController(SetupUiState& state, QWidget* page, int pageNo, QWidget* owner)
    : QObject(page), state_(state), page_(page), pageNo_(pageNo), owner_(owner) {}

QWidget* PageController::Item(int id) const { return FindDialogItem(page_, id); }

// Only buttons are connected; a click reports the control's id as a command from a control.
void PageController::Connect(QWidget* control, int id) {
  auto* button = qobject_cast<QAbstractButton*>(control);
  if (button == nullptr) return;
  connect(button, &QAbstractButton::clicked, this, [this, id] { Command(id, true); });
}

// Connects the page's existing children, so it must run after the template has built them; each
// call adds another connection per button.
void PageController::Open() {
  for (QWidget* child : page_->findChildren<QWidget*>()) {
    const QVariant id = child->property(kControlIdProperty);
    if (id.isValid()) Connect(child, id.toInt());
  }
  // Lets eventFilter turn Esc, close and move events into commands and saved positions.
  page_->installEventFilter(this);
  // A dialog rejected from outside (the main window being closed) is cancelled as by Esc.
  if (auto* dialog = qobject_cast<QDialog*>(page_)) {
    // The dialog hides itself when rejected; showing it again keeps it on screen while the cancel
    // is confirmed, and there for the user if the cancel is refused.
    connect(dialog, &QDialog::rejected, this, [this] {
      page_->show();
      Command(item::kCancel, false);
    });
  }
  if (pageNo_ == kPagePreparation) {
    // The preparation page shows the extraction's progress and answers nothing else.
    if (auto* bar = qobject_cast<QProgressBar*>(Item(item::kProgressBar))) bar->setRange(0, 100);
    // Until the copying begins, the page is preparing.
    ShowProgressText(page_, true);
    // The preparation page gets no default button, product names or Init.
    return;
  }
  // Enter answers the page with control 1 (Next, OK or Finish) unless the user moved the
  // focus onto another button; without a default the dialog would pick the first button
  // after the focus (Back, or Browse on the folder page).
  if (auto* next = qobject_cast<QPushButton*>(Item(item::kNext))) next->setDefault(true);
  // The run's first page has nowhere to go back to.
  if (pageNo_ == state_.FirstPage) SetEnabled(Item(item::kBack), false);
  // Every text of the template that names the product gets its name; the opening page's
  // company line takes the company instead.
  if (pageNo_ == kPageOpening) FormatPageTexts(state_, page_, {item::kCompanyLine});
  else FormatPageTexts(state_, page_);
  // These pages also format their intro item, which FormatPageTexts misses when the intro is a
  // line edit or another kind it skips.
  if (pageNo_ == kPageOpening || pageNo_ == kPageInformation || pageNo_ == kPageFirstText ||
      pageNo_ == kPageSecondText || pageNo_ == kPageFolder)
    FormatItemText(state_, item::kIntro, std::nullopt, page_);
  // A library without the company text leaves the company line empty.
  if (pageNo_ == kPageOpening) FormatItemText(state_, item::kCompanyLine, state_.CompanionLib->StringOrEmpty(text::kCompany), page_);
  if (pageNo_ == kPageSetupType) LayoutSetupTypes();
  // Both pages show the current installation folder, which CheckFolder reads back on Next.
  if (pageNo_ == kPageFolder || pageNo_ == kPageSetupType) SetItemText(Item(item::kFolder), FromCompanion(state_.InstallDir));
  // Page-specific filling comes last, after the shared texts are in place.
  Init();
}

// Fills each page from the state by page number; pages not listed keep only what Open did.
void PageController::Init() {
  switch (pageNo_) {
    case kPageWelcome:
      if (auto* picture = qobject_cast<QLabel*>(Item(item::kWelcomePicture)))
        picture->setPixmap(QPixmap::fromImage(MakeTransparent(LoadCompanionBitmap(*state_.CompanionLib, bitmap::kWelcome))));
      break;
    case kPageFirstText:
    case kPageSecondText: {
      QWidget* text = Item(item::kField1);
      // The offset from kPageFirstText numbers the text pages from 1.
      SetItemText(text, FromCompanion(TextPageText(state_, pageNo_ - kPageFirstText + 1)));
      // Paints the text's background in the edit colour rather than the window colour.
      if (text != nullptr) text->setBackgroundRole(QPalette::Base);
      // Next follows the accept box from then on; until it is toggled, Next keeps the template's
      // state.
      if (auto* accept = qobject_cast<QAbstractButton*>(Item(item::kAccept)))
        connect(accept, &QAbstractButton::toggled, this, [this](bool on) { SetEnabled(Item(item::kNext), on); });
      break;
    }
    case kPageUser: InitUserPage(); break;
    case kPageProgramFolder: InitProgramFolderPage(); break;
    case kPageSummary:
      if (auto* box = qobject_cast<QPlainTextEdit*>(Item(item::kField1))) {
        box->setTabStopDistance(2.0 * box->fontMetrics().averageCharWidth());  // 8 dialog units
        box->setBackgroundRole(QPalette::Base);
        box->setPlainText(FromCompanion(BuildSummaryText(state_)));
      }
      break;
    // Restart now is proposed; PageCommand reads the box on Next or cancel.
    case kPageRestart: SetChecked(Item(item::kRestartNow), true); break;
    case kPageFinish: InitFinishPage(); break;
    case kPageMaintenance: InitMaintenancePage(); break;
    case kPageRemoval:
      // Without a close box the removal cannot be closed while it runs; HandToUser gives it back.
      page_->setWindowFlag(Qt::WindowCloseButtonHint, false);
      if (auto* bar = qobject_cast<QProgressBar*>(Item(item::kProgressBar))) bar->setRange(0, 100);
      // Item 0 formats the window title.
      FormatItemText(state_, 0, std::nullopt, page_);
      FormatItemText(state_, item::kRemovalText, std::nullopt, page_);
      break;
    default: break;
  }
}

// Registry defaults are read only on the page's first showing in a run; later visits show what
// PageCommand stored from the fields on Next or Back.
void PageController::InitUserPage() {
  if (!state_.UserPageShown) {
    state_.UserPageShown = true;
    const std::string name = RegistryText(state_, RootKey::CurrentUser, kUserInfoKey, "DefName", kUserField);
    const std::string company = RegistryText(state_, RootKey::CurrentUser, kUserInfoKey, "DefCompany", kUserField);
    // The name and company an earlier installation was registered for stay proposed.
    if (!name.empty() && state_.RegisteredUser.empty()) state_.RegisteredUser = name;
    // A name or company already in the state wins over the registry's.
    if (!company.empty() && state_.RegisteredCompany.empty()) state_.RegisteredCompany = company;
  }
  auto* name = qobject_cast<QLineEdit*>(Item(item::kField1));
  auto* company = qobject_cast<QLineEdit*>(Item(item::kField2));
  // Without both fields the page stays as the template made it.
  if (name == nullptr || company == nullptr) return;
  name->setMaxLength(static_cast<int>(kUserField));
  company->setMaxLength(static_cast<int>(kUserField));
  name->setText(FromCompanion(state_.RegisteredUser));
  company->setText(FromCompanion(state_.RegisteredCompany));
  // Next only while both fields hold a text.
  auto update = [this, name, company] { SetEnabled(Item(item::kNext), !name->text().isEmpty() && !company->text().isEmpty()); };
  // Runs once so Next starts right for the proposed texts.
  update();
  connect(name, &QLineEdit::textChanged, this, update);
  connect(company, &QLineEdit::textChanged, this, update);
}

void PageController::InitProgramFolderPage() {
  SetItemText(Item(item::kField1), FromCompanion(state_.ProgramFolder));
  SetChecked(Item(item::kField2), state_.MenuLinks);
  SetChecked(Item(item::kField3), state_.DesktopLinks);
  auto* list = qobject_cast<QListWidget*>(Item(item::kList));
  // Hiding the link choice removes both check boxes; the caption moves up to the menu box's y and
  // the list moves up by the same amount while growing by it, keeping its bottom edge. Example:
  // menu box at 40, caption at 70 gives up 30.
  if (state_.LinkChoiceHidden) {
    QWidget* menu = Item(item::kField2);
    QWidget* caption = Item(item::kGroupsCaption);
    SetVisible(menu, false);
    SetVisible(Item(item::kField3), false);
    if (menu != nullptr && caption != nullptr) {
      const int up = caption->y() - menu->y();
      caption->move(caption->x(), caption->y() - up);
      if (list != nullptr) list->setGeometry(list->x(), list->y() - up, list->width(), list->height() + up);
    }
    // With menu links fixed, the folder is not the user's choice: the field shows
    // GetShortcutName's text read-only and the list is disabled.
    if (state_.MenuLinks) {
      SetVisible(Item(item::kGroupsChoiceCaption), false);
      SetVisible(Item(item::kFixedFolderCaption), true);
      SetEnabled(list, false);
      if (auto* field = qobject_cast<QLineEdit*>(Item(item::kField1))) {
        field->setReadOnly(true);
        field->setText(FromCompanion(GetShortcutName(state_, false, 0).value_or(std::string())));
      }
    }
  }
  // An absent or non-text value counts as an unknown folder.
  const std::string programs = RegistryText(state_, RootKey::CurrentUser, kShellFoldersKey, "Programs", 255);
  if (programs.empty()) {
    // What is missing, not the system's text alone.
    state_.Dialogs->messageBox(page_,
                               InUserLanguage("The menu's folder of programs is not known: ",
                                              "Der Programmordner des Menüs ist nicht bekannt: ") +
                                   platform::systemErrorText(platform::error::kFileNotFound),
                               platform::kSetupCaption, platform::box::kIconInformation);
  } else if (list != nullptr) {
    // Each group ListProgramGroups returns for the folder becomes a row.
    for (const std::string& group : ListProgramGroups(programs)) list->addItem(FromCompanion(group));
  }
  if (list != nullptr) {
    // Picking a row copies its text into the folder field, unless the field is read-only or the
    // text empty.
    connect(list, &QListWidget::currentTextChanged, this, [this](const QString& text) {
      auto* field = qobject_cast<QLineEdit*>(Item(item::kField1));
      if (field != nullptr && !field->isReadOnly() && !text.isEmpty()) field->setText(text);
    });
  }
}

// Recomputes which of the two programs are offered: one is offered only when the library names it
// and, after placeholder expansion and a clip to 255 bytes, the system has a program associated
// with it.
void PageController::InitFinishPage() {
  // Earlier choices are cleared so a revisit offers only what is found now.
  state_.FinishOptions &= ~kFinishChoiceMask;
  for (unsigned i = 1; i <= 2; ++i) {
    const auto program = state_.CompanionLib->String(text::ProgramToStart(i));
    if (program && platform::hasAssociatedProgram(ExpandPlaceholders(state_, Clip(*program, 255))))
      state_.FinishOptions |= FinishProgramBit(i);
    QWidget* box = Item(StartProgramBox(i));
    // Offered programs start checked; the rest are hidden, and PageCommand then ignores them.
    if (state_.FinishOptions & FinishProgramBit(i)) SetChecked(box, true);
    else SetVisible(box, false);
  }
  // The sentence is picked by the set of offered programs.
  if (const unsigned offered = state_.FinishOptions & kFinishChoiceMask; offered != 0)
    SetItemText(Item(item::kProgramsSentence),
                FromCompanion(state_.CompanionLib->StringOrEmpty(text::ProgramsOffered(offered))));
  FormatItemText(state_, item::kIntro, std::nullopt, page_);
  // Program 2's box gets the product name; it is checked when restart now was chosen, otherwise
  // disabled.
  if (state_.FinishOptions & kFinishProgram2) {
    FormatItemText(state_, item::kStartProgram2, std::nullopt, page_);
    if (state_.FinishOptions & kFinishRestartNow) SetChecked(Item(item::kStartProgram2), true);
    else SetEnabled(Item(item::kStartProgram2), false);
  }
}

// Without a remove choice in the library only modify remains, preselected; otherwise modify is
// preselected when the library offers it, else remove is preselected and modify hidden.
void PageController::InitMaintenancePage() {
  FormatItemText(state_, item::kIntro, std::nullopt, page_);
  if (!state_.CompanionLib->String(text::kRemoveChoice)) {
    SetVisible(Item(item::kRemove), false);
    SetChecked(Item(item::kModify), true);
    return;
  }
  FormatItemText(state_, item::kRemove, std::nullopt, page_);
  if (state_.CompanionLib->String(text::kModifyChoice)) {
    SetChecked(Item(item::kModify), true);
  } else {
    SetChecked(Item(item::kRemove), true);
    SetVisible(Item(item::kModify), false);
  }
}

// Shows a radio button and description for each setup type the library holds, up to
// kMaxSetupTypes, spacing the visible rows with SetupTypeRowOffsets between the template's first
// and last radio. A type marked default is checked, focused and stored as the state's setup type.
void PageController::LayoutSetupTypes() {
  const CompanionLibrary& library = *state_.CompanionLib;
  const int count = CountSetupTypes(library);
  QWidget* first = Item(item::kFirstSetupTypeRadio);
  QWidget* last = Item(item::kLastSetupTypeRadio);
  std::vector<int> offsets;
  // Without both anchor radios the offsets stay empty and no row moves.
  if (first != nullptr && last != nullptr) offsets = SetupTypeRowOffsets(count, last->y() - first->y());
  const int top = first != nullptr ? first->y() : 0;
  std::size_t row = 0;
  // Radio ids run from kSetupTypeBase + 1; description ids from kFirstSetupTypeDescription.
  for (int type = 1; type <= kMaxSetupTypes; ++type) {
    QWidget* radio = Item(kSetupTypeBase + type);
    QWidget* description = Item(item::kFirstSetupTypeDescription + type - 1);
    std::optional<SetupTypeTree> tree;
    if (const std::string* resource = library.Resource(kSetupTypeResource, static_cast<std::uint32_t>(type))) {
      try {
        tree = ParseSetupType(*resource, type);
      } catch (const CompanionFormatError&) {
        // A resource that fails to parse counts as absent, hiding its row.
        tree.reset();
      }
    }
    // A type the library lacks offers no radio button to choose it.
    if (!tree) {
      SetVisible(radio, false);
      SetVisible(description, false);
      continue;
    }
    // Rows count visible types only, so a missing type leaves no gap; rows beyond the offsets keep
    // their template place. Example: top 50, offsets {20, 80}, row 1's radio at 90 moves by 50 +
    // 80 - 90 = 40, its description with it.
    if (radio != nullptr && row < offsets.size()) {
      const int moved = top + offsets[row] - radio->y();
      radio->move(radio->x(), radio->y() + moved);
      if (description != nullptr) description->move(description->x(), description->y() + moved);
    }
    ++row;
    SetItemText(radio, FromCompanion(tree->Name));
    SetItemText(description, FromCompanion(tree->Description));
    SetVisible(radio, true);
    SetVisible(description, true);
    if (tree->Default && radio != nullptr) {
      SetChecked(radio, true);
      radio->setFocus();
      // SetupTypeChanged tells CheckFolder that an earlier measuring no longer fits.
      if (state_.SetupType != kSetupTypeBase + type) {
        state_.SetupType = static_cast<std::uint16_t>(kSetupTypeBase + type);
        state_.SetupTypeChanged = true;
      }
    }
  }
}

// Returns false when ValidateInstallDir refuses the field's folder; the field then shows
// state_.InstallDir again and takes the focus.
bool PageController::CheckFolder() {
  // The whole text, as the installation will name it: a path longer than the installer
  // holds is refused by the check, never cut to another folder.
  QWidget* field = Item(item::kFolder);
  // Without a field, the current installation folder is checked again.
  const std::string text = NormalFolderPath(field != nullptr ? ToCompanion(ItemText(field)) : state_.InstallDir);
  // Folders are compared as the file system names them: case counts.
  state_.DirChangedByUser = text != state_.InstallDir;
  // Every Next checks what the installation will need, also for a folder accepted before (it
  // may have changed since): the path checks, and the measuring pass unless the setup-type
  // page still follows or the last pass measured this folder and setup type and agreed. A
  // refused pass is run again, so a refusal holds until the user mends its cause.
  const bool measured = state_.InstallDirAccepted && !state_.DirChangedByUser && !state_.SetupTypeChanged &&
                        !state_.MeasuringDeferred && state_.MeasureResult;
  unsigned flags = 0;
  // When the library has a setup-type page, the folder page skips measuring and sets
  // MeasuringDeferred, which makes the setup-type page's check measure.
  if (pageNo_ == kPageFolder && state_.CompanionLib->HasResource(kDialogResource, kPageDialogBase + kPageSetupType)) {
    flags = validate::kNoMeasuring;
    state_.MeasuringDeferred = true;
  } else if (measured) {
    flags = validate::kNoMeasuring;
  }
  if (!ValidateInstallDir(state_, text, flags)) {
    SetItemText(field, FromCompanion(state_.InstallDir));
    if (field != nullptr) field->setFocus();
    return false;
  }
  return true;
}

// Every command from a control, a key or a close passes here; the preparation page ignores all,
// and a page handler returning true consumes the command.
void PageController::Command(int id, bool fromControl) {
  if (pageNo_ == kPagePreparation) return;
  if (PageCommand(id, fromControl)) return;
  CommonCommand(id);
}

// Returns true only to consume the command: a refused program folder, a cancel on the finish page,
// or a cancel while the removal runs.
bool PageController::PageCommand(int id, bool) {
  switch (pageNo_) {
    case kPageUser:
      if (id == item::kNext || id == item::kBack) {
        // Back keeps the texts as well, so going back and forth loses nothing.
        state_.RegisteredUser = Clip(ToCompanion(ItemText(Item(item::kField1))), kUserField);
        state_.RegisteredCompany = Clip(ToCompanion(ItemText(Item(item::kField2))), kUserField);
      }
      return false;
    case kPageProgramFolder:
      if (id == item::kNext) {
        state_.MenuLinks = IsChecked(Item(item::kField2));
        state_.DesktopLinks = IsChecked(Item(item::kField3));
        // With menu links fixed and the choice hidden, the read-only field is not taken as the
        // program folder.
        if (!(state_.MenuLinks && state_.LinkChoiceHidden)) {
          const std::string folder = Clip(ToCompanion(ItemText(Item(item::kField1))), kProgramFolderField);
          // The program folder stays below the menu folder: a name that leads elsewhere keeps
          // the user on the page.
          if (!IsPlainProgramFolder(folder)) {
            ShowMessage(state_, ProgramFolderRefusal(folder), platform::box::kOk | platform::box::kIconWarning);
            if (QWidget* field = Item(item::kField1)) field->setFocus();
            return true;
          }
          state_.ProgramFolder = folder;
        }
      }
      return false;
    case kPageRestart:
      // Next and both cancels record the restart choice: unchecked clears every finish option;
      // checked adds restart now and, when a finish page template exists, sets a run entry named
      // after the product with FinishCommandLine.
      if (id == item::kNext || id == item::kCancel || id == item::kCancelLevel) {
        if (!IsChecked(Item(item::kRestartNow))) {
          state_.FinishOptions = 0;
        } else {
          state_.FinishOptions |= kFinishRestartNow;  // a restart chosen again after a cancelled cancel
          if (state_.CompanionLib->HasResource(kDialogResource, kPageDialogBase + kPageFinish))
            platform::setRunEntry(state_.Registry, state_.Settings, state_.ProductName + "-Setup",
                                  FinishCommandLine(state_));
        }
      }
      return false;
    case kPageFinish:
      if (id == item::kCancel || id == item::kCancelLevel) {
        // The installation is complete: there is nothing left to cancel. Closing the page
        // (Esc, its close box or the main window's) ends the run without starting anything.
        state_.FinishOptions &= ~kFinishChoiceMask;
        PostQuit(0);
        return true;
      }
      if (id == item::kNext) {
        // Only visible, checked boxes count.
        state_.FinishOptions &= ~kFinishChoiceMask;
        for (unsigned i = 1; i <= 2; ++i) {
          QWidget* box = Item(StartProgramBox(i));
          if (box != nullptr && !box->isHidden() && IsChecked(box)) state_.FinishOptions |= FinishProgramBit(i);
        }
      }
      return false;
    case kPageMaintenance:
      if (id == item::kNext)
        state_.FinishOptions = kFinishRestartNow | (IsChecked(Item(item::kModify)) ? kFinishModify : kFinishRemove);
      if (id == item::kCancel || id == item::kCancelLevel) state_.FinishOptions = kFinishRestartNow;
      return false;
    case kPageRemoval:
      // No cancelling while the removal runs.
      if ((id == item::kCancel || id == item::kCancelLevel) && Item(item::kNext) != nullptr &&
          !Item(item::kNext)->isEnabled())
        return true;
      return false;
    default: return false;
  }
}

void PageController::CommonCommand(int id) {
  if (id == item::kNext) {
    // From the restart page on (by page number) Next ends the run with code 0; before it, Next
    // moves one page forward.
    if ((pageNo_ == kPageFolder || pageNo_ == kPageSetupType) && !CheckFolder()) return;
    if (pageNo_ >= kPageRestart) PostQuit(0);
    else NextDlg(state_, 1, owner_);
  } else if (id == item::kCancel || id == item::kCancelLevel) {
    // Pages numbered after the finish page end the run with code 1 without asking.
    if (pageNo_ > kPageFinish) {
      PostQuit(1);
      return;
    }
    // Without a confirmation template the cancel is taken as confirmed: the user must be able
    // to leave.
    const int answer = ConfirmDialog(state_, kConfirmCancelDialog, page_);
    // kNext is the confirming answer; any other answer keeps the user on the page.
    if (answer == item::kNext || answer < 0) PostQuit(1);
  } else if (id == item::kBack) {
    NextDlg(state_, -1, owner_);
  } else if (id == item::kBrowse) {
    // The chosen folder is offered in the field; it becomes the installation folder once the
    // folder check accepts it on Next.
    std::string path = ToCompanion(ItemText(Item(item::kFolder)));
    if (path.empty()) path = state_.InstallDir;
    // path goes in as the browse's start and comes back as the pick; when BrowseForFolder reports
    // no pick the field is unchanged.
    if (BrowseForFolder(state_, page_, path)) SetItemText(Item(item::kFolder), FromCompanion(path));
  } else if (id >= item::kFirstSetupTypeRadio && id <= item::kLastSetupTypeRadio) {
    // A radio counts only when it is checked and differs from the current setup type.
    if (IsChecked(Item(id)) && state_.SetupType != id) {
      state_.SetupType = static_cast<std::uint16_t>(id);
      state_.SetupTypeChanged = true;
    }
  }
}

bool PageController::eventFilter(QObject* watched, QEvent* event) {
  // Only this controller's page, while visible, is handled.
  if (watched != page_ || !page_->isVisible()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Command(item::kCancel, false);
        // Consumed so the dialog's own Esc handling cannot cancel a second time through rejected.
        return true;
      }
      break;
    case QEvent::Close:
      // The window stays open; the cancel path decides whether the run ends.
      event->ignore();
      Command(item::kCancel, false);
      return true;
    case QEvent::Move:
      // The next page is shown where the user moved this one.
      if (page_->isVisible()) {
        // Example: a page at x 100, 400 wide, is centred at x 300.
        state_.PageCentreX = page_->x() + page_->width() / 2;
        state_.PageCentreY = page_->y() + page_->height() / 2;
      }
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace setup
