#include "app/qt/combo_auto_complete.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace {

// A key that types text into the edit, as opposed to a shortcut or a
// control key (Backspace, Tab, Return, ...).
bool TypesText(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isPrint()) return false;
  return true;
}

}  // namespace

TComboAutoComplete::TComboAutoComplete(QComboBox* box, TCompleter complete)
    : QObject(box), box_(box), complete_(std::move(complete)) {
  box_->setCompleter(nullptr);
  box_->setInsertPolicy(QComboBox::NoInsert);
  QLineEdit* edit = box_->lineEdit();
  // Qt picks the entry matching the text when editing finishes; here only a
  // typed character selects one.
  disconnect(edit, &QLineEdit::editingFinished, box_, nullptr);
  connect(edit, &QLineEdit::textEdited, this, &TComboAutoComplete::DropSelection);
  // Keys reach the box, which hands the ones it does not use to its edit.
  box_->installEventFilter(this);
}

bool TComboAutoComplete::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (TypesText(key)) {
      const QLineEdit& edit = *box_->lineEdit();
      const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
      const int end = edit.hasSelectedText() ? edit.selectionEnd() : start;
      const TEntryCompletion completion =
          complete_(TypedText(edit.text().toStdU16String(), start, end, key.text().toStdU16String()));
      if (completion.entry >= 0) {
        Show(completion);
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void TComboAutoComplete::Show(const TEntryCompletion& completion) {
  box_->setCurrentIndex(completion.entry);
  QLineEdit* edit = box_->lineEdit();
  edit->setText(QString::fromStdU16String(completion.text));
  edit->setSelection(completion.highlightStart, completion.highlightLength);
}

void TComboAutoComplete::DropSelection(const QString& text) {
  if (box_->currentIndex() < 0) return;
  QLineEdit* edit = box_->lineEdit();
  const int caret = edit->cursorPosition();
  box_->setCurrentIndex(-1);  // which empties the edit
  edit->setText(text);
  edit->setCursorPosition(caret);
}
