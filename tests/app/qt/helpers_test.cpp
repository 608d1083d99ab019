// The Qt error box: its look, and the text and caption it is given.
#include <QMessageBox>
#include <QTest>

#include "app/qt/error_box.h"
#include "app_tests.h"

namespace {

class THelpersTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs boxHasItsIconAndOneOkButton once for each of these rows, so its checks are made
  // for both icons.
  void boxHasItsIconAndOneOkButton_data() {
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("error") << QMessageBox::Critical;
    QTest::newRow("notice") << QMessageBox::Information;
  }
  void boxHasItsIconAndOneOkButton() {
    QFETCH(QMessageBox::Icon, icon);
    auto box = MakeMessageBox(icon, "Orvessa", "File access denied.", nullptr);
    QCOMPARE(box->windowTitle(), QString("Orvessa"));
    QCOMPARE(box->text(), QString("File access denied."));
    QCOMPARE(box->icon(), icon);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(box->windowModality() != Qt::NonModal);
  }

  void showErrorBoxUsesApplicationTitleAndUtf8Text() {
    QStringList seen;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // This shower notes what it is given instead of opening a box that would wait for a click. It
    // captures locals by reference, so the previous one goes back before the comparisons: a
    // QCOMPARE that fails returns at once.
    const TErrorBoxShower previous =
        SetErrorBoxShower([&](QMessageBox::Icon icon, const QString& caption, const QString& text) {
          seenIcon = icon;
          seen << caption << text;
        });
    ShowErrorBox("I/O error: 设备上没有空间");  // the locale's strerror text
    SetErrorBoxShower(previous);
    // The text goes in without a full stop and is expected with one; the caption is not an
    // argument of the call.
    QCOMPARE(seen, QStringList({"Orvessa", QString::fromUtf8("I/O error: 设备上没有空间.")}));
    QCOMPARE(seenIcon, QMessageBox::Critical);
  }
};

}  // namespace

int RunHelpersTests(int argc, char** argv) {
  THelpersTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "helpers_test.moc"
