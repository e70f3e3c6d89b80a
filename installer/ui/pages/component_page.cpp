/*
 * Runs the component page, which lists the children of the current level node of the setup-type
 * tree. Each list entry stores its tree node under kNodeRole and, when there is one, its size in
 * kilobytes under kKilobytesRole; the delegate draws both, together with the state picture cells.
 * A left click on the picture column, or Space, toggles the component through ToggleComponent and
 * refreshes the totals and labels. The Open, Close and Cancel level commands move LevelDepth and
 * LevelStack in the shared SetupUiState and rebuild the list and the caption. The selection is
 * saved when the first level is opened from the top and restored when a level is cancelled.
 */
#include "installer/ui/pages/component_page.hpp"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/string_ids.hpp"
#include "installer/engine/components/component_model.hpp"

namespace setup {
namespace {

constexpr int kNodeRole = Qt::UserRole;
constexpr int kKilobytesRole = Qt::UserRole + 1;
// Captions are cut to this many characters after the level name is added.
constexpr int kCaptionLength = 99;
// The item that shows the chosen-of-listed counts for the current row.
constexpr int kCountsItem = 720;

// Draws a row: the state picture, the component's picture when there is a second strip, the
// name, and the size right-aligned.
class ComponentRowDelegate : public QStyledItemDelegate {
 public:
  ComponentRowDelegate(SetupUiState& state, QObject* parent) : QStyledItemDelegate(parent), state_(state) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kComponentRowHeight};
  }

  // The state cell lies at x = 16 × choice state, plus 48 for exclusive members: choice 1 of an
  // exclusive member reads x 64. The strip 2 picture sits at x 18 and moves the text to x 36;
  // otherwise the text starts after the 18-pixel picture column.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect row = option.rect;
    const TComponentItem* item = ComponentOf(state_, index.data(kNodeRole).toInt());
    const StatePictures* pictures = state_.Pictures.get();
    int textLeft = row.left() + kStatePictureWidth;
    if (item != nullptr && pictures != nullptr) {
      const int cell = 16 * (item->State & component_state::kChoiceMask) +
                       ((item->Flags & component_flag::kExclusive) ? 48 : 0);
      if (!pictures->Strip1.isNull()) painter->drawImage(QPoint(row.left(), row.top()), pictures->Strip1, QRect(cell, 0, 16, 16));
      if (!pictures->Strip2.isNull()) {
        const int kind = 16 * ((item->Flags & component_flag::kPictureMask) >> 12);
        painter->drawImage(QPoint(row.left() + 18, row.top()), pictures->Strip2, QRect(kind, 0, 16, 16));
        textLeft = row.left() + 36;
      }
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QRect text(textLeft, row.top(), row.right() - textLeft + 1, row.height());
    painter->fillRect(text, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    // Centres one text line in the 16-pixel row: a font height of 12 gives an offset of 2.
    const int offset = (kComponentRowHeight - option.fontMetrics.height()) / 2;
    const QRect line(text.left() + 2, row.top() + offset, text.width() - 6, option.fontMetrics.height());
    painter->drawText(line, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    const QVariant kilobytes = index.data(kKilobytesRole);
    // The size is right-aligned in the same line as the name; rows without a kilobyte value show
    // no size.
    if (kilobytes.isValid())
      painter->drawText(line, Qt::AlignRight | Qt::AlignTop, QString::number(kilobytes.toLongLong()) + QStringLiteral(" KB"));
  }

 private:
  SetupUiState& state_;
};

// Formatted without sizes; used for the level name in the page caption.
QString ComponentName(SetupUiState& state, int node) { return FromCompanion(FormatComponentLine(state, node, false).Name); }

}  // namespace

QListWidget* ComponentPage::List() const { return list_; }

int ComponentPage::RowNode(int row) const {
  const QListWidgetItem* entry = List() != nullptr ? List()->item(row) : nullptr;
  // -1 when the list is gone or the row does not exist; every caller stops on a negative node.
  return entry != nullptr ? entry->data(kNodeRole).toInt() : -1;
}

void ComponentPage::Init() {
  // Depth is reset and the tree chosen before filling, because FillComponentList reads
  // LevelStack[LevelDepth].
  state_.LevelDepth = 0;
  SelectSetupTypeTree(state_);
  list_ = qobject_cast<QListWidget*>(Item(item::kList));
  QListWidget* list = list_;
  if (list == nullptr) return;
  list->setItemDelegate(new ComponentRowDelegate(state_, list));
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list itself receives key events and its viewport receives mouse events, so the filter is
  // installed on both.
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) { ShowRow(row, false); });
  // At the top level there is nothing to close.
  if (QWidget* close = Item(item::kCloseLevel)) close->hide();

  FillComponentList();
  UpdateSpaceDisplay();
  // Whole rows only: the client height becomes a multiple of the row height.
  const int frame = list->height() - list->viewport()->height();
  // AdjustListHeight works on the viewport height; the frame is taken off and added back around
  // it.
  list->resize(list->width(), AdjustListHeight(list->height() - frame) + frame);
  list->setCurrentRow(0);
  ShowRow(0, false);
}

