// Runs the window's test classes; "--picture FILE [SCREEN_FILE]" instead
// saves a picture of the window after a Send, and of the whole screen (for
// the documentation).
#include <QApplication>

#include <string_view>

#include "app/qt/program_start.h"
#include "app_tests.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  SetUpApplication();
  if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "--picture")
    return SaveWindowPicture(argv[2], argc == 4 ? argv[3] : nullptr);
  int failed = RunHelpersTests(argc, argv);
  failed += RunWindowTests(argc, argv);
  return failed;
}
