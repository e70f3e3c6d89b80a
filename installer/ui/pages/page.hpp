#pragma once
// One wizard page: a modeless dialog made from companion template 200 + PageNo, and the
// procedure that answers its controls. The common procedure lives here; pages with work of
// their own override Init and Command.

#include <QObject>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <optional>
#include <string>

#include "installer/ui/ui_state.hpp"

namespace setup {

// Control numbers the page templates use.
namespace item {
inline constexpr int kNext = 1;
inline constexpr int kCancel = 2;
inline constexpr int kCancelLevel = 3;
inline constexpr int kBack = 12;
inline constexpr int kCloseLevel = 13;
inline constexpr int kOpenLevel = 20;
inline constexpr int kAccept = 25;
// The program-folder page's two captions, one shown at a time: the one that offers the
// existing groups, and the one for a folder name the product fixes.
inline constexpr int kGroupsChoiceCaption = 30;
inline constexpr int kFixedFolderCaption = 31;
// Confirmation dialogs: the read-only question's check box for not asking again (the buttons
// numbered below it end the dialog with their number) and its text naming the file.
inline constexpr int kDontAskAgain = 100;
inline constexpr int kFileName = 101;
inline constexpr int kBrowse = 196;
inline constexpr int kField1 = 301;
inline constexpr int kField2 = 302;
inline constexpr int kField3 = 303;
inline constexpr int kGroupsCaption = 400;
inline constexpr int kList = 401;
// The setup-type page: radio buttons kSetupTypeFirst..kSetupTypeModify (the number of the
// setup type each chooses), each with its description beside it, 701..704.
inline constexpr int kFirstSetupTypeRadio = kSetupTypeFirst;
inline constexpr int kLastSetupTypeRadio = kSetupTypeModify;
inline constexpr int kFirstSetupTypeDescription = 701;
inline constexpr int kRestartNow = 512;  // the restart page's choice to restart now
// The finish page's boxes for starting program 1 and 2; the maintenance page's radio
// buttons for modify and remove.
inline constexpr int kStartProgram1 = 521;
inline constexpr int kStartProgram2 = 522;
inline constexpr int kModify = 521;
inline constexpr int kRemove = 522;
// The removal page: its text naming the product, and the final texts, one of which is shown
// when the removal ends.
inline constexpr int kRemovalText = 700;
inline constexpr int kAllRemovedText = 701;
inline constexpr int kSomethingStayedText = 702;
inline constexpr int kIntro = 710;
inline constexpr int kProgramsSentence = 711;  // the finish page's sentence about the programs to start
inline constexpr int kDescription = 712;
inline constexpr int kFolder = 715;
inline constexpr int kRequired = 716;
inline constexpr int kFree = 717;
inline constexpr int kCompanyLine = 720;
inline constexpr int kWelcomePicture = 1200;
inline constexpr int kProgressBar = 1500;
}  // namespace item

class PageController : public QObject {
 public:
  PageController(SetupUiState& state, QWidget* page, int pageNo, QWidget* owner);

  // Connects the controls and fills the page (the dialog's opening).
  void Open();
  // A control's command; `fromControl` is false for Cancel by Esc, by closing the page or the
  // main window.
  void Command(int id, bool fromControl);

  QWidget* Page() const { return page_; }
  QWidget* Owner() const { return owner_; }
  int PageNo() const { return pageNo_; }
  QWidget* Item(int id) const;

 protected:
  // The page's own opening and commands; Command returns true when the common procedure
  // must not see the command.
  virtual void Init();
  virtual bool PageCommand(int id, bool fromControl);
  void CommonCommand(int id);
  bool eventFilter(QObject* watched, QEvent* event) override;

  SetupUiState& state_;
  QWidget* page_;
  int pageNo_;
  QWidget* owner_;

 private:
  void Connect(QWidget* control, int id);
  bool CheckFolder();
  void LayoutSetupTypes();
  void InitUserPage();
  void InitProgramFolderPage();
  void InitFinishPage();
  void InitMaintenancePage();
};

// Replaces "%1" in the text of control `item` of `window` (the window's title for 0) by
// `argument`, or by the product name when none is given. False when there is no such control.
bool FormatItemText(SetupUiState& state, int item, std::optional<std::string_view> argument, QWidget* window);
// Replaces "%1" by the product name in the caption of `window` and in the texts of all its
// labels, buttons and group boxes, except the controls numbered in `except` (those that take
// another argument). Fields the user fills are left alone.
void FormatPageTexts(SetupUiState& state, QWidget* window, std::initializer_list<int> except = {});

// Texts between the companion library and Qt.
QString FromCompanion(std::string_view text);
std::string ToCompanion(const QString& text);
// Sets or reads the text of a label, button, line or text box.
void SetItemText(QWidget* control, const QString& text);
QString ItemText(const QWidget* control);

// The vertical offsets from the first setup-type radio's position of the rows of `count`
// setup types spread over `distance` pixels; empty for four types (every row keeps its place).
std::vector<int> SetupTypeRowOffsets(int count, int distance);

}  // namespace setup
