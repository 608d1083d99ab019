/*
 * Turns an edit's text, decimal digits with an optional sign, into a position, and falls back to
 * the current one for anything else or out of range.
 */
#include "app/spin_position.h"

int SpinPosition(const QString& buddyText, int current, int minimum, int maximum) {
  const QString text = buddyText.trimmed();
  qsizetype i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  if (i == text.size()) return current;
  for (qsizetype k = i; k < text.size(); ++k)
    if (text[k] < u'0' || text[k] > u'9') return current;
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  // `ok` is false for a number too large for a long long.
  if (!ok || value < minimum || value > maximum) return current;
  return static_cast<int>(value);
}
