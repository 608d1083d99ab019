#include "app/qt/busy_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QCursor>
#include <QGuiApplication>

namespace {

bool IsOperatorInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

TBusyWindow::TBusyWindow() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QCoreApplication::instance()->installEventFilter(this);
  // The work ahead keeps the event loop away: get the cursor to the screen now.
  QGuiApplication::sync();
}

TBusyWindow::~TBusyWindow() {
  // Input that arrived during the work is delivered here, into the filter.
  QGuiApplication::sync();
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(this);
  QGuiApplication::restoreOverrideCursor();
}

bool TBusyWindow::eventFilter(QObject*, QEvent* event) {
  if (!IsOperatorInput(event->type())) return false;
  event->ignore();  // a close event must be refused, not only swallowed
  return true;
}
