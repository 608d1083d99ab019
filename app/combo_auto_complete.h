#pragma once

#include <QObject>

class QComboBox;
struct TEntryCompletion;

// Auto-completion of an editable combo box from its entries (CompleteEntry):
// a typed character that makes the text begin an entry selects it and shows
// the rest of it highlighted; any other change of the text by the operator,
// Backspace included, leaves no entry selected. Replaces Qt's own completer.
class TComboAutoComplete : public QObject {
  Q_OBJECT

 public:
  // Attaches to `box`, which must be editable, and is owned by it.
  explicit TComboAutoComplete(QComboBox* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(const TEntryCompletion& completion);
  void DropSelection(const QString& text);

  QComboBox* box_;
};
