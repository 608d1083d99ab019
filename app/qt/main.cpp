#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/qt/Unit1.h"
#include "app/qt/desktop_session.h"
#include "app/qt/error_box.h"
#include "app/qt/program_start.h"

int main(int argc, char* argv[]) {
  // Before Qt, whose own text on a missing display points nowhere useful.
  if (const std::string message = NoDesktopSessionMessage(std::getenv); !message.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  QApplication application(argc, argv);
  SetUpApplication();
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>();
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return 1;
  }
  Form1 = form.get();
  form->show();
  return application.exec();
}
