/*
 * Picks the first entry that the typed text begins, ignoring case; empty or unmatched text comes
 * back as typed, with no entry and nothing highlighted.
 */
#include "app/entry_completion.h"

TEntryCompletion CompleteEntry(const QString& typed, const QStringList& entries) {
  TEntryCompletion result;
  result.text = typed;
  result.highlightStart = static_cast<int>(typed.size());
  if (typed.isEmpty()) return result;
  for (int i = 0; i < entries.size(); ++i) {
    const QString& entry = entries[i];
    if (entry.startsWith(typed, Qt::CaseInsensitive)) {
      result.entry = i;
      // The typed letters keep their own case: "ab" against "ABcd" gives "abcd", highlighted from
      // 2 for 2.
      result.text = typed + entry.mid(typed.size());
      result.highlightLength = static_cast<int>(entry.size() - typed.size());
      break;
    }
  }
  return result;
}
