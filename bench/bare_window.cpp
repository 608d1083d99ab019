// The yardstick for the window's start-up: TForm1's controls made of Qt's
// stock widgets, at the same places with the same captions and texts, and no
// program behind them (no presenter, no page font, no settings file).
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "roster/duty_roster.h"
#include "text/gbk_text.h"

namespace {

template <class TWidget>
TWidget* Place(TWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("TalvimoV3.2");
  QFont font;
  font.setFamilies({"SimSun", QString::fromUtf8("宋体"), "WenQuanYi Micro Hei Mono"});
  font.setPixelSize(12);
  window.setFont(font);
  window.setGeometry(302, 275, 447, 255);

  auto* preview = Place(new QGroupBox(QString::fromUtf8("效果预览"), &window), 8, 8, 145, 169);
  auto* image = Place(new QLabel(preview), 8, 16, 128, 144);
  QPixmap black(128, 144);
  black.fill(Qt::black);
  image->setPixmap(black);

  auto* pages = Place(new QTabWidget(&window), 158, 11, 281, 166);
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    auto* sheet = new QWidget;
    pages->addTab(sheet, QString::fromUtf8(kDayTabCaptions[day - 1]));
    auto* group = Place(new QGroupBox(QString::fromUtf8("文本窗口"), sheet), 40, 4, 193, 117);
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
      Place(new QLineEdit(QString::fromStdU16String(GbkToUtf16(kDefaultRosterLines[line - 1])), group), 40,
            16 + 24 * (line - 1), 121, 20);
  }

  auto* port = Place(new QGroupBox(QString::fromUtf8("串口设置"), &window), 8, 184, 145, 57);
  Place(new QLabel("COM", port), 11, 19, 18, 12);
  Place(new QLineEdit("1", port), 32, 16, 17, 20);
  auto* up = Place(new QToolButton(port), 49, 16, 16, 10);
  up->setArrowType(Qt::UpArrow);
  auto* down = Place(new QToolButton(port), 49, 26, 16, 10);
  down->setArrowType(Qt::DownArrow);
  auto* speed = Place(new QComboBox(port), 72, 16, 65, 20);
  speed->setEditable(true);
  speed->addItems({"57600", "115200"});

  Place(new QPushButton(QString::fromUtf8("发 送"), &window), 160, 208, 185, 33);
  Place(new QPushButton(QString::fromUtf8("退 出"), &window), 368, 208, 73, 33);
  Place(new QLabel(QString::fromUtf8("Orvessa 3.2.0 · LED 值班显示屏"), &window), 208, 184, 180, 12)
      ->adjustSize();

  window.show();
  return application.exec();
}
