// The main window on the offscreen platform: start, layout, Send, close.
// Every test runs in a fresh working directory of its own; ports are fakes
// or pseudo-terminals, never a device of the machine.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

#include "app/qt/Unit1.h"
#include "app/qt/error_box.h"
#include "app/qt/page_font_holder.h"
#include "app/qt/page_preview.h"
#include "app/qt/up_down.h"
#include "link/upload.h"
#include "orvessa_version.h"
#include "os/file_lock.h"
#include "roster/send_record.h"
#include "roster/settings_file.h"
#include "text/gbk_text.h"
#include "app_tests.h"

namespace {

// Goes through UTF-16, the units a QString is made of, so the tests can compare the window's text
// with the GBK bytes of the file and of the default roster.
QString FromGbk(const std::string& gbk) { return QString::fromStdU16String(GbkToUtf16(gbk)); }
std::string ToGbk(const QString& text) { return Utf16ToGbk(text.toStdU16String()); }

// A file that cannot be opened and an empty file both give an empty array. A test that has to tell
// the two apart asks QFile::exists as well.
QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A QVERIFY or QCOMPARE that fails here returns from this helper alone: Qt Test counts the test as
// failed, but the caller still runs on.
void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Splits at LF and drops the empty piece after the last one: "3\r\n1\r\n" gives "3" and "1". One
// line without its CR empties the whole list, so a test that expects 30 lines fails on it. The 30
// are the port, the speed choice and 28 roster lines; roster line i is thus element i + 2.
QList<QByteArray> FileLines(const QString& path) {
  QList<QByteArray> lines = ReadFileBytes(path).split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  for (QByteArray& line : lines) {
    if (!line.endsWith('\r')) return {};  // every line must end with CR LF
    line.chop(1);
  }
  return lines;
}

// The inner QImage only wraps the canvas's memory. copy() gives the result pixels of its own, so
// it stays valid after the canvas is gone, as in ExpectedSundayPage, where the canvas is a local.
QImage CanvasImage(const TPageCanvas& canvas) {
  return QImage(canvas.Bits(), TPageCanvas::kWidth, TPageCanvas::kHeight, TPageCanvas::kBytesPerLine,
                QImage::Format_RGB888)
      .copy();
}

// Has the size and pixel format of CanvasImage's result, so that == between the two compares
// pixels and does not fail on the format.
QImage BlackPage() {
  QImage black(TPageCanvas::kWidth, TPageCanvas::kHeight, QImage::Format_RGB888);
  black.fill(Qt::black);
  return black;
}

// What an upload did to a port that goes nowhere.
struct TPortLog {
  // Entry i of speeds and entry i of parities come from the same ApplyLineSettings call, so the
  // two vectors have equal length.
  std::vector<int> speeds;
  std::vector<TParity> parities;
  std::vector<std::uint8_t> bytes;
};

// The window owns the port it is given, while the log is shared with the test. The test can
// therefore read what was written however long the window keeps the port.
class TRecordingPort : public TPanelPort {
 public:
  explicit TRecordingPort(std::shared_ptr<TPortLog> log) : log_(std::move(log)) {}
  void ApplyLineSettings(int speed, TParity parity) override {
    log_->speeds.push_back(speed);
    log_->parities.push_back(parity);
  }
  void Write(std::span<const std::uint8_t> bytes) override {
    // Appends, so the bytes of several sends to the same log run together. A size of exactly
    // kUploadStreamSize therefore means that one whole upload came and nothing else.
    log_->bytes.insert(log_->bytes.end(), bytes.begin(), bytes.end());
  }
  const std::string& Name() const override { return name_; }
  void Close() override {}

 private:
  std::shared_ptr<TPortLog> log_;
  // The window puts this name into the send record as the device;
  // sendLeavesARecordWithOriginWindow looks for it there.
  std::string name_ = "fake";
};

// A pseudo-terminal standing for the panel's port: what an upload writes to
// it is read from its other end, on a thread, until a whole upload has come
// or 5 s pass without a byte.
class TPanelPty {
 public:
  // When openpty fails, path_ stays empty and no thread is started. A test asks Opened() first,
  // before it hands Services() to a window.
  TPanelPty() {
    char name[256];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    path_ = name;
    // The window writes the upload on the test's own thread, and a terminal holds only a limited
    // amount unread. Without a second thread reading at the same time, a long write could block
    // for good.
    reader_ = std::thread([this] {
      std::uint8_t chunk[4096];
      pollfd p{master_, POLLIN, 0};
      // poll gives 1 when there is something to read, 0 after 5 s of silence and -1 on an error;
      // the last two end the loop. The 5 s start anew with each chunk, so a slow upload is not cut
      // off as long as bytes keep coming.
      while (got_.size() < kUploadStreamSize && ::poll(&p, 1, 5000) == 1) {
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) break;
        got_.insert(got_.end(), chunk, chunk + n);
      }
    });
  }
  // The thread reads master_ and fills got_, so it has to end before the descriptors are closed
  // and the members go. Destroying a std::thread that is still joinable would also end the
  // program. If nothing was ever sent, this waits out the 5 s.
  ~TPanelPty() {
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  // The reading thread holds this object's address and the object owns two descriptors, so a copy
  // would share both and close the descriptors twice.
  TPanelPty(const TPanelPty&) = delete;
  TPanelPty& operator=(const TPanelPty&) = delete;

  bool Opened() const { return !path_.empty(); }
  // Every port is this terminal, the clock reads `clock`.
  TUploadServices Services(TClockReading clock) const {
    // The port number asked for is ignored. The path and the clock are captured by value, so the
    // services do not refer to this object, and the pause returns at once so that a test does not
    // wait for it.
    return {[path = path_](int) { return OpenPanelDevice(path); }, [clock] { return clock; }, [](int) {}};
  }
  // What came, once the reading has ended.
  std::vector<std::uint8_t> Received() {
    // The join is what makes got_ ready to read without a lock: after it no other thread touches
    // the vector. A second call finds the thread no longer joinable and returns the same bytes.
    if (reader_.joinable()) reader_.join();
    return got_;
  }

 private:
  int master_ = -1;
  // Kept open although nothing here writes to it. On Linux, reading the master end fails once the
  // last descriptor of the slave end is closed, so this one keeps the reading independent of when
  // the upload opens and closes its own.
  int slave_ = -1;
  std::string path_;
  std::vector<std::uint8_t> got_;
  std::thread reader_;
};

struct TErrorBoxSeen {
  QString caption;
  QString text;
  // Whether a TForm1 was visible at the moment the box came: false for an error reported while the
  // window starts, true for one reported at a close that fails.
  bool windowShown = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Searches the application's top-level widgets instead of asking a known window, because a box can
// come while the window is still being made and the test has no pointer to it yet.
bool AnyFormShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TForm1*>(w) && w->isVisible()) return true;
  return false;
}

// Types `keys` into `widget`: '\b' is Backspace, '\r' Return.
void TypeKeys(QWidget* widget, const QString& keys) {
  // One key event for each character, so that the speed box's completion acts between them: after
  // "1" the rest, "15200", is highlighted, and a second "1" replaces that highlight.
  for (QChar c : keys) {
    if (c == u'\b')
      QTest::keyClick(widget, Qt::Key_Backspace);
    else if (c == u'\r')
      QTest::keyClick(widget, Qt::Key_Return);
    else
      QTest::keyClicks(widget, QString(c));
  }
}

