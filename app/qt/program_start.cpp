/*
 * Sets the application's name and a window icon in two sizes, both read from Qt resources.
 */
#include "app/qt/program_start.h"

#include <QApplication>
#include <QIcon>

#include "app/presenter/application_title.h"

void SetUpApplication() {
  QCoreApplication::setApplicationName(QString::fromStdU16String(kApplicationTitle));
  QIcon icon;
  icon.addFile(":/icons/orvessa-32.png");
  icon.addFile(":/icons/orvessa-48.png");
  QApplication::setWindowIcon(icon);
}
