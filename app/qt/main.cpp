#include <QApplication>
#include <QSocketNotifier>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/qt/Unit1.h"
#include "app/qt/desktop_session.h"
#include "app/qt/error_box.h"
#include "app/qt/program_start.h"
#include "os/stop_signals_posix.h"

int main(int argc, char* argv[]) {
  // Before Qt, whose own text on a missing display points nowhere useful.
  if (const std::string message = NoDesktopSessionMessage(std::getenv); !message.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  QApplication application(argc, argv);
  SetUpApplication();
  // A logout without a session manager or a service stop sends SIGTERM or
  // SIGHUP: the window saves as at the session's end and the program ends,
  // with status 1 when that save failed. A send under way stops at its next
  // step first.
  const TStopSignals stopSignals({SIGTERM, SIGHUP});
  QSocketNotifier stopped(StopWakeFd(), QSocketNotifier::Read);
  QObject::connect(&stopped, &QSocketNotifier::activated, [&] {
    stopped.setEnabled(false);
    if (Form1) Form1->ApplicationSessionEnd();
    QCoreApplication::exit(0);
  });
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>();
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return 1;
  }
  Form1 = form.get();
  // Signalled while the start's error box was open.
  if (StopSignal() != 0) {
    form->ApplicationSessionEnd();
    return form->EndedUnsaved() ? 1 : 0;
  }
  form->show();
  const int status = application.exec();
  return status != 0 ? status : form->EndedUnsaved() ? 1 : 0;
}
