#pragma once
// Driving wizard pages from a test: the demo companion library's resources (whole or in
// part), the pages and dialogs as they appear, and scripted answers to them.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "installer/tools/resource_script.hpp"
#include "installer/ui/companion_ui.hpp"
#include "installer/ui/pages/page.hpp"
#include "tests/installer/companion_fixture.hpp"
#include "tests/installer/ui/window_fixture.hpp"

namespace setup::testing {

inline const std::filesystem::path kDemoDir = std::filesystem::path(VEMORA_SOURCE_DIR) / "tests/installer/demo";

// The resources of the demo companion library, compiled from its script.
inline ResourceMap DemoResources() {
  std::ifstream in(kDemoDir / "demo.rc");
  const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return CompileResourceScript(script, kDemoDir);
}

// The demo resources with only the dialogs named.
inline ResourceMap DemoWithDialogs(const std::set<std::uint32_t>& dialogs) {
  ResourceMap resources = DemoResources();
  std::erase_if(resources, [&](const auto& entry) {
    return entry.first.type == kDialogResource && !dialogs.contains(entry.first.id);
  });
  return resources;
}

inline QWidget* ItemOf(QWidget* page, int id) {
  QWidget* item = FindDialogItem(page, id);
  EXPECT_NE(item, nullptr) << "no item " << id;
  return item;
}

inline void Click(QWidget* page, int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(ItemOf(page, id))) button->click();
}

inline void Type(QWidget* page, int id, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(ItemOf(page, id))) line->setText(text);
}

inline std::string Text(QWidget* page, int id) { return ToCompanion(ItemText(ItemOf(page, id))); }

// The caption and the texts of the labels and buttons of `page` that still hold "%1".
inline std::vector<std::string> UnfilledTexts(QWidget* page) {
  std::vector<std::string> found;
  auto note = [&](const QString& text) {
    if (text.contains(QStringLiteral("%1"))) found.push_back(ToCompanion(text));
  };
  note(page->windowTitle());
  for (QWidget* control : page->findChildren<QWidget*>()) note(ItemText(control));
  return found;
}

// The row of the component list named `name`, clicked on its state picture.
inline void ClickPicture(QWidget* page, const QString& name) {
  auto* list = qobject_cast<QListWidget*>(ItemOf(page, 401));
  const auto found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  const QRect row = list->visualItemRect(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, row.center().y()));
}

// The component list's rows as "name kilobytes".
inline std::vector<std::string> Rows(QWidget* page) {
  auto* list = qobject_cast<QListWidget*>(ItemOf(page, 401));
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i)
    rows.push_back(ToCompanion(list->item(i)->text()) + " " +
                   std::to_string(list->item(i)->data(Qt::UserRole + 1).toLongLong()));
  return rows;
}

// Runs `action` from the event loop as soon as no modal dialog is open.
inline void OnceNoModal(std::function<void()> action) {
  QTimer::singleShot(0, [action = std::move(action)] {
    if (QApplication::activeModalWidget() != nullptr) OnceNoModal(action);
    else action();
  });
}

// Answers pages and modal dialogs as they are shown: each step names the template it expects
// (200 + page number, or the dialog's number) and acts on it once control is back in the
// event loop. Every template shown is recorded.
class PageScript : public QObject {
 public:
  using Action = std::function<void(QWidget*)>;

  PageScript() { QCoreApplication::instance()->installEventFilter(this); }
  ~PageScript() override { QCoreApplication::instance()->removeEventFilter(this); }

  PageScript& Then(int templateId, Action action) {
    steps_.push_back({templateId, std::move(action)});
    return *this;
  }

  const std::vector<int>& Shown() const { return shown_; }
  bool Done() const { return next_ == steps_.size(); }

  // Runs the event loop until the run posts its end, at most `seconds`; the loop's exit code.
  static int RunLoop(int seconds = 20) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(seconds * 1000);
    return QCoreApplication::exec();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() && !seen_.contains(widget)) {
      const QVariant page = widget->property("pageNo");
      const QVariant dialog = widget->property("dialogId");
      if (page.isValid() || dialog.isValid()) {
        seen_.insert(widget);
        connect(widget, &QObject::destroyed, this, [this, widget] { seen_.erase(widget); });
        const int id = page.isValid() ? 200 + page.toInt() : dialog.toInt();
        shown_.push_back(id);
        if (next_ < steps_.size()) {
          Step& step = steps_[next_++];
          EXPECT_EQ(step.templateId, id) << "step " << next_;
          QPointer<QWidget> target(widget);
          QTimer::singleShot(0, widget, [action = step.action, target] {
            if (target) action(target);
          });
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  struct Step {
    int templateId;
    Action action;
  };
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<int> shown_;
  std::set<QObject*> seen_;
};

}  // namespace setup::testing
