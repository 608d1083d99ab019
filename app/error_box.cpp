/*
 * Turns a GBK error message into Unicode text and passes it to one replaceable function, which by
 * default runs a modal message box. ShowErrorBox and SetErrorBoxShower both reach that function
 * through CurrentShower, so a replacement takes effect from the next message on.
 */
#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

#include "roster/gbk_text.h"

namespace {

void ShowModalErrorBox(const QString& caption, const QString& text) {
  MakeErrorBox(caption, text, QApplication::activeWindow())->exec();
}

TErrorBoxShower& CurrentShower() {
  // Being local, it is initialised on first use, whatever the order in which other statics are set
  // up.
  static TErrorBoxShower shower = ShowModalErrorBox;
  return shower;
}

}  // namespace

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Without the cast, a GBK byte of 0x80 or more would compare as negative where char is signed,
  // and the message would get no full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& caption, const QString& text,
                                          QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text,
                                           QMessageBox::Ok, parent);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void ShowErrorBox(std::string_view message) {
  const QString text = QString::fromStdU16String(GbkToUtf16(ErrorBoxText(message)));
  CurrentShower()(QCoreApplication::applicationName(), text);
}

TErrorBoxShower SetErrorBoxShower(TErrorBoxShower shower) {
  return std::exchange(CurrentShower(), std::move(shower));
}
