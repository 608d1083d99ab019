#pragma once

#include <QValidator>

// Keeps a one-line edit free of line breaks, as a one-line edit box on
// Windows is: of text pasted or dropped in, only what comes before its first
// line break (CR or LF) is kept, and the caret follows it. Every change of
// the text passes through it, what the program sets included.
class TOneLineValidator : public QValidator {
  Q_OBJECT

 public:
  explicit TOneLineValidator(QObject* parent);

  State validate(QString& input, int& pos) const override;
};