// A line edit's pixels inside its frame, as grabbed (device pixels).
struct TBoxPixels {
  explicit TBoxPixels(QWidget* box) {
    const QPixmap grabbed = box->grab();
    ratio = qRound(grabbed.devicePixelRatio());
    image = grabbed.toImage();
    // The grab is in device pixels, the frame in the widget's own, so two pixels of frame on each
    // side are 2 at ratio 1 and 4 at ratio 2.
    inside = QRect(QPoint(0, 0), image.size()).adjusted(2 * ratio, 2 * ratio, -2 * ratio, -2 * ratio);
  }
  // The first column whose pixels inside are all `color`; -1 for none.
  int MarkColumn(const QColor& color) const {
    // A column counts only when it has exactly this colour from the top to the bottom inside the
    // frame, so a letter or a blended edge that merely touches the colour is not taken for the
    // mark.
    for (int x = inside.left(); x <= inside.right(); ++x) {
      bool all = true;
      for (int y = inside.top(); y <= inside.bottom() && all; ++y) all = image.pixelColor(x, y) == color;
      if (all) return x;
    }
    return -1;
  }
  // The last column inside with a dark pixel (text drawn in full), but for
  // the mark's own, from `mark` one pixel wide; -1 for none.
  int RightmostInk(int mark = -1) const {
    // Scans from the right, so the first hit is the answer. The mark's own columns, mark to mark +
    // ratio - 1, are left out because the highlight colour may itself be dark. With the default of
    // -1 the columns left out are -1 to ratio - 2, which lie left of the inside area, so none is
    // lost.
    for (int x = inside.right(); x >= inside.left(); --x)
      for (int y = inside.top(); y <= inside.bottom(); ++y)
        if ((x < mark || x >= mark + ratio) && qGray(image.pixel(x, y)) < 0x80) return x;
    return -1;
  }
  QImage image;
  QRect inside;
  int ratio = 1;
};

// Qt Test calls initTestCase once, then init and cleanup around every test function and every row
// of its _data function, in the order of declaration. State kept in the members is reset by init,
// except for clock_ and startDir_, which hold for the whole run.
class TWindowTest : public QObject {
  Q_OBJECT

 private:
  // Shown, as the program start does.
  std::unique_ptr<TForm1> MakeForm(TUploadServices services) {
    // The window is made first and shown second: damagedFileShowsErrorBeforeWindow relies on an
    // error of the file being reported in between. A test that needs a zhiban.ini has to write it
    // before calling this.
    auto form = std::make_unique<TForm1>(std::move(services), OpenUnifontGlyphSource());
    form->show();
    return form;
  }
  std::unique_ptr<TForm1> MakeForm() { return MakeForm(RecordingServices()); }

  // Ports that open and record, or (opens == false) fail to open; the port
  // numbers asked for are kept.
  TUploadServices RecordingServices(bool opens = true) {
    // The number is noted before the port is refused, so attempts that fail are seen in
    // portsAsked_ too. The functions capture this and read log_ and clock_ when they are called,
    // not when the services are made.
    return {[this, opens](int port) -> std::unique_ptr<TPanelPort> {
              portsAsked_.push_back(port);
              if (!opens) return nullptr;
              return std::make_unique<TRecordingPort>(log_);
            },
            [this] { return clock_; }, [](int) {}};
  }

  // Sunday's page for the window's roster at the test clock.
  QImage ExpectedSundayPage(const TForm1& form, std::vector<std::uint8_t>* stream = nullptr) {
    TPageFont font(OpenUnifontGlyphSource());
    TPageCanvas canvas;
    SetUpPageCanvas(canvas, font);
    // UploadStream draws on the canvas as it builds the bytes, and the page still on it afterwards
    // is the one returned. Roster and controls are read at the time of the call, so a test calls
    // this after its last edit. The window is compared with the program's own stream, so these
    // tests check the way to the port and the preview, not the stream's format.
    std::vector<std::uint8_t> bytes = UploadStream(form.RosterFromControls(), canvas, clock_);
    if (stream) *stream = std::move(bytes);
    return CanvasImage(canvas);
  }

  // A relative name: it means the file in the test's own directory, since init changes the working
  // directory before each test.
  static QString Ini() { return QStringLiteral("zhiban.ini"); }

  std::unique_ptr<QTemporaryDir> dir_;
  QString startDir_;
  TErrorBoxShower previousShower_;
  std::vector<TErrorBoxSeen> boxes_;
  std::vector<int> portsAsked_;
  std::shared_ptr<TPortLog> log_;
  TClockReading clock_;

