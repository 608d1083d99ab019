/*
 * Builds a critical message box and runs it modally, but through a replaceable function: both
 * ShowErrorBox overloads end in whatever CurrentShower holds. The overload for a byte string first
 * turns the message into a caption and a text with ErrorBoxFor.
 */
#include "app/qt/error_box.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

#include "app/presenter/error_box_text.h"

namespace {

void ShowModalErrorBox(const QString& caption, const QString& text) {
  MakeErrorBox(caption, text, QApplication::activeWindow())->exec();
}

// A function-local static is initialised on first use, whichever caller comes first.
TErrorBoxShower& CurrentShower() {
  static TErrorBoxShower shower = ShowModalErrorBox;
  return shower;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& caption, const QString& text, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  // Blocks the whole program even when `parent` is null, as it is with no active window.
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void ShowErrorBox(const QString& caption, const QString& text) { CurrentShower()(caption, text); }

void ShowErrorBox(std::string_view message) {
  const TErrorBoxContent box = ErrorBoxFor(message);
  ShowErrorBox(QString::fromStdU16String(box.caption), QString::fromStdU16String(box.text));
}

TErrorBoxShower SetErrorBoxShower(TErrorBoxShower shower) {
  return std::exchange(CurrentShower(), std::move(shower));
}
