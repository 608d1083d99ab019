// The window's small pure rules: error box text, completion, spin position.
#include <QMessageBox>
#include <QTest>

#include "app/entry_completion.h"
#include "app/error_box.h"
#include "app/spin_position.h"
#include "app_tests.h"

namespace {

// Qt Test runs the private slots as tests. A slot ending in _data only fills a table; the slot of
// the same name without the ending then runs once for each row, fetching the columns by name.
class THelpersTest : public QObject {
  Q_OBJECT

 private slots:
  void errorBoxText_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("shown");
    // The rows pin the rule to the last byte's code: above 0x2E, the full stop itself, a stop is
    // added; at or below it the text stays as it is. '-' (0x2D) and '/' (0x2F) are the neighbours
    // on either side.
    QTest::newRow("letter") << QByteArray("Invalid numeric input") << QByteArray("Invalid numeric input.");
    QTest::newRow("digit") << QByteArray("I/O error 32") << QByteArray("I/O error 32.");
    QTest::newRow("quote") << QByteArray("'x' is '") << QByteArray("'x' is '");
    QTest::newRow("full stop") << QByteArray("Done.") << QByteArray("Done.");
    QTest::newRow("byte before the stop") << QByteArray("a-") << QByteArray("a-");
    QTest::newRow("slash, just after") << QByteArray("a/") << QByteArray("a/.");
    // The second byte of a GBK character ("误"), above 0x7F as a byte.
    QTest::newRow("GBK") << QByteArray("\xce\xf3") << QByteArray("\xce\xf3.");
    // There is no last byte to look at, and the result must not become a lone full stop.
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }
  void errorBoxText() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(ErrorBoxText(message.toStdString())), shown);
  }

  void errorBoxIsAStopBoxWithOneOkButton() {
    auto box = MakeErrorBox("Orvessa", "File access denied.", nullptr);
    QCOMPARE(box->windowTitle(), QString("Orvessa"));
    QCOMPARE(box->text(), QString("File access denied."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // Window and application modality both pass; only a box that leaves the other windows usable
    // fails.
    QVERIFY(box->windowModality() != Qt::NonModal);
  }

  void showErrorBoxUsesApplicationTitleAndGbkText() {
    QStringList seen;
    // Collects the texts in place of a real box, which would wait for a click.
    const TErrorBoxShower previous = SetErrorBoxShower(
        [&](const QString& caption, const QString& text) { seen << caption << text; });
    ShowErrorBox("'\xbe\xc5' is not a valid integer value");  // '九'
    // Put back before the comparison: a failing QCOMPARE leaves the function at once, and the
    // installed lambda would then refer to a `seen` that no longer exists.
    SetErrorBoxShower(previous);
    QCOMPARE(seen, QStringList({"Orvessa", QString::fromUtf8("'九' is not a valid integer value.")}));
  }

  void completeEntry_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("highlightStart");
    QTest::addColumn<int>("highlightLength");
    const QStringList speeds = {"57600", "115200"};
    // The entry is an index from 0, with -1 for no match, and the highlight covers what was added:
    // "1" grows to "115200", so it starts at 1 and is 5 long.
    QTest::newRow("first digit") << speeds << "1" << 1 << "115200" << 1 << 5;
    QTest::newRow("whole entry") << speeds << "57600" << 0 << "57600" << 5 << 0;
    // The typed text has to begin the entry, not the other way round: "57600" begins "576000" but
    // does not match it.
    QTest::newRow("longer than entry") << speeds << "576000" << -1 << "576000" << 6 << 0;
    QTest::newRow("begins none") << speeds << "9600" << -1 << "9600" << 4 << 0;
    // Every entry begins with the empty text, yet none may be chosen, or a cleared field would
    // fill itself again.
    QTest::newRow("empty") << speeds << "" << -1 << "" << 0 << 0;
    const QStringList words = {"Alpha", "alpine", "Beta"};
    // Matching ignores case, and only the missing tail comes from the entry: "aLP" plus "ha".
    // "alpine" would match too, but the upper entry wins.
    QTest::newRow("case kept as typed") << words << "aLP" << 0 << "aLPha" << 3 << 2;
    // "Alpha" drops out at the fourth letter, so the search goes on to entry 1.
    QTest::newRow("first match from top") << words << "alpi" << 1 << "alpine" << 4 << 2;
    QTest::newRow("second entry") << words << "b" << 2 << "beta" << 1 << 3;
  }
  void completeEntry() {
    QFETCH(QStringList, entries);
    QFETCH(QString, typed);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(int, highlightStart);
    QFETCH(int, highlightLength);
    const TEntryCompletion c = CompleteEntry(typed, entries);
    QCOMPARE(c.entry, entry);
    QCOMPARE(c.text, text);
    QCOMPARE(c.highlightStart, highlightStart);
    QCOMPARE(c.highlightLength, highlightLength);
  }

  void spinPosition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    // The control held 4; its range is 1..9.
    QTest::newRow("in range") << "7" << 7;
    QTest::newRow("ends") << "1" << 1;
    QTest::newRow("blanks and sign") << " +9 " << 9;
    // A number outside the range is not moved to the nearest end: 10 gives the held 4, not 9.
    QTest::newRow("above") << "10" << 4;
    QTest::newRow("below") << "0" << 4;
    QTest::newRow("negative") << "-3" << 4;
    QTest::newRow("letters") << "com" << 4;
    QTest::newRow("trailing letter") << "5x" << 4;
    QTest::newRow("empty") << "" << 4;
    QTest::newRow("sign only") << "-" << 4;
    // Must count as unusable text and not wrap round to a number that might lie in the range.
    QTest::newRow("too long for any integer") << "99999999999999999999999" << 4;
    // Unicode classes this character as a digit, but only the ASCII digits are to be accepted.
    QTest::newRow("full-width digit") << QString::fromUtf8("５") << 4;
  }
  void spinPosition() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QCOMPARE(SpinPosition(text, 4, 1, 9), position);
  }
};

}  // namespace

// Returns what qExec returns: 0 when all tests passed, otherwise nonzero.
int RunHelpersTests(int argc, char** argv) {
  THelpersTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "helpers_test.moc"
