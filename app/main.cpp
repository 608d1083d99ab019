/*
 * Sets up the application, builds and shows the window and runs the event loop; when building
 * throws, the error box appears and the exit code is 1.
 */
#include <QApplication>

#include <exception>
#include <memory>

#include "app/Unit1.h"
#include "app/error_box.h"
#include "app/program_start.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  SetUpApplication();
  // Declared after the application so that it is destroyed first: widgets must not outlive
  // QApplication.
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