 private slots:
  void initTestCase() {
    // init does not set this clock again, so it is the same in every test and the expected stream
    // can be computed after the Send with the time the Send used.
    QVERIFY(MakeClockReading(2024, 3, 17, 9, 30, 15, clock_));  // a Sunday
    startDir_ = QDir::currentPath();
  }

  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
    boxes_.clear();
    portsAsked_.clear();
    // A new log for each test instead of an emptied one: a port that still held the old one could
    // not write into this test's.
    log_ = std::make_shared<TPortLog>();
    // From here on a message box becomes an entry in boxes_ and returns at once. A real one would
    // wait for a click that does not come in a test run.
    previousShower_ =
        SetErrorBoxShower([this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
          boxes_.push_back({caption, text, AnyFormShown(), icon});
        });
  }

  void cleanup() {
    SetErrorBoxShower(previousShower_);
    // Runs after a failed test as well. The working directory is left before dir_.reset() deletes
    // it, so the process does not stay in a directory that no longer exists.
    QDir::setCurrent(startDir_);
    dir_.reset();
  }

  void startsWithDefaultsWithoutFile() {
    auto form = MakeForm();
    QCOMPARE(form->windowTitle(), QString("TalvimoV3.2"));
    for (int i = 0; i < TDutyRoster::kLines; ++i)
      QCOMPARE(form->RosterEdits[i]->text(), FromGbk(kDefaultRosterLines[i % TDutyRoster::kLinesPerDay]));
    QCOMPARE(form->Edit1->text(), QString("1"));
    QCOMPARE(form->UpDown1->Position(), 1);
    QCOMPARE(form->ComboBox1->currentIndex(), 0);
    QCOMPARE(form->ComboBox1->currentText(), QString("57600"));
    QCOMPARE(form->Image1->Picture(), BlackPage());
    QVERIFY(boxes_.empty());
    // Starting without a file must not create one; only a close or the session's end saves.
    QVERIFY(!QFile::exists(Ini()));
  }

  void controlsAreLaidOutAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    auto row = [](const QString& name, const QString& parent, QRect geometry, const QString& caption) {
      QTest::newRow(name.toLatin1()) << name << parent << geometry << caption;
    };
    row("GroupBox2", "Form1", {8, 8, 145, 169}, QString::fromUtf8("效果预览"));
    row("Image1", "GroupBox2", {8, 16, 128, 144}, QString());
    row("PageControl1", "Form1", {158, 11, 281, 166}, QString());
    row("GroupBox1", "Form1", {8, 184, 145, 57}, QString::fromUtf8("串口设置"));
    row("Label1", "GroupBox1", {11, 19, 18, 12}, "COM");
    row("Edit1", "GroupBox1", {32, 16, 17, 20}, "1");
    row("UpDown1", "GroupBox1", {49, 16, 16, 20}, QString());
    row("ComboBox1", "GroupBox1", {72, 16, 65, 20}, "57600");
    row("Button1", "Form1", {160, 208, 185, 33}, QString::fromUtf8("发 送"));
    row("Button2", "Form1", {368, 208, 73, 33}, QString::fromUtf8("退 出"));
    row("Label3", "Form1", {208, 184, 180, 12}, QString());
    for (int day = 1; day <= TDutyRoster::kDays; ++day) {
      const QString group = QString("GroupBox%1").arg(day + 2);
      row(group, QString("TabSheet%1").arg(day), {40, 4, 193, 117}, QString::fromUtf8("文本窗口"));
      for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
        row(QString("Edit%1").arg(EditBoxNumber(day, line)), group, {40, 16 + 24 * (line - 1), 121, 20},
            FromGbk(kDefaultRosterLines[line - 1]));
    }
  }
  void controlsAreLaidOutAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto form = MakeForm();
    const QWidget* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // A widget's geometry is relative to its parent, so the rectangles in the rows mean something
    // only together with the parent's name.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
      // The caption whole within the label, narrowed where the face is wider
      // than SimSun, and drawn from its top, where the letters lie.
      const int width = label->fontMetrics().horizontalAdvance(label->text());
      QVERIFY2(width <= label->width(), qPrintable(QString("%1 pixels wide").arg(width)));
      QVERIFY(label->alignment() & Qt::AlignTop);
      QVERIFY(label->fontMetrics().ascent() <= label->height());
    }
    QString shown;
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) shown = box->title();
    if (auto* label = qobject_cast<const QLabel*>(widget)) shown = label->text();
    if (auto* button = qobject_cast<const QPushButton*>(widget)) shown = button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) shown = edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) shown = combo->currentText();
    // Label3 carries the program's version, which changes. Its row therefore has an empty caption,
    // and the test looks for kOrvessaVersion within the text.
    if (name == "Label3")
      QVERIFY(shown.contains(QString::fromUtf8(kOrvessaVersion.data(), qsizetype(kOrvessaVersion.size()))));
    else
      QCOMPARE(shown, caption);
  }

  void windowAndPagesAreAsDesigned() {
    auto form = MakeForm();
    QCOMPARE(form->objectName(), QString("Form1"));
    QCOMPARE(form->size(), QSize(447, 255));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // This is the family the window asks for. The face actually drawn depends on the fonts of the
    // machine, which is why the label checks above allow for a wider one.
    QCOMPARE(form->font().families().value(0), QString("SimSun"));
    QCOMPARE(form->font().pixelSize(), 12);
    QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    QCOMPARE(form->PageControl1->count(), TDutyRoster::kDays);
    QCOMPARE(form->PageControl1->currentIndex(), 0);
    for (int day = 1; day <= TDutyRoster::kDays; ++day) {
      QWidget* sheet = form->PageControl1->widget(day - 1);
      QCOMPARE(sheet, form->TabSheets[day - 1]);
      QCOMPARE(sheet->objectName(), QString("TabSheet%1").arg(day));
      QCOMPARE(form->PageControl1->tabText(day - 1), QString::fromUtf8(kDayTabCaptions[day - 1]));
    }
    QCOMPARE(form->FontDialog1->objectName(), QString("FontDialog1"));
    QVERIFY(!form->FontDialog1->isWidgetType());
  }

  // On a screen of 1280 x 1024 pixels the window lies at its designed place;
  // at twice the size (the scaled run) that place, scaled, would run off
  // the right and the bottom, so the window moves just enough: its right and
  // bottom edges on the screen's, at (370, 460) in screen pixels.
  void windowLiesWithinTheWorkArea() {
    auto form = MakeForm();
    const qreal ratio = form->devicePixelRatioF();
    QVERIFY(ratio == 1 || ratio == 2);
    const QRect area = form->screen()->availableGeometry();
    QCOMPARE(area, QRect(0, 0, qRound(1280 / ratio), qRound(1024 / ratio)));
    // At ratio 2, 1280 - 370 = 910 and 1024 - 460 = 564 screen pixels are left for the window with
    // its frame. At the designed place scaled, (604, 550), it would reach to 1514 and 1114, past
    // both edges.
    QCOMPARE(form->pos() * ratio, ratio == 1 ? QPoint(302, 275) : QPoint(370, 460));
    QVERIFY(area.contains(form->frameGeometry()));
  }

  void tabKeyFollowsTheTabOrder() {
    auto form = MakeForm();
    // Keyboard focus exists only in the active window. Without this and the wait, focusWidget()
    // could be null and the Tab keys would go nowhere.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Button1->setFocus();
    QStringList order;
    // Ten steps: nine different stops and then the first again, which shows that the order closes.
    // Of the roster boxes only Edit2 to Edit5 appear, since those of the other days are on hidden
    // pages.
    for (int i = 0; i < 10; ++i) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus);
      // The focus is really on the tab bar inside the page control, so it is entered under the
      // control's name.
      order << (focus == form->PageControl1->tabBar() ? QString("PageControl1") : focus->objectName());
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"Button1", "Button2", "Edit1", "ComboBox1", "PageControl1", "Edit2", "Edit3",
                                 "Edit4", "Edit5", "Button1"}));
  }

  void everyTabIsVisibleAndSelectsItsPage() {
    auto form = MakeForm();
    TPageControl* pages = form->PageControl1;
    const QRect inside = pages->rect();
    for (int i = 0; i < pages->count(); ++i) {
      const QRect tab = pages->tabRect(i);
      QVERIFY2(inside.contains(tab), qPrintable(QString("tab %1 lies outside").arg(i + 1)));
      QVERIFY(!tab.isEmpty());
      // childAt gives the topmost child at that point, so the tab bar there means that nothing
      // else covers the middle of the tab.
      QCOMPARE(pages->childAt(tab.center()), pages->tabBar());
      for (int k = 0; k < i; ++k) QVERIFY(!tab.intersects(pages->tabRect(k)));
    }
    // 星期日 by a click: its page shows, and its row lies next to the page.
    const QRect sunday = pages->tabRect(6);
    // tabRect is in the page control's coordinates here and the click goes to the tab bar, so the
    // point is converted first.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      pages->tabBar()->mapFrom(pages, sunday.center()));
    QCOMPARE(pages->currentIndex(), 6);
    for (int day = 1; day <= TDutyRoster::kDays; ++day)
      QCOMPARE(form->TabSheets[day - 1]->isVisible(), day == 7);
    // The tabs lie in several rows. With Sunday chosen, no other tab may reach lower than
    // Sunday's, which is to say its row is the one touching the page.
    for (int i = 0; i < pages->count(); ++i)
      QVERIFY(pages->tabRect(i).bottom() <= pages->tabRect(6).bottom());
    QVERIFY(inside.contains(pages->tabRect(6)));
    // Ctrl+Tab on from Sunday to Monday, Ctrl+Shift+Tab back.
    QTest::keyClick(form->EditBox(26), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(form->TabSheets[0]->isVisible());
    QTest::keyClick(form->EditBox(2), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), 6);
  }

  void noChildCoversAFrameLine() {
    auto form = MakeForm();
    const QList<TGroupBox*> boxes = form->findChildren<TGroupBox*>();
    // GroupBox1 and GroupBox2 and one box on each of the seven pages.
    QCOMPARE(boxes.size(), 9);
    for (TGroupBox* box : boxes) {
      const QRect caption = box->CaptionRect();
      // From the frame's top line to the caption's baseline, the box's width.
      const int bandTop = std::min(box->FrameTop(), caption.top());
      const int baseline = caption.top() + box->fontMetrics().ascent();
      QVERIFY(bandTop >= 0);
      QVERIFY(caption.right() < box->width() - 2);
      // The frame's other three lines: two pixels wide at the box's edges.
      const QRect client = box->rect().adjusted(2, baseline + 1, -2, -2);
      // Direct children only: the geometry of a deeper widget is relative to its own parent and
      // could not be compared with this box's client area.
      const QList<QWidget*> children = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      for (QWidget* child : children) {
        QVERIFY2(client.contains(child->geometry()),
                 qPrintable(box->objectName() + ": " + child->objectName()));
        // Nor one another ("COM" and Edit1, Edit1 and UpDown1, ...).
        for (QWidget* other : children)
          QVERIFY2(other == child || !other->geometry().intersects(child->geometry()),
                   qPrintable(child->objectName() + " over " + other->objectName()));
      }
      // The box itself lies whole inside its parent (a day's page).
      QVERIFY2(box->parentWidget()->rect().contains(box->geometry()), qPrintable(box->objectName()));
    }
  }

  void speedBoxShowsEverySpeedWhole() {
    auto form = MakeForm();
    QLineEdit* edit = form->ComboBox1->lineEdit();
    for (int entry = 0; entry < form->ComboBox1->count(); ++entry) {
      form->ComboBox1->setCurrentIndex(entry);
      const QString speed = form->ComboBox1->itemText(entry);
      // The edit's text area, inside its own margins, holds the text.
      const QMargins margins = edit->textMargins();
      // What is left for the text after the edit's margins and two more pixels on each side; the
      // speed has to fit in that.
      const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * 2;
      QVERIFY2(room >= edit->fontMetrics().horizontalAdvance(speed),
               qPrintable(QString("%1 px for %2 of %3 px")
                              .arg(room)
                              .arg(speed)
                              .arg(edit->fontMetrics().horizontalAdvance(speed))));
      // And it is not scrolled: from the first character to past the last the
      // caret moves by the text's width, inside the edit.
      edit->setCursorPosition(0);
      const int first = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      edit->setCursorPosition(static_cast<int>(speed.size()));
      const int last = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      QCOMPARE(last - first, edit->fontMetrics().horizontalAdvance(speed));
      QVERIFY(first >= 0 && last < edit->width());
    }
  }

  void portBoxShowsThePositionAfterItIsLeft_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    // UpDown1 holds 3.
    QTest::newRow("12, left") << "12" << int(Qt::Key_Tab) << "3";
    QTest::newRow("12, Enter") << "12" << int(Qt::Key_Return) << "3";
    QTest::newRow("7, left") << "7" << int(Qt::Key_Tab) << "7";
    QTest::newRow("letters, left") << "x" << int(Qt::Key_Tab) << "3";
    QTest::newRow("blanks, Enter") << " 5 " << int(Qt::Key_Return) << "5";
  }
  // The position runs from 1 to 9. "12" lies outside, so the position stays 3 and the box goes
  // back to "3"; "7" is taken; " 5 " is read without its blanks. Leaving the box and pressing
  // Enter both settle the text.
  void portBoxShowsThePositionAfterItIsLeft() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, shown);
    auto form = MakeForm();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->UpDown1->SetPosition(3);
    form->Edit1->setFocus();
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, typed);
    QTest::keyClick(form->Edit1, Qt::Key(key));
    QCOMPARE(form->Edit1->text(), shown);
    QCOMPARE(form->UpDown1->Position(), shown.toInt());
  }

  void aLineThePanelCutsIsMarked_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("cutAt");
    QTest::addColumn<QString>("note");
    const auto note = [](int cells) {
      // A plain character takes one cell and a full-width one two; the panel shows 16. The note
      // gives the cells of the whole line, not of the part cut off.
      return QString::fromUtf8("显示屏只显示前 16 格，本行共 %1 格").arg(cells);
    };
    QTest::newRow("16 cells") << "0123456789abcdef" << -1 << "";
    QTest::newRow("17 cells") << "0123456789abcdefg" << 16 << note(17);
    QTest::newRow("8 full-width") << QString::fromUtf8("值班领导值班领导") << -1 << "";
    QTest::newRow("9 full-width") << QString::fromUtf8("值班领导值班领导员") << 8 << note(18);
    // The eighth full-width character takes cells 16 and 17: cut in half.
    QTest::newRow("one cell, 8 full-width") << QString::fromUtf8("x值班领导值班领导") << 8 << note(17);
    // Four full-width characters, two blanks and three more full-width ones make 8 + 2 + 6 = 16
    // cells, so the A is the 17th. cutAt counts characters, not cells: 4 + 2 + 3 = 9.
    QTest::newRow("default line, one more") << QString::fromUtf8("值班领导  周某甲A") << 9 << note(17);
    QTest::newRow("empty") << "" << -1 << "";
  }
  void aLineThePanelCutsIsMarked() {
    QFETCH(QString, line);
    QFETCH(int, cutAt);
    QFETCH(QString, note);
    auto form = MakeForm();
    // Tuesday's second box, on a page that is not in front. The mark and the tool tip do not
    // depend on the box being visible, and the line itself is kept uncut for the roster.
    TRosterEdit* edit = form->RosterEdits[5];
    edit->setText(line);
    QCOMPARE(edit->PanelCut(), cutAt);
    QCOMPARE(edit->toolTip(), note);
    QCOMPARE(edit->text(), line);
    QCOMPARE(form->RosterFromControls().LineAt(5), ToGbk(line));
    // Typed rather than set, the same.
    edit->clear();
    for (QChar c : line) {
      // The key code is 0 and the edit takes the event's text, so characters that no key stands
      // for can be typed as well.
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &key);
    }
    QCOMPARE(edit->text(), line);
    QCOMPARE(edit->PanelCut(), cutAt);
    QCOMPARE(edit->toolTip(), note);
    // Drawn: a line in the highlight colour just after the text the panel
    // shows, nothing dark beyond it; no such line on a box that fits.
    edit->setCursorPosition(0);
    // The pixels are taken now and kept, so changing the edit's text further down does not alter
    // them. The caret was put at 0 first so that the box is not scrolled and the cut lies in view.
    const TBoxPixels marked(edit);
    const int mark = marked.MarkColumn(edit->palette().color(QPalette::Highlight));
    if (cutAt < 0) {
      QCOMPARE(mark, -1);
      return;
    }
    QVERIFY(mark >= 0);
    edit->setText(line.left(cutAt));
    edit->setCursorPosition(0);
    // The shown part alone gives the reference: where its ink ends is where the mark belongs. At
    // ratio 2, with ink up to column 100, the mark may stand from 99 to 116.
    const int shownInk = TBoxPixels(edit).RightmostInk();
    // At the shown text's last pixel at the earliest, within a cell of it.
    QVERIFY2(shownInk >= 0 && shownInk - marked.ratio < mark && mark <= shownInk + 8 * marked.ratio,
             qPrintable(QString("ink to %1, mark at %2").arg(shownInk).arg(mark)));
    QVERIFY2(marked.RightmostInk(mark) <= shownInk,
             qPrintable(QString("dark at %1 beyond the cut").arg(marked.RightmostInk(mark))));
  }

  void readsTheFileAndSavesItBackWhole() {
    QByteArray bytes = "3\r\n1\r\n";
    for (int i = 0; i < TDutyRoster::kLines; ++i) {
      if (i == 0)
        bytes += QByteArray(40000, 'x');  // longer than Qt's default edit limit
      else if (i == 1)
        bytes += "";
      else if (i == 2)
        bytes += "  blanks around  ";
      else
        bytes += "\xd5\xc5\xc8\xfd " + QByteArray::number(i);  // 张三 i
      bytes += "\r\n";
    }
    WriteFileBytes(Ini(), bytes);
    auto form = MakeForm();
    QVERIFY(boxes_.empty());
    QCOMPARE(form->Edit1->text(), QString("3"));
    QCOMPARE(form->ComboBox1->currentIndex(), 1);
    QCOMPARE(form->ComboBox1->currentText(), QString("115200"));
    QCOMPARE(form->EditBox(2)->text().size(), 40000);
    QCOMPARE(form->EditBox(3)->text(), QString());
    QCOMPARE(form->EditBox(4)->text(), QString("  blanks around  "));
    QCOMPARE(form->EditBox(29)->text(), QString::fromUtf8("张三 27"));
    form->close();
    QVERIFY(!form->isVisible());
    QCOMPARE(ReadFileBytes(Ini()), bytes);
  }

  void damagedFileShowsErrorBeforeWindow() {
    // Port 7 reads; the speed choice does not, so it and the roster keep
    // their defaults.
    WriteFileBytes(Ini(), "7\r\n1x\r\nMonday from the file\r\n");
    auto form = MakeForm();
    QCOMPARE(boxes_.size(), std::size_t(1));
    QCOMPARE(boxes_[0].caption, QString("Orvessa"));
    QCOMPARE(boxes_[0].text, QString("Invalid numeric input."));
    // The box was noted while no window was visible, though by now MakeForm has shown it. The
    // error does not stop the start: the window opens with what could be read.
    QVERIFY(!boxes_[0].windowShown);
    QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
    QVERIFY(form->isVisible());
    QCOMPARE(form->Edit1->text(), QString("7"));
    QCOMPARE(form->ComboBox1->currentIndex(), 0);
    QCOMPARE(form->ComboBox1->currentText(), QString("57600"));
    QCOMPARE(form->EditBox(2)->text(), FromGbk(kDefaultRosterLines[0]));
  }

  // Another program (orvessa-cli set, a second window) wrote the file while
  // the window was open: the close keeps its changes beside the window's,
  // and where both changed a line the window's stands, the file as the other
  // left it is kept as zhiban.ini.bak and the box says so.
  void closingKeepsWhatAnotherProgramChanged() {
    QByteArray bytes = "3\r\n0\r\n";
    for (int i = 0; i < TDutyRoster::kLines; ++i) bytes += "line " + QByteArray::number(i) + "\r\n";
    WriteFileBytes(Ini(), bytes);
    auto form = MakeForm();
    form->EditBox(2)->setText("here");
    form->EditBox(4)->setText("here too");
    // What set does, under the same lock: load, change, save.
    {
      // The lock lives only to the end of this block. Held any longer, it would stand in the way
      // of the window's own save at the close.
      const auto lock = LockFileForUpdate(Ini().toStdString());
      TDutyRoster roster;
      TLinkSettings link;
      LoadSettings(roster, link);
      roster.SetLineAt(2, "there");
      roster.SetLineAt(5, "there too");
      link.SetPortNumber(7);
      SaveSettings(roster, link);
    }
    // Taken before the close, since that replaces the file; the .bak must hold exactly these
    // bytes.
    const QByteArray there = ReadFileBytes(Ini());
    QVERIFY(form->close());
    const QList<QByteArray> lines = FileLines(Ini());
    QCOMPARE(lines.size(), 30);
    QCOMPARE(lines[0], QByteArray("7"));
    QCOMPARE(lines[2], QByteArray("here"));
    QCOMPARE(lines[4], QByteArray("here too"));
    QCOMPARE(lines[7], QByteArray("there too"));
    QCOMPARE(lines[8], QByteArray("line 6"));
    QCOMPARE(ReadFileBytes(Ini() + ".bak"), there);
    QCOMPARE(boxes_.size(), std::size_t(1));
    QCOMPARE(boxes_[0].text,
             QString::fromUtf8("在本窗口打开期间，其他程序也修改了 zhiban.ini 的星期一第3行：已保存"
                               "本窗口的内容，磁盘上原来的文件保留为 zhiban.ini.bak."));
    // A notice, not an error.
    QCOMPARE(boxes_[0].icon, QMessageBox::Information);
  }

  void aFileThatFailedToLoadIsKeptAsBak() {
    // Saved by Notepad, with a byte-order mark.
    const QByteArray notepad =
        "\xef\xbb\xbf"
        "3\r\n1\r\n\xd5\xc5\xc8\xfd\r\n";
    // The mark stands before the "3", so the first line is no number and the load fails. What the
    // window then saves is not based on the file, which is why the original has to remain as .bak.
    WriteFileBytes(Ini(), notepad);
    auto form = MakeForm();
    QCOMPARE(boxes_.size(), std::size_t(1));
    QVERIFY(form->close());
    QCOMPARE(ReadFileBytes(Ini() + ".bak"), notepad);
    QCOMPARE(FileLines(Ini()).size(), 30);
  }

  void unEditedLinesAreSavedWithTheBytesRead() {
    QByteArray bytes = "2\r\n0\r\n";
    // A lone lead byte, bytes that begin no character, a four-byte sequence.
    const QByteArray odd[] = {"\x81", "\xff\xfe", "\x81\x30\x81\x30"};
    // Such bytes do not come back the same from a conversion to text and back. The save can
    // therefore not use the box's text for a line nobody edited, but needs the bytes that were
    // read. The three samples take turns over the 28 lines.
    for (int i = 0; i < TDutyRoster::kLines; ++i) bytes += odd[i % 3] + "\r\n";
    WriteFileBytes(Ini(), bytes);
    auto form = MakeForm();
    QVERIFY(boxes_.empty());
    QVERIFY(form->close());
    QCOMPARE(ReadFileBytes(Ini()), bytes);
  }

  void pasteKeepsTextUpToTheFirstLineBreak_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("text");
    // Where the caret ends: it starts at 1, after the A, and moves by the characters pasted. Two
    // characters of 张三 give 3; when the break comes first nothing is pasted and it stays at 1.
    QTest::addColumn<int>("caret");
    // Pasted into "AB" between A and B.
    QTest::newRow("CR LF") << QString::fromUtf8("张三\r\n李四\r\n") << QString::fromUtf8("A张三B") << 3;
    QTest::newRow("LF") << "x\ny\nz"
                        << "AxB" << 2;
    QTest::newRow("CR") << "x\ry"
                        << "AxB" << 2;
    QTest::newRow("break first") << "\r\nx"
                                 << "AB" << 1;
    QTest::newRow("no break") << "xy"
                              << "AxyB" << 3;
  }
  void pasteKeepsTextUpToTheFirstLineBreak() {
    QFETCH(QString, clip);
    QFETCH(QString, text);
    QFETCH(int, caret);
    auto form = MakeForm();
    QGuiApplication::clipboard()->setText(clip);
    // The port box and the speed box's inner edit take the paste by the same rule as the roster
    // boxes, so they go through the same loop.
    std::vector<QLineEdit*> edits(form->RosterEdits.begin(), form->RosterEdits.end());
    edits.push_back(form->Edit1);
    edits.push_back(form->ComboBox1->lineEdit());
    for (QLineEdit* edit : edits) {
      edit->setText("AB");
      edit->setCursorPosition(1);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(edit->text(), text);
      QCOMPARE(edit->cursorPosition(), caret);
    }
    QVERIFY(form->close());
    const QList<QByteArray> lines = FileLines(Ini());
    QCOMPARE(lines.size(), 30);
    QCOMPARE(lines[29], QByteArray::fromStdString(ToGbk(text)));
  }

  // What is typed or pasted fits a roster line at two bytes a character; a
  // longer line read from the file stays whole (readsTheFileAndSavesItBackWhole).
  void pasteKeepsTheFirstPartThatALineHolds() {
    auto form = MakeForm();
    QGuiApplication::clipboard()->setText(QString(20000, QChar(u'张')));
    QLineEdit* edit = form->EditBox(2);
    edit->setText("AB");
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text().size(), kRosterEditMaxLength);
    // A and B stay, so kRosterEditMaxLength - 2 of the 20000 pasted characters fit between them.
    // In GBK these take two bytes each and A and B one, which makes the saved line two bytes
    // shorter than kMaxLineBytes.
    QCOMPARE(edit->text(), "A" + QString(kRosterEditMaxLength - 2, QChar(u'张')) + "B");
    QVERIFY(form->close());
    QCOMPARE(FileLines(Ini()).value(2).size(), qsizetype(TDutyRoster::kMaxLineBytes - 2));
  }

  void sendToPortThatDoesNotOpenShowsComError() {
    auto form = MakeForm(RecordingServices(false));
    form->UpDown1->SetPosition(5);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->windowTitle(), QString("Com error"));
    // One entry: the number asked for is the spin control's position, and a port that does not
    // open is not tried again. The failure shows in the title alone, without a box and without a
    // page in the preview.
    QCOMPARE(portsAsked_, std::vector<int>{5});
    QCOMPARE(form->Image1->Picture(), BlackPage());
    QVERIFY(boxes_.empty());
  }

  void sendDeliversTheUploadToAPseudoTerminal() {
    TPanelPty pty;
    QVERIFY(pty.Opened());
    auto form = MakeForm(pty.Services(clock_));
    form->EditBox(26)->setText(QString::fromUtf8("星期日值班 张三"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Waits for the reading thread, so the comparison below sees the whole upload and not just
    // what had come when the click returned.
    const std::vector<std::uint8_t> got = pty.Received();

    std::vector<std::uint8_t> expected;
    const QImage sunday = ExpectedSundayPage(*form, &expected);
    // The sizes are compared first, so that an upload cut short is reported with both numbers and
    // not merely as different.
    QCOMPARE(got.size(), expected.size());
    QVERIFY(got == expected);
    QVERIFY(boxes_.empty());
    QCOMPARE(form->windowTitle(), QString("TalvimoV3.2"));
    // Makes the next comparison mean something: were the expected page black, a preview that was
    // never drawn would pass.
    QVERIFY(sunday != BlackPage());
    QCOMPARE(form->Image1->Picture(), sunday);
    // And says so to a screen reader.
    QCOMPARE(
        form->Image1->accessibleDescription(),
        QString::fromUtf8("星期日：星期日值班 张三，分局总值  吴某乙，指 挥 室  郑某丙，值 班 员  冯某丁"));
  }

  // The daily send (here orvessa-cli set) wrote the file while the window
  // was open: its Send uploads the week as written, with the line the
  // operator changed kept, and the controls show what was sent.
  void sendUploadsWhatSetWroteWhileTheWindowWasOpen() {
    QByteArray bytes = "3\r\n0\r\n";
    for (int i = 0; i < TDutyRoster::kLines; ++i) bytes += "line " + QByteArray::number(i) + "\r\n";
    WriteFileBytes(Ini(), bytes);
    TPanelPty pty;
    QVERIFY(pty.Opened());
    auto form = MakeForm(pty.Services(clock_));
    form->EditBox(2)->setText("here");
    QCOMPARE(QProcess::execute(ORVESSA_CLI,
                               {"set", "--day", "3", "--line", "2", QString::fromUtf8("值班员 王五")}),
             0);
    const QByteArray written = ReadFileBytes(Ini());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const std::vector<std::uint8_t> got = pty.Received();

    QCOMPARE(form->EditBox(11)->text(), QString::fromUtf8("值班员 王五"));
    QCOMPARE(form->EditBox(2)->text(), QString("here"));
    TDutyRoster roster;
    TLinkSettings link;
    LoadSettings(roster, link);
    roster.SetLineAt(0, "here");
    TPageFont font(OpenUnifontGlyphSource());
    TPageCanvas canvas;
    SetUpPageCanvas(canvas, font);
    QVERIFY(got == UploadStream(roster, canvas, clock_));
    // The file is still as set wrote it: the operator's "here" goes into the upload and stays in
    // the box, but reaches the file only at the close.
    QCOMPARE(ReadFileBytes(Ini()), written);  // the Send writes nothing
    QVERIFY(boxes_.empty());
  }

  // Each Send leaves its attempt in the send record beside zhiban.ini, the
  // window's origin and the port's device with it; the window shows only
  // what it always did.
  void sendLeavesARecordWithOriginWindow() {
    auto form = MakeForm();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // A second window whose ports do not open, while the first still exists. Both append to the
    // same record, in the order of the clicks.
    auto refused = MakeForm(RecordingServices(false));
    QTest::mouseClick(refused->Button1, Qt::LeftButton);
    QCOMPARE(refused->windowTitle(), QString("Com error"));
    QVERIFY(boxes_.empty());
    const TSendRecordReading record = ReadSendRecord("zhiban.ini.sends");
    QVERIFY(record.damagedLines.empty());
    QCOMPARE(record.records.size(), std::size_t{2});
    QCOMPARE(record.records[0].origin, std::string("window"));
    QCOMPARE(record.records[0].device, std::string("fake"));
    QVERIFY(record.records[0].result == TSendResult::Sent);
    QCOMPARE(record.records[0].roster.LineAt(5), form->RosterFromControls().LineAt(5));
    QCOMPARE(record.records[1].origin, std::string("window"));
    QVERIFY(record.records[1].result == TSendResult::Failed);
    // rfind with position 0 matches only at the start: the message must begin with "Com error",
    // whatever follows it.
    QCOMPARE(record.records[1].message.rfind("Com error", 0), std::size_t{0});
  }

  void goodSendAfterComErrorKeepsTheCaption() {
    bool opens = false;
    auto form = MakeForm({[&](int) -> std::unique_ptr<TPanelPort> {
                            if (!opens) return nullptr;
                            return std::make_unique<TRecordingPort>(log_);
                          },
                          [this] { return clock_; }, [](int) {}});
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->windowTitle(), QString("Com error"));
    opens = true;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The first Send did not get a port, so these are the bytes of the second alone. It went
    // through whole, and yet the caption stays as the failure left it.
    QCOMPARE(log_->bytes.size(), kUploadStreamSize);
    QCOMPARE(form->windowTitle(), QString("Com error"));
  }

  void uploadShowsBusyCursorAndDropsInput() {
    std::vector<Qt::CursorShape> cursors;
    TForm1* window = nullptr;
    TUploadServices services = RecordingServices();
    // The upload calls the pause while it runs, which lets the test look at the window in the
    // middle of a Send. window is still null here; it is set before the click, and that is when
    // the first call comes.
    services.pause = [&](int) {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      cursors.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
      // Only once, at the first pause, a key press and a close request are queued, as if the
      // operator were typing and closing the window during the Send. Posted events belong to Qt,
      // hence the plain new.
      if (cursors.size() == 1) {
        QCoreApplication::postEvent(window->EditBox(2),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        QCoreApplication::postEvent(window, new QCloseEvent);
      }
    };
    auto form = MakeForm(services);
    window = form.get();
    const QString before = form->EditBox(2)->text();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Input that outlived the Send would be delivered now, so the checks below would see a changed
    // line, a closed window or a saved file.
    QCoreApplication::processEvents();
    // An upload pauses eight times, and the busy cursor has to be there each time.
    QCOMPARE(cursors, std::vector<Qt::CursorShape>(8, Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(form->EditBox(2)->text(), before);
    QVERIFY(form->isVisible());
    QVERIFY(!QFile::exists(Ini()));  // the close was dropped, not saved and refused
  }

  // While a send runs the window shows the busy cursor and nothing else:
  // every control stays enabled, none greyed. A click on Send takes the
  // focus from the speed box, whose text was highlighted: afterwards it
  // shows no highlight.
  void aSendLeavesTheControlsAsTheyLook() {
    TForm1* window = nullptr;
    QStringList disabled;
    bool busyCursor = false;
    int pauses = 0;
    TUploadServices services = RecordingServices();
    services.pause = [&](int) {
      // One look, at the first pause, is enough. Disabled widgets are collected by name, so a
      // failure says which of them was greyed.
      if (pauses++ > 0) return;
      const QCursor* cursor = QGuiApplication::overrideCursor();
      busyCursor = cursor && cursor->shape() == Qt::WaitCursor;
      for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->isEnabled()) disabled << w->objectName();
      if (!window->isEnabled()) disabled << "Form1";
    };
    auto form = MakeForm(services);
    window = form.get();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->ComboBox1->setFocus();
    form->ComboBox1->lineEdit()->selectAll();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(log_->bytes.size(), kUploadStreamSize);
    QVERIFY(busyCursor);
    QCOMPARE(disabled, QStringList());
    // The click moved the focus to Send and it stayed there. A control disabled during the Send
    // would have lost it to another.
    QCOMPARE(QApplication::focusWidget(), form->Button1);
    const QImage box = form->ComboBox1->grab().toImage();
    const QRgb highlight = form->ComboBox1->palette().color(QPalette::Highlight).rgb();
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x)
        if (box.pixel(x, y) == highlight) QFAIL(qPrintable(QString("highlight at %1,%2").arg(x).arg(y)));
  }

  void speedTextThatIsNoNumberShowsTheConversionError() {
    auto form = MakeForm();
    form->ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(form->ComboBox1, "abc");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(boxes_.size(), std::size_t(1));
    QCOMPARE(boxes_[0].caption, QString("Orvessa"));
    QCOMPARE(boxes_[0].text, QString("'abc' is not a valid integer value."));
    // No byte reached the port: text that is no number ends the Send, and neither the title nor
    // the log shows a communication error.
    QVERIFY(log_->bytes.empty());
    QCOMPARE(form->windowTitle(), QString("TalvimoV3.2"));
  }

  void typedSpeedIsUsedOnTheLineAndSavedAsNoChoice() {
    {
      auto form = MakeForm();
      form->ComboBox1->lineEdit()->selectAll();
      QTest::keyClicks(form->ComboBox1, "9600");
      QTest::mouseClick(form->Button1, Qt::LeftButton);
      // One Send sets the line twice, both times at the typed speed: with mark parity first, then
      // with space parity. The check fails if the order is turned round.
      QCOMPARE(log_->speeds, (std::vector<int>{9600, 9600}));
      QCOMPARE(log_->parities, (std::vector<TParity>{TParity::Mark, TParity::Space}));
      form->close();
      QVERIFY(!form->isVisible());
    }
    const QList<QByteArray> lines = FileLines(Ini());
    QCOMPARE(lines.size(), 30);
    QCOMPARE(lines[0], QByteArray("1"));
    // The file holds the number of the list entry, not the speed, and a typed 9600 is no entry.
    // The next window thus starts with an empty speed box, and the 9600 has to be typed again.
    QCOMPARE(lines[1], QByteArray("-1"));
    auto next = MakeForm();
    QCOMPARE(next->ComboBox1->currentIndex(), -1);
    QCOMPARE(next->ComboBox1->currentText(), QString());
  }

  void closingSaves_data() {
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("Exit button") << true;
    QTest::newRow("title-bar close") << false;
  }
  void closingSaves() {
    QFETCH(bool, byExitButton);
    auto form = MakeForm();
    // The up key in the port box moves the spin control from 1 to 2, which is what the first line
    // of the file shows afterwards.
    QTest::keyClick(form->Edit1, Qt::Key_Up);
    form->ComboBox1->setCurrentIndex(1);
    form->EditBox(3)->setText(QString::fromUtf8("新 文本"));
    form->EditBox(29)->clear();
    if (byExitButton)
      QTest::mouseClick(form->Button2, Qt::LeftButton);
    else
      form->close();  // what the window manager's close request ends in
    QVERIFY(!form->isVisible());
    const QList<QByteArray> lines = FileLines(Ini());
    QCOMPARE(lines.size(), 30);
    QCOMPARE(lines[0], QByteArray("2"));
    QCOMPARE(lines[1], QByteArray("1"));
    QCOMPARE(lines[2], QByteArray::fromStdString(kDefaultRosterLines[0]));
    QCOMPARE(lines[3], QByteArray::fromStdString(ToGbk(QString::fromUtf8("新 文本"))));
    // A cleared box is saved as an empty line. Were it left out, the file would be one line short
    // and the lines after a cleared box would move up.
    QCOMPARE(lines[29], QByteArray());
    QVERIFY(boxes_.empty());
  }

  // Destroyed while shown with the caret in an edited Edit1, which loses the
  // focus only as it goes: the window goes quietly and saves nothing, as
  // only a close saves.
  void destroyedWithTheCaretInEdit1ItGoesQuietly() {
    auto form = MakeForm();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Edit1->setFocus();
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, "6");
    // Destroys the window without a close, with the typed 6 still not settled. The loss of focus
    // then reaches a window that is already being taken down.
    form.reset();
    QVERIFY(!QFile::exists(Ini()));
    QVERIFY(boxes_.empty());
  }

  void readOnlyFileKeepsTheWindowOpenUntilASaveWorks() {
    WriteFileBytes(Ini(), "2\r\n0\r\n");
    QVERIFY(QFile::setPermissions(Ini(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    auto form = MakeForm();
    // Two attempts, to show that a refused close leaves the window able to try again. The short
    // file itself loads without a box, so the number of boxes equals the number of attempts.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      QVERIFY(!form->close());
      QVERIFY(form->isVisible());
      QCOMPARE(boxes_.size(), std::size_t(attempt));
      QCOMPARE(boxes_.back().text, QString("File access denied."));
      QVERIFY(boxes_.back().windowShown);
    }
    QCOMPARE(ReadFileBytes(Ini()), QByteArray("2\r\n0\r\n"));
    // With the file writable again the same window closes and saves all 30 lines: nothing was lost
    // in the refused attempts.
    QVERIFY(QFile::setPermissions(Ini(), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QCOMPARE(FileLines(Ini()).size(), 30);
  }

  void spinControlStopsAtOneAndNine() {
    auto form = MakeForm();
    QTest::keyClick(form->Edit1, Qt::Key_Down);
    QCOMPARE(form->Edit1->text(), QString("1"));
    for (int i = 0; i < 10; ++i) QTest::keyClick(form->Edit1, Qt::Key_Up);
    QCOMPARE(form->Edit1->text(), QString("9"));
    // UpDown1 is 16 pixels wide and 20 high, so y 4 falls on the upper arrow and y 15 on the lower
    // one. That the two differ is checked first, or the clicks would prove nothing.
    QWidget* upArrow = form->UpDown1->childAt(8, 4);
    QWidget* downArrow = form->UpDown1->childAt(8, 15);
    QVERIFY(upArrow && downArrow && upArrow != downArrow);
    QTest::mouseClick(upArrow, Qt::LeftButton);
    QCOMPARE(form->Edit1->text(), QString("9"));
    QTest::mouseClick(downArrow, Qt::LeftButton);
    QCOMPARE(form->Edit1->text(), QString("8"));
    // A typed number out of range is no position: the port stays at 8.
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, "12");
    QCOMPARE(form->LinkFromControls().PortNumber(), 8);
    // Steps from the position, 8, and not from the "12" in the box, so the result is 9.
    QTest::keyClick(form->Edit1, Qt::Key_Up);
    QCOMPARE(form->Edit1->text(), QString("9"));
  }

  void speedAutoCompletion_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("entry");
    QTest::newRow("1") << "1"
                       << "115200"
                       << "15200" << 1;
    QTest::newRow("5") << "5"
                       << "57600"
                       << "7600" << 0;
    QTest::newRow("11 over the highlight") << "11"
                                           << "115200"
                                           << "5200" << 1;
    QTest::newRow("whole entry") << "57600"
                                 << "57600"
                                 << "" << 0;
    QTest::newRow("begins none") << "9"
                                 << "9"
                                 << "" << -1;
    QTest::newRow("9600") << "9600"
                          << "9600"
                          << "" << -1;
    QTest::newRow("past the entry") << "1152000"
                                    << "1152000"
                                    << "" << -1;
    QTest::newRow("Backspace, highlight") << "1\b"
                                          << "1"
                                          << "" << -1;
    // The text left is the same as an entry of the list, yet no entry is chosen: Backspace neither
    // completes nor selects. The next row shows that Return does not change this either.
    QTest::newRow("Backspace, no highlight") << "1152000\b"
                                             << "115200"
                                             << "" << -1;
    QTest::newRow("... then Return") << "1152000\b\r"
                                     << "115200"
                                     << "" << -1;
    // Both characters are deleted again, and the 5 typed into the empty box is completed as at the
    // start.
    QTest::newRow("start again") << "96\b\b5"
                                 << "57600"
                                 << "7600" << 0;
  }
  // Each row gives the keys, the whole text after them, the part of it that is highlighted and the
  // entry chosen. For "1" the box completes to "115200", highlights the added "15200" and chooses
  // entry 1. Only text that begins an entry is completed.
  void speedAutoCompletion() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(int, entry);
    auto form = MakeForm();
    form->ComboBox1->lineEdit()->selectAll();
    TypeKeys(form->ComboBox1, keys);
    QCOMPARE(form->ComboBox1->currentText(), text);
    QCOMPARE(form->ComboBox1->lineEdit()->selectedText(), highlighted);
    QCOMPARE(form->ComboBox1->currentIndex(), entry);
    // What would be saved as the speed choice must agree with the list's own index, -1 for none
    // included.
    QCOMPARE(form->LinkFromControls().SpeedChoice(), entry);
  }

  void previewShowsThePagePixelForPixel() {
    auto form = MakeForm();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const QImage page = ExpectedSundayPage(*form);
    QCOMPARE(form->Image1->Picture(), page);
    // On the screen, one canvas pixel per device pixel, black beyond it when
    // the window is scaled (QT_SCALE_FACTOR in the scaled run).
    const QPixmap shown = form->Image1->grab();
    const QImage pixels = shown.toImage();
    QCOMPARE(pixels.size(), QSize(128, 144) * shown.devicePixelRatio());
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x) {
        // At ratio 2 the grab measures 256 x 288. The page fills its upper left 128 x 144
        // unscaled, and the rest must be black.
        const QRgb expected = x < 128 && y < 144 ? page.pixel(x, y) : qRgb(0, 0, 0);
        if (pixels.pixel(x, y) != expected)
          QFAIL(qPrintable(QString("pixel %1,%2 is %3").arg(x).arg(y).arg(pixels.pixel(x, y), 0, 16)));
      }
  }

  void sessionEndSavesWithoutDialog() {
    auto form = MakeForm();
    form->EditBox(2)->setText("edited");
    form->ApplicationSessionEnd();
    QCOMPARE(FileLines(Ini()).value(2), QByteArray("edited"));
    QVERIFY(form->isVisible());
    QVERIFY(QFile::setPermissions(Ini(), QFile::ReadOwner));
    // The second save meets a file it may not write. It is given up without a box, since at the
    // end of a session nobody may be there to answer one.
    form->ApplicationSessionEnd();
    QVERIFY(boxes_.empty());
  }

  // Last: the quit leaves the application's exit flag set for later loops.
  void sessionEndQuitClosesWithoutDialog() {
    // An empty, read-only file, so the save on the way out cannot be made. The window must close
    // all the same, where an ordinary close would be refused with a box.
    WriteFileBytes(Ini(), "");
    QVERIFY(QFile::setPermissions(Ini(), QFile::ReadOwner));
    auto form = MakeForm();
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    QVERIFY(!form->isVisible());
    QVERIFY(boxes_.empty());
  }
};

}  // namespace

