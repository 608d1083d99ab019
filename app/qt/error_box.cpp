/*
 * Sends messages to the operator through one replaceable function, which by default runs a real
 * modal box.
 */
#include "app/qt/error_box.h"

#include <QApplication>

#include <utility>

#include "app/presenter/error_box_text.h"

namespace {

void ShowModalBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  // The temporary box lives until the end of this statement, so it is destroyed only after exec()
  // returns.
  MakeMessageBox(icon, caption, text, QApplication::activeWindow())->exec();
}

TErrorBoxShower& CurrentShower() {
  static TErrorBoxShower shower = ShowModalBox;
  return shower;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& caption,
                                            const QString& text, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(icon, caption, text, QMessageBox::Ok, parent);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  CurrentShower()(icon, caption, text);
}

void ShowErrorBox(std::string_view message) {
  const TErrorBoxContent box = ErrorBoxFor(message);
  ShowMessageBox(QMessageBox::Critical, QString::fromStdU16String(box.caption),
                 QString::fromStdU16String(box.text));
}

TErrorBoxShower SetErrorBoxShower(TErrorBoxShower shower) {
  // Handing back the old shower lets a caller restore it later. An empty one must not be set,
  // since calling it throws std::bad_function_call.
  return std::exchange(CurrentShower(), std::move(shower));
}
