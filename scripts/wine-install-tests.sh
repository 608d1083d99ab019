# The installer under Wine; sourced by scripts/wine-tests.sh after the window
# tests, whose display it uses (and their check, pass, fail, end_pid, $tmp,
# $bin and $linux).
#
# A fresh prefix of its own in build-windows/install-prefix, made anew each
# run: its serial ports reach no device (scripts/wine-ports.sh), its user's
# folders are folders of the prefix instead of links to $HOME, and Wine's
# menu builder is off, so no shortcut reaches the desktop outside it.

install_prefix=$root/build-windows/install-prefix
install_server_pid=
more_overrides=
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvessa'

# in_install_prefix COMMAND...: runs COMMAND with the prefix's Wine set-up;
# $more_overrides adds DLL overrides of its own.
in_install_prefix() {
  WINEPREFIX=$install_prefix WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${more_overrides:+;$more_overrides}" \
    XDG_DATA_HOME=$install_prefix/xdg-data XDG_CONFIG_HOME=$install_prefix/xdg-config "$@"
}
start_install_server() {
  in_install_prefix wineserver -f &
  install_server_pid=$!
}
# stop_install_server: ends the prefix's programs and its wineserver, which
# saves the registry first.
stop_install_server() {
  [[ -n $install_server_pid ]] || return 0
  in_install_prefix wineserver -k 2>/dev/null
  end_pid "$install_server_pid"
  install_server_pid=
}

# without_locale COMMAND...: runs COMMAND with no locale variable set, as a
# bare system starts it.
without_locale() {
  local unset=() name
  for name in $(compgen -e); do
    [[ $name == LANG || $name == LANGUAGE || $name == LC_* ]] && unset+=(-u "$name")
  done
  env "${unset[@]}" "$@"
}

# uninstall_from FOLDER: the silent uninstall of the copy in FOLDER (a Unix
# path), over when the uninstall key is gone: it goes on in a copy of itself,
# whose last step removes the key. On a loaded machine Wine may take well over
# twenty seconds to start that copy, so the wait is two minutes of the clock.
uninstall_from() {
  in_install_prefix wine "$1/uninstall.exe" /S
  local until=$((SECONDS + 120))
  while ! not_registered "$uninstall_key" && ((SECONDS < until)); do
    sleep 0.2
  done
}

