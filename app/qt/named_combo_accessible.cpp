/*
 * Gives combo boxes that have an accessible name their own description to screen readers. A
 * factory registered with Qt decides per object whether to supply it, and declines by returning
 * null, so that Qt goes on looking elsewhere.
 */
#include "app/qt/named_combo_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

class TNamedComboAccessible : public QAccessibleWidget {
 public:
  explicit TNamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  int childCount() const override { return Box()->lineEdit() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
    if (index == 1 && Box()->lineEdit()) return QAccessible::queryAccessibleInterface(Box()->lineEdit());
    return nullptr;
  }
  // Comparing pointers works because Qt caches the interface of an object and returns the same one
  // on each query.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->currentText();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Box()->view()->isVisible();
    state.editable = Box()->isEditable();
    return state;
  }
  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& action) override {
    if (action == showMenuAction()) Box()->showPopup();
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboAccessible(const QString& className, QObject* object) {
  // Qt asks with the object's own class name and then with those of its base classes, so
  // subclasses of QComboBox arrive here too.
  if (className != QLatin1String("QComboBox")) return nullptr;
  auto* box = static_cast<QComboBox*>(object);
  // Qt keeps the interface once made, so the name must be set before the box is first queried.
  if (box->accessibleName().isEmpty()) return nullptr;
  return new TNamedComboAccessible(box);
}

}  // namespace

void InstallNamedComboAccessible() {
  static const bool installed = (QAccessible::installFactory(NamedComboAccessible), true);
  (void)installed;
}
