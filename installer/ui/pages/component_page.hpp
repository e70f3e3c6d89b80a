#pragma once
// The component page: the components of one level of the setup-type tree in a list with state
// pictures and sizes, opened level by level, with the megabytes required and free.

#include <QImage>
#include <QListWidget>
#include <QPointer>

#include "installer/ui/pages/page.hpp"

namespace setup {

// The list's pictures: strip 1 holds the state cells (not chosen, chosen, partly chosen, then
// the same for exclusive members), strip 2 one picture per component kind.
struct StatePictures {
  QImage Strip1;
  QImage Strip2;
};

inline constexpr int kComponentRowHeight = 16;
inline constexpr int kStatePictureWidth = 18;  // a click left of this toggles the row

class ComponentPage : public PageController {
 public:
  using PageController::PageController;

  QListWidget* List() const;
  // Toggles the component in `row` as a click on its state picture does.
  void ToggleRow(int row);

 protected:
  void Init() override;
  bool PageCommand(int id, bool fromControl) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillComponentList();
  void UpdateSpaceDisplay();
  void ShowRow(int row, bool toggle);
  void ChangeLevel(bool open, bool restore);
  int RowNode(int row) const;

  QPointer<QListWidget> list_;
};

}  // namespace setup
