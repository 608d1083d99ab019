// orvessa.exe: the application window, the form, and the message loop
// until the form is closed.
#include "os/win32_api.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <memory>

#include "app/presenter/error_box_text.h"
#include "app/win32/Unit1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
  ::InitCommonControlsEx(&controls);
  // A screen reader gets the names of the controls through COM; it stays
  // until the process ends. Without it the controls keep the system's names.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>();
  } catch (const std::exception& e) {
    const TErrorBoxContent box = ErrorBoxFor(e.what());
    ShowSystemMessageBox(nullptr, MB_ICONSTOP, box.caption, box.text);
    return 1;
  }
  form->Show(showCommand);
  MSG message;
  while (!form->Closed() && ::GetMessageW(&message, nullptr, 0, 0) > 0) DispatchFormMessage(*form, message);
  return form->EndedUnsaved() ? 1 : 0;
}
