#include "app/qt/one_line_validator.h"

#include <algorithm>

namespace {

qsizetype FirstLineBreak(const QString& text) {
  const auto it = std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
  return it == text.end() ? -1 : it - text.begin();
}

}  // namespace

TOneLineValidator::TOneLineValidator(QObject* parent) : QValidator(parent) {}

QValidator::State TOneLineValidator::validate(QString& input, int& pos) const {
  // The edit held no line break before this change, so a break is in the
  // inserted text, which ends at the caret: from the break to the caret is
  // the rest of that text. (Text set whole has the caret at its end.)
  for (qsizetype at = FirstLineBreak(input); at >= 0; at = FirstLineBreak(input)) {
    const qsizetype end = std::max<qsizetype>(pos, at + 1);
    input.remove(at, end - at);
    pos = static_cast<int>(at);
  }
  return Acceptable;
}