# user_folders_stay_inside: no folder of the prefix's users is a link.
user_folders_stay_inside() {
  local entry
  for entry in "$install_prefix"/drive_c/users/*/*; do
    [[ -L $entry ]] && return 1
  done
  return 0
}

# not_registered KEY [/v NAME]: the prefix's registry has no such key or value.
not_registered() {
  ! in_install_prefix wine reg query "$@" >/dev/null 2>&1
}

# lines_end_in_crlf FILE: every line of FILE ends in CR LF.
lines_end_in_crlf() {
  ! grep -qv $'\r$' "$1"
}

# unix_path WINDOWS_PATH: where a path of the prefix's drive C is.
unix_path() {
  local path=${1#[Cc]:}
  printf '%s/drive_c%s' "$install_prefix" "${path//\\//}"
}

run_install_tests() {
  local started=$SECONDS
  trap 'stop_install_server; stop_window_session; rm -rf "$tmp"' EXIT
  [[ -n ${DISPLAY:-} ]] || { fail "the installer tests have no display"; return; }
  local version setup
  version=$("$linux/bin/orvessa-cli" --version | sed 's/^orvessa-cli //')
  setup=$root/build-windows/orvessa-$version-setup.exe
  check "no $setup" test -f "$setup"
  [[ -f $setup ]] || return

  # The last run's prefix, kept to look into, goes while this one is made.
  local clearing=
  if [[ -e $install_prefix ]]; then
    rm -rf "$install_prefix.old"
    mv "$install_prefix" "$install_prefix.old"
    rm -rf "$install_prefix.old" &
    clearing=$!
  fi
  mkdir -p "$install_prefix"
  start_install_server
  in_install_prefix wineboot --init >/dev/null 2>&1 || { fail "making the installer's Wine prefix"; return; }
  ports_reg "$install_prefix/com5-line" >"$tmp/install-ports.reg"
  in_install_prefix wine regedit /S "$(in_install_prefix winepath -w "$tmp/install-ports.reg")" 2>/dev/null
  stop_install_server
  fence_dosdevices "$install_prefix"
  local entry
  for entry in "$install_prefix"/drive_c/users/*/*; do
    [[ -L $entry ]] && rm "$entry" && mkdir "$entry"
  done
  start_install_server
  check "a serial port of the installer's prefix may reach a device" \
    ports_reach_no_device "$install_prefix" "$install_prefix/com5-line"
  check "a user folder of the installer's prefix leads out of it" user_folders_stay_inside
  ports_reach_no_device "$install_prefix" "$install_prefix/com5-line" && user_folders_stay_inside || return

  local program_files appdata profile
  { read -r program_files && read -r appdata && read -r profile; } < <(
    in_install_prefix wine cmd /c 'echo %ProgramW6432%&echo %APPDATA%&echo %USERPROFILE%' | tr -d '\r')
  local installed=$program_files\\Orvessa settings=$appdata\\Orvessa
  local links=("$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Orvessa.lnk" "$profile\\Desktop\\Orvessa.lnk")
  local installed_dir settings_dir
  installed_dir=$(unix_path "$installed")
  settings_dir=$(unix_path "$settings")
  local task_file="$install_prefix/drive_c/windows/system32/tasks/Orvessa daily send"
  run_setup() { in_install_prefix wine "$setup" /S "$@"; }

  # The Chinese guide as Notepad opens it: UTF-8 with a byte-order mark, CR LF.
  local dist=$root/build-windows/dist
  local guide=$dist/使用说明.txt
  check "$guide does not begin with a byte-order mark" \
    test "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" == efbbbf
  check "$guide has a line without CR LF" lines_end_in_crlf "$guide"
  check "$guide is not docs/zh/使用说明.md" \
    cmp -s <(tail -c +4 "$guide" | tr -d '\r') "$root/docs/zh/使用说明.md"
  # The zip holds dist/ under the same names. Python reads a name that is not
  # marked as UTF-8 in an old DOS code page, as Windows reads it in its own.
  check "the zip's files differ from dist/" \
    sh -c 'python3 -m zipfile -e "$1" "$2" && diff -r "$3" "$2"' sh \
    "$root/build-windows/orvessa-$version-windows.zip" "$tmp/unzipped" "$dist"

  # Without a locale Wine has no Unix name for 使用说明.txt: the install
  # puts every file in place or fails, having registered nothing.
  local bare_dir=$install_prefix/drive_c/Bare status
  in_install_prefix without_locale wine "$setup" /S '/D=C:\Bare'
  status=$?
  if ((status == 0)); then
    check "the install without a locale left out files" diff -r -x uninstall.exe "$dist" "$bare_dir"
    uninstall_from "$bare_dir"
  else
    check "the install without a locale ended with status $status, not 2" test "$status" -eq 2
    check "the failed install registered itself" not_registered "$uninstall_key"
  fi
  check "the install without a locale left its key" not_registered "$uninstall_key"
  rm -rf "$bare_dir"

  # A fresh install with every part.
  run_setup /TASK
  check "the silent install ended with status $?" test $? -eq 0
  check "the installed files differ from the zip's" \
    diff -r -x uninstall.exe "$root/build-windows/dist" "$installed_dir"
  check "no uninstaller" test -f "$installed_dir/uninstall.exe"
  local registered
  registered=$(in_install_prefix wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r')
  local value
  # name|type|data, as reg query shows them.
  for value in "DisplayName|REG_SZ|Orvessa" "DisplayVersion|REG_SZ|$version" "Publisher|REG_SZ|Orvessa" \
    "UninstallString|REG_SZ|\"$installed\\uninstall.exe\"" \
    "QuietUninstallString|REG_SZ|\"$installed\\uninstall.exe\" /S" "DailySendTask|REG_DWORD|0x1"; do
    check "Add/Remove Programs lacks '$value' in: $registered" \
      grep -qxF "    ${value//|/    }" <<<"$registered"
  done
  check "no scheduled task" test -f "$task_file"
  check "the settings folder was not made" test -d "$settings_dir"
  # Wine keeps the task's settings, its start when available after a missed
  # run among them, but no trigger and no action: those are checked as the
  # installer hands them to schtasks, through a probe in its place.
  check "the stored task does not start when available after a missed run" \
    grep -q '<StartWhenAvailable>true</StartWhenAvailable>' "$task_file"
  local system32=$install_prefix/drive_c/windows/system32 definition
  cp "$system32/schtasks.exe" "$tmp/schtasks.exe"
  cp "$bin/schtasks_probe.exe" "$system32/schtasks.exe"
  # Wine would run its own schtasks rather than the file of that name.
  more_overrides=schtasks.exe=n run_setup /TASK
  cp "$tmp/schtasks.exe" "$system32/schtasks.exe"
  definition=$(python3 - "$system32/schtasks-task.xml" 2>&1 <<'EOF'
import sys
import xml.etree.ElementTree as tree
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
task = tree.parse(sys.argv[1]).getroot()
def text(path):
    return task.findtext(path, "(none)", ns)
daily = [trigger for trigger in task.findall("t:Triggers/t:CalendarTrigger", ns)
         if trigger.findtext("t:ScheduleByDay/t:DaysInterval", None, ns) == "1"]
print("start_when_available=" + text("t:Settings/t:StartWhenAvailable"))
print("daily_at=" + ",".join(t.findtext("t:StartBoundary", "", ns).partition("T")[2] for t in daily))
print("command=" + text("t:Actions/t:Exec/t:Command"))
print("working_directory=" + text("t:Actions/t:Exec/t:WorkingDirectory"))
print("arguments=" + text("t:Actions/t:Exec/t:Arguments"))
print("restart_on_failure=" + text("t:Settings/t:RestartOnFailure/t:Count") + " times, every " +
      text("t:Settings/t:RestartOnFailure/t:Interval"))
EOF
  )
  rm -f "$system32/schtasks-task.xml"
  check "the task handed to schtasks: $definition" test "$definition" == \
    "start_when_available=true"$'\n'"daily_at=00:05:00"$'\n'"command=$installed\\orvessa-cli.exe"$'\n'"working_directory=$settings"$'\n'"arguments=send --quiet --notify"$'\n'"restart_on_failure=3 times, every PT5M"

  local link probe
  for link in "${links[@]}"; do
    probe=$(in_install_prefix wine "$bin/shortcut_probe.exe" "$link" 2>&1 | tr -d '\r')
    check "the shortcut $link: $probe" \
      test "$probe" == "target=$installed\\orvessa.exe"$'\n'"arguments="$'\n'"directory=$settings"
  done

  # The window started through the Start-menu shortcut keeps its settings there.
  probe=$(in_install_prefix wine "$bin/shortcut_probe.exe" "${links[0]}" --open 2>&1 | tr -d '\r')
  check "the window through the shortcut: $probe" grep -qx 'exit=0' <<<"$probe"
  local saved
  saved=$(cd "$install_prefix/drive_c" && find . -iname zhiban.ini)
  check "the window saved zhiban.ini in '$saved', not in the settings folder" \
    test "$saved" == "./${settings_dir#"$install_prefix"/drive_c/}/zhiban.ini"
  cp "$settings_dir/zhiban.ini" "$tmp/window-saved.ini"

  # An older copy's zhiban.ini comes along unless the settings folder has one:
  # from the folder named, else from the folder installed into.
  mkdir -p "$install_prefix/drive_c/Duty"
  printf '1\r\n0\r\nolder copy\r\n' >"$install_prefix/drive_c/Duty/zhiban.ini"
  run_setup /FROM='C:\Duty'
  check "an install over settings of the user's own replaced them" cmp "$tmp/window-saved.ini" "$settings_dir/zhiban.ini"
  rm "$settings_dir/zhiban.ini"
  printf '2\r\n1\r\nin the folder installed into\r\n' >"$installed_dir/zhiban.ini"
  run_setup /FROM='C:\Duty'
  check "the named folder's zhiban.ini was not copied" \
    cmp "$install_prefix/drive_c/Duty/zhiban.ini" "$settings_dir/zhiban.ini"

  # The uninstaller removes what was installed and leaves the user's files.
  local name
  for name in zhiban.ini.bak rota.csv; do
    printf 'kept\r\n' >"$settings_dir/$name"
    printf 'kept\r\n' >"$installed_dir/$name"
  done
  (cd "$settings_dir" && sha256sum * >"$tmp/settings.sha256")
  uninstall_from "$installed_dir"
  check "the uninstaller left in the folder installed into: $(LC_ALL=C ls "$installed_dir" | tr '\n' ' ')" \
    test "$(LC_ALL=C ls "$installed_dir" | tr '\n' ' ')" == "rota.csv zhiban.ini zhiban.ini.bak "
  # The same files as before, zhiban.ini.lock of the window's save among them.
  check "the uninstaller changed the settings folder" \
    sh -c 'cd "$1" && test "$(ls | wc -l)" -eq "$(wc -l <"$2")" && sha256sum -c --quiet "$2"' \
    sh "$settings_dir" "$tmp/settings.sha256"
  for link in "${links[@]}"; do
    check "the uninstaller left $link" test ! -e "$(unix_path "$link")"
  done
  check "the uninstaller left the scheduled task" test ! -e "$task_file"
  check "the uninstaller left its key" not_registered "$uninstall_key"

  # Where schtasks is missing the daily send is skipped; the settings of the
  # copy uninstalled before come along.
  rm "$settings_dir/zhiban.ini" "$install_prefix/drive_c/windows/system32/schtasks.exe"
  run_setup /TASK
  check "the install without schtasks ended with status $?" test $? -eq 0
  check "no task, yet one recorded" not_registered "$uninstall_key" /v DailySendTask
  check "the zhiban.ini the uninstaller left was not copied" \
    cmp "$installed_dir/zhiban.ini" "$settings_dir/zhiban.ini"
  check "Wine's menu builder ran (outside the prefix it would reach the desktop)" \
    test ! -e "$install_prefix/xdg-data"
  stop_install_server
  [[ -n $clearing ]] && wait "$clearing"
  echo "wine: the installer tests took $((SECONDS - started)) s"
}
