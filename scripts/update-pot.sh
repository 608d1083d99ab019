#!/usr/bin/env bash
# Makes the message template from the texts the sources mark with Tr or
# TrLater (text/message_text.h): every message the tool, the daily send and
# the web page can show. The window's texts are no part of it.
#   scripts/update-pot.sh [OUT]    OUT defaults to po/orvessa.pot
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/po/orvessa.pot}
version=$(sed -n 's/^project.orvessa VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
cd "$root"
find text os roster link panel sim web tools \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort |
  xgettext --files-from=- --output="$out" --language=C++ --from-code=UTF-8 \
    --keyword= --keyword=Tr:1 --keyword=TrLater:1 --add-comments=TRANSLATORS: \
    --add-location=file --sort-by-file --package-name=orvessa --package-version="$version" \
    --msgid-bugs-address=dev@orvessa.invalid
