/*
 * Builds Qt widgets and images from a companion library's dialog and bitmap resources.
 * LoadCompanionDialog feeds a dialog template to a QUiLoader that makes a BevelWidget for the
 * "Bevel" class. FindDialogItem finds a control by its controlId property, and LoadCompanionBitmap
 * decodes a bitmap resource.
 */
#include "installer/ui/companion_ui.hpp"

#include <QBuffer>
#include <QUiLoader>

#include <climits>

#include "installer/ui/bevel.hpp"

namespace setup {
namespace {

// Creates the installer's own controls named in templates ("Bevel"); everything else as usual.
class BevelAwareLoader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    if (className == QLatin1String("Bevel")) {
      auto* bevel = new BevelWidget(parent);
      bevel->setObjectName(name);
      return bevel;
    }
    return QUiLoader::createWidget(className, parent, name);
  }
};

}  // namespace

QWidget* LoadCompanionDialog(const CompanionLibrary& library, std::uint32_t id, QWidget* parent) {
  const std::string* form = library.Resource(kDialogResource, id);
  if (form == nullptr) return nullptr;
  // QByteArray copies the template, so the buffer reads from its own bytes.
  QByteArray bytes(form->data(), static_cast<qsizetype>(form->size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  BevelAwareLoader loader;
  QWidget* dialog = loader.load(&buffer, parent);
  if (dialog == nullptr)
    throw CompanionFormatError("dialog " + std::to_string(id) + " cannot be read: " +
                               loader.errorString().toStdString());
  return dialog;
}

QWidget* FindDialogItem(QWidget* dialog, int item) {
  if (dialog == nullptr || item == 0) return dialog;
  // findChildren searches all descendants, not just direct children. The first one with a matching
  // controlId wins, and children without the property are skipped.
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    const QVariant id = child->property(kControlIdProperty);
    if (id.isValid() && id.toInt() == item) return child;
  }
  return nullptr;
}

QImage LoadCompanionBitmap(const CompanionLibrary& library, std::uint32_t id) {
  const std::string* data = library.Resource(kBitmapResource, id);
  // QImage::fromData takes an int length, so a resource larger than INT_MAX gives a null image, as
  // an absent one does.
  if (data == nullptr || data->size() > static_cast<std::size_t>(INT_MAX)) return {};
  return QImage::fromData(reinterpret_cast<const uchar*>(data->data()), static_cast<int>(data->size()));
}

}  // namespace setup
