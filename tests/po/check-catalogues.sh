#!/usr/bin/env bash
# The catalogues against the sources: po/orvessa.pot is what xgettext makes of
# the messages they mark now, and po/zh_CN.po translates every one of them,
# none fuzzy, none left over from messages that are gone.
#   tests/po/check-catalogues.sh SOURCE_DIR
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$src/scripts/update-pot.sh" "$tmp/orvessa.pot"
if ! diff -u <(grep -v '^"POT-Creation-Date' "$src/po/orvessa.pot") \
             <(grep -v '^"POT-Creation-Date' "$tmp/orvessa.pot"); then
  echo "po/orvessa.pot is not what the sources mark: cmake --build build --target pot" >&2
  exit 1
fi
# Every message of the template, translated.
msgcmp "$src/po/zh_CN.po" "$tmp/orvessa.pot"
stats=$(msgfmt --check --statistics -o /dev/null "$src/po/zh_CN.po" 2>&1)
if [[ ! $stats =~ ^[0-9]+\ translated\ messages?\.$ ]]; then
  echo "po/zh_CN.po: $stats" >&2
  exit 1
fi
# Nothing translated that the sources no longer say.
stale=$(msgcomm --less-than=2 --no-wrap "$src/po/zh_CN.po" "$tmp/orvessa.pot" | grep -c '^msgid "..*"' || true)
if [[ $stale -ne 0 ]]; then
  echo "po/zh_CN.po has $stale messages the sources do not mark:" >&2
  msgcomm --less-than=2 "$src/po/zh_CN.po" "$tmp/orvessa.pot" >&2
  exit 1
fi
