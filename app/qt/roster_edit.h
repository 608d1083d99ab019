#pragma once

#include <QLineEdit>

// The edit box of a roster line. It can mark where the panel cuts the line:
// a thin line at the cut and the text beyond it muted, with a note as its
// tooltip; the text itself stays as it is.
class TRosterEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TRosterEdit(QWidget* parent);

  // Marks the cut before the UTF-16 unit `cutAt` with `note`; -1 marks none.
  void SetPanelCut(int cutAt, const QString& note);
  int PanelCut() const { return cutAt_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int cutAt_ = -1;
};
