#pragma once

#include <QObject>

#include <functional>
#include <string>

#include "app/presenter/entry_completion.h"

class QComboBox;

// Auto-completion of an editable combo box by a completion rule (for
// ComboBox1, TForm1Presenter::CompleteSpeed): a typed character for which the
// rule selects an entry selects it and shows the rule's text, the rest
// highlighted; any other change of the text by the operator, Backspace
// included, leaves no entry selected. Replaces Qt's own completer.
class TComboAutoComplete : public QObject {
  Q_OBJECT

 public:
  // The text a keystroke would make, to what the box then shows.
  using TCompleter = std::function<TEntryCompletion(const std::u16string& typed)>;

  // Attaches to `box`, which must be editable, and is owned by it.
  TComboAutoComplete(QComboBox* box, TCompleter complete);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(const TEntryCompletion& completion);
  void DropSelection(const QString& text);

  QComboBox* box_;
  TCompleter complete_;
};