void ComponentPage::FillComponentList() {
  QListWidget* list = List();
  // Updates are off and signals blocked, so clearing and refilling neither repaints row by row nor
  // fires currentRowChanged.
  list->setUpdatesEnabled(false);
  const QSignalBlocker quiet(list);
  list->clear();
  for (int node : ListedChildren(state_, state_.LevelStack[static_cast<std::size_t>(state_.LevelDepth)].Node)) {
    const ComponentLine line = FormatComponentLine(state_, node, true);
    auto* entry = new QListWidgetItem(FromCompanion(line.Name), list);
    entry->setData(kNodeRole, node);
    if (line.Kilobytes) entry->setData(kKilobytesRole, QVariant::fromValue<qlonglong>(*line.Kilobytes));
  }
  list->setUpdatesEnabled(true);
}

void ComponentPage::UpdateSpaceDisplay() {
  // Totals are recomputed before the two labels read them.
  UpdateSpaceTotals(state_, -1);
  SetItemText(Item(item::kRequired), FromCompanion(ShowMegabytes(MegabyteTenths(state_.Totals.RequiredTotal))));
  SetItemText(Item(item::kFree), FromCompanion(ShowMegabytes(MegabyteTenths(state_.FreeSpace))));
}

void ComponentPage::ToggleRow(int row) {
  const int node = RowNode(row);
  std::vector<int> cleared;
  // Nothing changes when the row has no node or ToggleComponent refuses the toggle.
  if (node < 0 || !ToggleComponent(state_, node, &cleared)) return;
  // Read straight after the toggle, before UpdateSpaceTotals below recomputes the totals.
  const std::int64_t toggled = state_.Totals.ToggledBytes;
  SetItemText(Item(item::kRequired), FromCompanion(ShowMegabytes(MegabyteTenths(state_.Totals.RequiredTotal))));
  SetItemText(Item(item::kFree), FromCompanion(ShowMegabytes(MegabyteTenths(state_.FreeSpace))));
  QListWidget* list = List();
  // Only rows of this level are updated; cleared nodes that are not listed here need no redraw.
  list->item(row)->setData(kKilobytesRole, QVariant::fromValue<qlonglong>(BytesToKilobytes(toggled)));
  // The members the choice cleared show their new state and size.
  for (int other = 0; other < list->count(); ++other) {
    const int otherNode = RowNode(other);
    if (std::find(cleared.begin(), cleared.end(), otherNode) != cleared.end())
      list->item(other)->setData(kKilobytesRole,
                                 QVariant::fromValue<qlonglong>(*FormatComponentLine(state_, otherNode, true).Kilobytes));
  }
  UpdateSpaceTotals(state_, -1);
  list->viewport()->update();
}

void ComponentPage::ShowRow(int row, bool toggle) {
  const int node = RowNode(row);
  if (node < 0) return;
  const std::size_t index = state_.TypeTree.Nodes[static_cast<std::size_t>(node)].Component;
  // The header number is the component's index plus one.
  if (const auto header = LoadComponentHeader(*state_.CompanionLib, static_cast<std::uint32_t>(index + 1)))
    SetItemText(Item(item::kDescription), FromCompanion(header->Description));
  if (toggle) ToggleRow(row);
  // The totals are recomputed for this node alone, so ListedTop counts the components listed under
  // it.
  ResetSelectionTotals(state_);
  ApplySelection(state_, node, 0, Choice{});
  const QString counts =
      state_.Totals.ListedTop > 0
          ? FromCompanion(FormatNumbers(state_.CompanionLib->StringOrEmpty(text::kChosenOfListed), {state_.Totals.ChosenTop, state_.Totals.ListedTop}))
          : QString();
  SetItemText(Item(kCountsItem), counts);
  // The counts are non-empty only when the node has listed children, so only then can its level be
  // opened.
  if (QWidget* open = Item(item::kOpenLevel)) open->setEnabled(!counts.isEmpty());
}