// Returns what QTest::qExec returns, the number of tests that failed; main adds it to that of the
// helpers' tests.
int RunWindowTests(int argc, char** argv) {
  TWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

int SaveWindowPicture(const char* path, const char* screenPath) {
  // Named from where the program was started, before it moves away.
  const auto absolute = [](const char* name) {
    return name ? QFileInfo(QString::fromLocal8Bit(name)).absoluteFilePath() : QString();
  };
  // Both names are made absolute before the change of directory below. A relative one would
  // otherwise point into the temporary directory, which is deleted on return together with the
  // picture.
  const QString target = absolute(path);
  const QString screenTarget = absolute(screenPath);
  // The window reads and records in its working directory. An empty one gives the default roster
  // and keeps a zhiban.ini or send record where the program was started out of the picture.
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  TClockReading clock;
  MakeClockReading(2024, 3, 17, 9, 30, 0, clock);
  auto log = std::make_shared<TPortLog>();
  TForm1 form(
      {[log](int) { return std::make_unique<TRecordingPort>(log); }, [clock] { return clock; }, [](int) {}});
  // Monday's second line longer than the panel shows: marked at the cut.
  form.EditBox(3)->setText(QString::fromUtf8("分局总值  欧阳某乙"));
  form.show();
  form.Button1Click();  // the preview then holds Sunday's page
  // Grabbing the whole screen needs the window actually drawn there, so this waits for it, and the
  // short wait after it lets pending painting finish.
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  QTest::qWait(200);
  if (!form.grab().save(target)) return 1;
  // An empty screenTarget stands for the null screenPath: then the window's picture alone decides,
  // and the status is 0.
  return screenTarget.isEmpty() || form.screen()->grabWindow(0).save(screenTarget) ? 0 : 1;
}

#include "window_test.moc"