// Returns true when the command was handled here. False passes it on, for example a Cancel at the
// top level.
bool ComponentPage::PageCommand(int id, bool fromControl) {
  if (id == item::kOpenLevel) {
    ChangeLevel(true, false);
    return true;
  }
  if (id == item::kCloseLevel) {
    if (state_.LevelDepth > 0) ChangeLevel(false, false);
    return true;
  }
  // Inside a level, Cancel Level, or a Cancel not sent from a control, goes back one level and
  // restores the selection instead of leaving the page.
  if ((id == item::kCancelLevel || (id == item::kCancel && !fromControl)) && state_.LevelDepth > 0) {
    ChangeLevel(false, true);
    return true;
  }
  return false;
}

void ComponentPage::ChangeLevel(bool open, bool restore) {
  QListWidget* list = List();
  const int from = state_.LevelDepth;
  const int row = list->currentRow();
  if (open) {
    const int node = RowNode(row);
    // Depth stays below kLevelStackSize; a row without a node cannot be opened.
    if (node < 0 || from + 1 >= static_cast<int>(kLevelStackSize)) return;
    // The row is kept in the level being left, so closing returns to it.
    state_.LevelStack[static_cast<std::size_t>(from)].Row = row;
    state_.LevelDepth = from + 1;
    state_.LevelStack[static_cast<std::size_t>(state_.LevelDepth)] = LevelEntry{node, 0};
    // The selection snapshot is taken only when the first level is opened from the top.
    if (state_.LevelDepth == 1) SaveRestoreSelection(state_, node, false);
  } else {
    const int left = state_.LevelStack[static_cast<std::size_t>(from)].Node;
    state_.LevelDepth = from - 1;
    if (restore) {
      SaveRestoreSelection(state_, left, true);
      UpdateSpaceDisplay();
    } else {
      // Closing without restore lets the parent's state reflect the choices made inside.
      UpdateParentState(state_, left);
    }
  }

  QString caption = page_->windowTitle();
  const int shown = state_.LevelStack[static_cast<std::size_t>(state_.LevelDepth)].Node;
  // Only the first opening keeps the caption whole. "Setup(Tools)" opening "Editors" becomes
  // "Setup(Editors)", and closing back to the top gives "Setup".
  if (!(open && state_.LevelDepth == 1)) {
    const qsizetype bracket = caption.indexOf(QLatin1Char('('));
    if (bracket >= 0) caption.truncate(bracket);
  }
  if (state_.LevelDepth > 0) caption += QStringLiteral("(") + ComponentName(state_, shown) + QStringLiteral(")");
  page_->setWindowTitle(caption.left(kCaptionLength));

  FillComponentList();
  const int select = open ? 0 : state_.LevelStack[static_cast<std::size_t>(state_.LevelDepth)].Row;
  {
    // Signals are blocked so ShowRow runs once, explicitly, below.
    const QSignalBlocker quiet(list);
    list->setCurrentRow(select);
  }
  list->setFocus();
  ShowRow(select, false);

  // The buttons change only when crossing between the top level and a sublevel: Back and Next show
  // at the top, Close Level inside, and the visible one becomes the default.
  if ((from == 0) != (state_.LevelDepth == 0)) {
    const bool top = state_.LevelDepth == 0;
    QWidget* next = Item(item::kNext);
    QWidget* close = Item(item::kCloseLevel);
    if (QWidget* back = Item(item::kBack)) back->setVisible(top);
    if (next != nullptr) next->setVisible(top);
    if (close != nullptr) close->setVisible(!top);
    if (auto* button = qobject_cast<QPushButton*>(top ? next : close)) button->setDefault(true);
  }
}

bool ComponentPage::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only releases, double clicks and key presses are handled here.
  if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress)
    return PageController::eventFilter(watched, event);
  QListWidget* list = list_;
  if (list != nullptr && watched == list->viewport()) {
    if (type == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const int row = list->indexAt(mouse->position().toPoint()).row();
      if (mouse->button() == Qt::LeftButton && row >= 0) {
        // A click on the state picture toggles the row; elsewhere it only selects it.
        const bool onPicture = mouse->position().x() <= kStatePictureWidth;
        if (list->currentRow() != row) list->setCurrentRow(row);
        ShowRow(row, onPicture);
      }
    } else if (type == QEvent::MouseButtonDblClick) {
      // Double clicks on the rows are swallowed, so they add nothing to the two single clicks.
      return true;
    }
  } else if (list != nullptr && watched == list && type == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    ShowRow(list->currentRow(), true);
    // Space toggles the current row and is consumed, so the list does not handle it as well.
    return true;
  }
  return PageController::eventFilter(watched, event);
}

}  // namespace setup
