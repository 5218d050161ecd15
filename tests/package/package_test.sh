#!/bin/sh
# The Windows package, as a user gets it: made from the built tree in BIN
# (scripts/lib/make-package.sh), named after the program's version record,
# unpacked into a fresh folder whose name has spaces and Japanese characters
# (ソ and 表 end in the byte 0x5C, a backslash in ASCII), its files checked
# as Windows will read them, the same bytes made twice, the HTML guide in a
# browser, then the demo tried under Wine: the command-line reader through
# its command file here, the counter window and the top-level program
# without its board library in package_ui_tests, the version records in
# package_version_tests; the call recorder of diagnose/ set up as the guide tells a user, with
# the simulated board playing the board maker's library; and every row of
# the guides' troubleshooting table shown by these files, as
# troubleshooting.txt beside this script lists them.
#
#   package_test.sh BIN
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
# shellcheck source=tests/common/script_test.sh
. "$root/tests/common/script_test.sh"
script_test_begin "$bin" package-test

zip=$("$root/scripts/lib/make-package.sh" "$bin" "$work")
version=$("$root/scripts/lib/exe-version.sh" "$bin/Ostrevan.exe")
if [ "$(basename "$zip")" = "Ostrevan-$version-win32.zip" ]; then ok "named $(basename "$zip")"
else fail "the package is $(basename "$zip"), the program's version $version"; fi

# What lies where: everything in one top-level folder.
top="Ostrevan-$version"
entries=$(cmake -E tar tf "$zip" | sed 's|/$||')
outside=$(printf '%s\n' "$entries" | grep -v "^$top\(/\|\$\)" || true)
[ -z "$outside" ] || fail "outside the top folder $top: $outside"
entries=$(printf '%s\n' "$entries" | sed -n "s|^$top/||p")
for wanted in Ostrevan.exe ostrevan-cli.exe README.txt CHANGES.txt SHA256SUMS.txt \
  GUIDE-ja.html GUIDE-en.html GUIDE-ja.txt GUIDE-en.txt LICENSE.txt \
  notices/README.txt notices/GPL-3.txt pictures/counter-live.png \
  demo/Ostrevan.exe demo/ostrevan-cli.exe demo/TOLVANIO.dll \
  demo/Ostrevan-demo.cmd demo/ostrevan-cli-demo.cmd diagnose/TOLVANIO.dll; do
  printf '%s\n' "$entries" | grep -qx "$wanted" || fail "no $wanted in the package"
done
# The recorder alone: nothing of the developers' (import library, stand-ins).
beside=$(printf '%s\n' "$entries" | grep '^diagnose/' | grep -vx 'diagnose/TOLVANIO.dll' || true)
[ -z "$beside" ] || fail "more than the recorder in diagnose/: $beside"
printf '%s\n' "$entries" | grep -qix 'TOLVANIO.dll' && fail "a TOLVANIO.dll at the top"
printf '%s\n' "$entries" | LC_ALL=C grep -q '[^ -~]' && fail "a name that is not ASCII"
ok "$(printf '%s\n' "$entries" | wc -l) entries, all in $top/"

# The same source gives the same package: made again in another folder,
# from the same build, at another moment, in another time zone, it is the
# same file; and the build's programs carry no link time.
mkdir -p "$work/again"
sleep 1
again=$(TZ=Asia/Tokyo "$root/scripts/lib/make-package.sh" "$bin" "$work/again")
if cmp -s "$zip" "$again"; then ok "made twice, the same bytes"
else fail "two packages of one build differ: $(cmp "$zip" "$again" || true)"; fi
# The header's time, and a library's export table's own (objdump prints it
# as "Time/Date stamp" and a number).
for program in Ostrevan.exe ostrevan-cli.exe TOLVANIO.dll ../diagnose/TOLVANIO.dll; do
  stamps=$(LC_ALL=C i686-w64-mingw32-objdump -p "$bin/$program" | tr -d '\t' |
    sed -n 's/^Time\/Date *//p' | grep -vx 'Thu Jan  1 00:00:00 1970\|stamp *0' || true)
  [ -z "$stamps" ] || fail "$program carries a link time: $stamps"
done

# A folder given to the package script goes in at the top, as it is.
mkdir -p "$work/extra/diagnose"
echo probe >"$work/extra/diagnose/probe.txt"
mkdir -p "$work/with-extra"
extra_zip=$("$root/scripts/lib/make-package.sh" "$bin" "$work/with-extra" "$work/extra/diagnose")
if cmake -E tar tf "$extra_zip" | grep -qx "$top/diagnose/probe.txt"; then ok "an extra folder goes in"
else fail "the extra folder diagnose/ is not in the package"; fi

unpacked="$work/Ostrevan お試し ソ表"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
folder="$unpacked/$top"

# Texts for people: UTF-8 with a byte-order mark, every line ending in CRLF.
for text in "$folder"/*.txt "$folder"/notices/*.txt; do
  name=${text#"$folder"/}
  # The checksums are for sha256sum and Get-FileHash: ASCII (below).
  [ "$name" = SHA256SUMS.txt ] && continue
  [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$name: no byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1 || fail "$name: not UTF-8"
  [ "$(tr -cd '\n' <"$text" | wc -c)" = "$(LC_ALL=C grep -c "$(printf '\r')\$" "$text")" ] ||
    fail "$name: a line without CRLF"
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$name: no CRLF at its end"
done
for command in "$folder"/demo/*.cmd "$folder/SHA256SUMS.txt"; do
  LC_ALL=C grep -q '[^ -~'"$(printf '\r')"']' "$command" && fail "${command##*/}: not plain ASCII"
  [ "$(tr -cd '\n' <"$command" | wc -c)" = "$(LC_ALL=C grep -c "$(printf '\r')\$" "$command")" ] ||
    fail "${command##*/}: a line without CRLF"
done
if ! grep -q 'MIT License' "$folder/LICENSE.txt" ||
  ! grep -q 'The Ostrevan authors' "$folder/LICENSE.txt"; then
  fail "LICENSE.txt is not the MIT licence of The Ostrevan authors"
fi
grep -q '測定範囲外' "$folder/GUIDE-ja.txt" || fail "GUIDE-ja.txt does not explain 測定範囲外"
# The texts read in Notepad: no Markdown left (headings, emphasis, code
# marks, pictures, links, table rows) and no line wider than 76 columns, a
# Japanese character taking two; only a command, indented as a code line,
# is left whole up to 90, since a command broken in two is another command.
for text in GUIDE-ja.txt GUIDE-en.txt README.txt CHANGES.txt; do
  markup=$(tr -d '\r' <"$folder/$text" | grep -n '^#\|\*\*\|`\|!\[\|\](\|^ *|.*|' | head -n 3 || true)
  [ -z "$markup" ] || fail "$text: markup left: $markup"
  plain=$(tr -d '\r' <"$folder/$text" | sed '1s/^\xef\xbb\xbf//')
  widest=$(printf '%s\n' "$plain" | grep -v '^    ' | LC_ALL=C.UTF-8 wc -L)
  [ "$widest" -le 76 ] || fail "$text: a line of $widest columns"
  widest=$(printf '%s\n' "$plain" | grep '^    ' | LC_ALL=C.UTF-8 wc -L)
  [ "$widest" -le 90 ] || fail "$text: an indented line of $widest columns"
done
# The guides as written: no typographic replacement (an option's "--" or an
# address's made a dash), every address a link in the HTML, and each inline
# command or option of the Markdown whole on one line of the text.
for language in ja en; do
  for page in "GUIDE-$language.txt" "GUIDE-$language.html"; do
    grep -q '–\|—' "$folder/$page" && fail "$page: a dash where the guide has none (--)"
    grep -qF -- '--stats' "$folder/$page" || fail "$page does not name --stats as it is"
    grep -qF 'system-error-codes--0-499-' "$folder/$page" || fail "$page: the error codes' address changed"
  done
  html="$folder/GUIDE-$language.html"
  links=$(grep -o 'href="https://[^"]*"' "$html" | wc -l)
  [ "$links" -ge 12 ] || fail "GUIDE-$language.html: $links addresses as links"
  grep -q '[(（]https://' "$html" && fail "GUIDE-$language.html: an address that is not a link"
  text=$(tr -d '\r' <"$folder/GUIDE-$language.txt")
  # shellcheck disable=SC2016 # the backticks are Markdown's, no command
  grep -o '`[^`]*`' "$root/docs/guide-$language.md" | grep ' ' | sed 's/^` *//; s/ *`$//' |
    while IFS= read -r command; do
      printf '%s\n' "$text" | grep -qF -- "$command" || echo "$command"
    done >"$work/split-$language.txt"
  [ ! -s "$work/split-$language.txt" ] ||
    fail "GUIDE-$language.txt breaks a command across lines: $(head -n 3 "$work/split-$language.txt")"
done
# The read-me tells what it is, how to start, on which Windows, what the
# first start shows and what to do, how to check the download and how to
# uninstall, in both languages; it names this version, and the list of
# changes starts with it.
for said in "Ostrevan $version" "Quick start" "Windows 10 (32-bit or 64-bit) and Windows 11" "Windows protected your PC" \
  '"More info", then "Run anyway"' '"Unblock"' "Smart App Control" "SHA256SUMS.txt" "Get-FileHash" \
  "delete this folder" "すぐに使う" "Windows によって PC が保護されました" "「詳細情報」" "「許可する」" \
  "スマート アプリ コントロール" "このフォルダーを削除"; do
  tr -d '\r' <"$folder/README.txt" | tr '\n' ' ' | grep -qF "$said" || fail "README.txt does not say: $said"
done
[ "$(tr -d '\r' <"$folder/CHANGES.txt" | grep -m 1 '^[0-9]')" = "$version" ] ||
  fail "CHANGES.txt does not start with $version"
# Every licence a notice names by its path on Debian is beside it.
licences=$(grep -ho '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+-]' \
  "$folder"/notices/*.txt | sort -u)
for licence in $licences; do
  [ -s "$folder/notices/${licence##*/}.txt" ] || fail "notices name $licence; no ${licence##*/}.txt"
done
# SHA256SUMS.txt checks every other file, as sha256sum -c reads it.
(cd "$folder" && tr -d '\r' <SHA256SUMS.txt | sha256sum -c --quiet --strict >/dev/null 2>&1) ||
  fail "SHA256SUMS.txt does not match the files"
[ "$(tr -d '\r' <"$folder/SHA256SUMS.txt" | wc -l)" = "$(cd "$folder" && find . -type f ! -name SHA256SUMS.txt | wc -l)" ] ||
  fail "SHA256SUMS.txt does not list every file"
# Every picture a guide names is in the package, and each guide names some.
for guide in GUIDE-ja.txt GUIDE-en.txt; do
  pictures=$(grep -o 'pictures\\[A-Za-z0-9-]*\.png' "$folder/$guide" | sed 's|.*\\||' | sort -u)
  [ -n "$pictures" ] || fail "$guide names no picture"
  for picture in $pictures; do
    [ -s "$folder/pictures/$picture" ] || fail "$guide names pictures\\$picture, not in the package"
  done
done
for program in Ostrevan.exe ostrevan-cli.exe; do
  cmp -s "$folder/$program" "$folder/demo/$program" || fail "demo/$program differs from $program"
done
for program in Ostrevan.exe ostrevan-cli.exe demo/TOLVANIO.dll diagnose/TOLVANIO.dll; do
  i686-w64-mingw32-objdump -h "$folder/$program" | grep -q '\.debug_' &&
    fail "$program carries debugging information"
  LC_ALL=C i686-w64-mingw32-nm "$folder/$program" 2>&1 | grep -q 'no symbols' ||
    fail "$program carries symbols"
done
ok "files checked"

# The HTML guide in a real browser, headless Chromium: every picture of the
# page loads (they are inside the file) and the page is drawn. A copy of the
# page, with a script added at its end, tells when loaded how many of its
# pictures have been decoded; a screenshot of the page is kept.
results="$bin/../test-results"
mkdir -p "$results"
browse() {
  set -- --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/browser-profile" "$@"
  # Chromium refuses to start as root with its sandbox on; a user's needs no flag.
  [ "$(id -u)" = 0 ] && set -- --no-sandbox "$@"
  timeout 120 chromium "$@" 2>>"$work/browser.log"
}
for language in ja en; do
  page="$folder/GUIDE-$language.html"
  pictures=$(grep -o '<img ' "$page" | wc -l)
  [ "$pictures" -gt 0 ] || fail "GUIDE-$language.html has no picture"
  grep -q '<img [^>]*src="data:image/png;base64,' "$page" ||
    fail "GUIDE-$language.html: its pictures are not inside it"
  probe="$work/probe-$language.html"
  sed 's|</body>|<script>window.addEventListener("load", function () { var p = document.images, n = 0; for (var i = 0; i < p.length; i++) if (p[i].complete \&\& p[i].naturalWidth > 0) n++; document.body.setAttribute("data-loaded", n + "/" + p.length + "/" + document.body.scrollHeight); });</script></body>|' \
    "$page" >"$probe"
  loaded=$(browse --virtual-time-budget=5000 --dump-dom "file://$probe" |
    sed -n 's/.*data-loaded="\([0-9]*\/[0-9]*\/[0-9]*\)".*/\1/p')
  height=${loaded##*/}
  if [ "${loaded%/*}" = "$pictures/$pictures" ] && [ "${height:-0}" -gt 1000 ]; then
    ok "GUIDE-$language.html in Chromium: $pictures of $pictures pictures load, $height pixels high"
  else fail "GUIDE-$language.html in Chromium: loaded/pictures/height ${loaded:-nothing}, $pictures pictures"; fi
  shot="$results/package-guide-$language.png"
  rm -f "$shot"
  browse --window-size=1024,1400 --screenshot="$shot" "file://$page" >/dev/null
  colours=$(pngtopnm "$shot" 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l)
  [ "$colours" -gt 16 ] || fail "GUIDE-$language.html: the browser drew $colours colours ($shot)"
done

# Started by a double click, the command-line demo runs until Ctrl-C: it
# says so before it starts, and what cmd asks then.
for said in 'echo Press Ctrl-C to stop' 'Terminate batch job (Y/N)?'; do
  tr -d '\r' <"$folder/demo/ostrevan-cli-demo.cmd" | grep '^ *echo ' | grep -qF "$said" ||
    fail "ostrevan-cli-demo.cmd does not say: $said"
done

# The demo's command-line reader through its command file, with arguments
# passed on.
windows_folder=$("$root/scripts/wine/windows-path.sh" "$folder")
readings=$(env -u TOLVANIO_SIM "$root/scripts/wine/wine-run" cmd /c \
  "$windows_folder\\demo\\ostrevan-cli-demo.cmd" --count 2 --interval 0 </dev/null) &&
  status=0 || status=$?
lines=$(printf '%s\n' "$readings" | tr -d '\r' | grep -c '^  M   1 K 000\.0 Hz   25\.0 %  in range$' || true)
if [ "$status" = 0 ] && [ "$lines" = 2 ]; then ok "ostrevan-cli-demo.cmd: two readings of 1 kHz, 25 %"
else fail "ostrevan-cli-demo.cmd: status $status, printed: $readings"; fi
# A signal the user chose with TOLVANIO_SIM, as the guide's section 14 says.
readings=$(TOLVANIO_SIM='freq=60,duty=10' "$root/scripts/wine/wine-run" cmd /c \
  "$windows_folder\\demo\\ostrevan-cli-demo.cmd" --count 2 --interval 0 </dev/null) &&
  status=0 || status=$?
lines=$(printf '%s\n' "$readings" | tr -d '\r' | grep -c '^  M     K  60\.0 Hz   10\.0 %  in range$' || true)
if [ "$status" = 0 ] && [ "$lines" = 2 ]; then ok "ostrevan-cli-demo.cmd: the signal TOLVANIO_SIM chose"
else fail "ostrevan-cli-demo.cmd with TOLVANIO_SIM: status $status, printed: $readings"; fi

# The recorder as the guide sets it up, in a copy of the unpacked folder:
# the board maker's library (here the demo's simulated board) renamed
# TOLVANIO-vendor.dll beside the top-level programs, the recorder's
# TOLVANIO.dll copied in beside it. The trace named by TOLVANIO_TRACE, in a
# file whose name is Japanese too, holds the open that named the library,
# the readings' calls with their results, and the close of that handle.
recording="$work/Ostrevan 記録 ソ表"
cp -R "$folder" "$recording"
cp "$recording/demo/TOLVANIO.dll" "$recording/TOLVANIO-vendor.dll"
cp "$recording/diagnose/TOLVANIO.dll" "$recording/TOLVANIO.dll"
windows_recording=$("$root/scripts/wine/windows-path.sh" "$recording")
readings=$(env -u TOLVANIO_VENDOR -u TOLVANIO_TRACE_FLUSH TOLVANIO_SIM=freq=1000,duty=25 \
  TOLVANIO_TRACE="$windows_recording\\記録.txt" "$root/scripts/wine/wine-run" \
  "$windows_recording\\ostrevan-cli.exe" --count 2 --interval 0 </dev/null) &&
  status=0 || status=$?
lines=$(printf '%s\n' "$readings" | tr -d '\r' | grep -c '^  M   1 K 000\.0 Hz   25\.0 %  in range$' || true)
if [ "$status" = 0 ] && [ "$lines" = 2 ]; then ok "through the recorder: two readings of 1 kHz, 25 %"
else fail "through the recorder: status $status, printed: $readings"; fi
# A call's line without its time since the open.
# A stamped trace line starts with its process; a call's then with its time.
unstamped() { tr -d '\r' <"$1" | sed 's/^[0-9][0-9]* //'; }
calls_of() { unstamped "$1" | grep -v '^#' | sed 's/^ *-\{0,1\}[0-9][0-9.]* //'; }
trace="$recording/記録.txt"
if [ -f "$trace" ]; then
  unstamped "$trace" | grep -qFx "# board maker's library: $windows_recording\\TOLVANIO-vendor.dll" ||
    fail "the trace does not name the library it forwarded to: $(head -n 3 "$trace")"
  calls=$(calls_of "$trace")
  handle=$(printf '%s\n' "$calls" | sed -n '1s/^Tolvan_Open(0) -> \([1-9][0-9]*\)$/\1/p')
  captures=$(printf '%s\n' "$calls" |
    grep -c "^Tolvan_TimerReadCaptureCnt(h=$handle, ch=[0-9]) -> 0 first=[0-9]* second=[0-9]*\$" || true)
  if [ -z "$handle" ] || [ "$captures" -lt 2 ] ||
    [ "$(printf '%s\n' "$calls" | tail -n 1)" != "Tolvan_Close(h=$handle) -> 0" ] ||
    [ "$(printf '%s\n' "$calls" | grep -c '^Tolvan_Open(')" != 1 ]; then
    fail "the trace lacks the calls: $(printf '%s\n' "$calls" | head -n 5) ... $(printf '%s\n' "$calls" | tail -n 2)"
  else ok "the trace holds the open of handle $handle, $captures captures read and its close"; fi
else fail "no trace at TOLVANIO_TRACE"; fi

# Every row of the guides' troubleshooting table, shown by the package's own
# files as the table's last column tells the user: tests/package/
# troubleshooting.txt says for each row what runs and what it must show.
# The recorder's rows use the copy set up above.
rows="$root/tests/package/troubleshooting.txt"
# The last cell of each row of a guide's section 11 table, a line each.
demo_cells() {
  awk '/^## / { in_section = /^## 11\./ } in_section && /^\| / {
    if (++seen > 1) { cell = $0; sub(/ \|$/, "", cell); sub(/.* \| /, "", cell); print cell } }' "$1"
}
# What a row's cell must name: TOLVANIO_SIM's value alone, other settings whole.
named_setting() { printf '%s\n' "$1" | sed 's/^TOLVANIO_SIM=//'; }
program_of() {
  case $1 in
    demo-cli) echo ostrevan-cli-demo.cmd ;; demo-window*) echo Ostrevan-demo.cmd ;;
    top-cli | recorder-cli) echo ostrevan-cli.exe ;; top-window | recorder-window) echo Ostrevan.exe ;;
  esac
}
listed=$(grep -v '^#' "$rows" | sed 's/ |.*//' | sort -nu | tr '\n' ' ')
for language in en ja; do
  demo_cells "$root/docs/guide-$language.md" >"$work/cells-$language.txt"
  count=$(wc -l <"$work/cells-$language.txt")
  [ "$count" -gt 0 ] || fail "guide-$language.md: no troubleshooting table in section 11"
  [ "$listed" = "$(seq 1 "$count" | tr '\n' ' ')" ] ||
    fail "guide-$language.md has $count troubleshooting rows; troubleshooting.txt tests rows $listed"
done
# One line's output against its checks, joined by " && ".
shows() {
  output=$1 status=$2 checks=$3
  [ -n "$output" ] || { echo "nothing printed"; return; }
  while [ -n "$checks" ]; do
    check=${checks%% && *}
    case $checks in *" && "*) checks=${checks#* && } ;; *) checks= ;; esac
    text=${check#*:}
    case $check in
      every:*) printf '%s\n' "$output" | grep -vqF -- "$text" && echo "a line without \"$text\"" ;;
      some:*) printf '%s\n' "$output" | grep -qF -- "$text" || echo "no line with \"$text\"" ;;
      status:*) [ "$status" = "$text" ] || echo "status $status, not $text" ;;
    esac
  done
}
grep -v '^#' "$rows" >"$work/rows.txt"
while IFS= read -r line; do
  row=${line%% | *} rest=${line#* | }
  how=${rest%% | *} rest=${rest#* | }
  setting=${rest%% | *} what=${rest#* | }
  for language in en ja; do
    cell=$(sed -n "${row}p" "$work/cells-$language.txt")
    if [ "$how" = none ]; then
      case $language in en) not='Not on the simulated board' ;; ja) not='模擬ボードでは出せない' ;; esac
      case $cell in "$not"*) ;; *) fail "guide-$language.md row $row does not say: $not" ;; esac
      continue
    fi
    for name in "$(named_setting "$setting")" "$(program_of "$how")"; do
      [ "$name" = - ] || [ -z "$name" ] || printf '%s\n' "$cell" | grep -qF -- "\`$name\`" ||
        fail "guide-$language.md row $row does not name \`$name\`: $cell"
    done
  done
  # The row's setting, in the environment of a program started from the
  # package's folder, with no other of the board's or the recorder's.
  set -- env -u TOLVANIO_SIM -u TOLVANIO_VENDOR -u TOLVANIO_TRACE -u TOLVANIO_TRACE_FLUSH
  [ "$setting" = - ] || set -- "$@" "$setting"
  case $how in
    *-window)
      case $how in
        demo-window*) program="$windows_folder\\demo\\Ostrevan-demo.cmd" ;;
        top-window) program="$windows_folder\\Ostrevan.exe" ;;
        *) program="$windows_recording\\Ostrevan.exe" ;;
      esac
      # Another program holds the board: the same one, started and connected first.
      [ "$how" != demo-window-in-use ] || set -- "$@" OSTREVAN_ROW_BOARD_IN_USE=1
      "$@" OSTREVAN_PACKAGE_FOLDER="$windows_folder" OSTREVAN_ROW_PROGRAM="$program" \
        OSTREVAN_ROW_BOX="${what#box:}" "$root/scripts/wine/wine-run" "$bin/package_ui_tests.exe" \
        --gtest_filter='PackageTest.TroubleshootingRows*' >"$work/row.txt" 2>&1 </dev/null &&
        said= || said=$(tr -d '\r' <"$work/row.txt" | grep -A3 'Failure\|FAILED' | head -n 8)
      # A test that skipped has not seen the box.
      [ -n "$said" ] || tr -d '\r' <"$work/row.txt" | grep -q '^\[       OK \] PackageTest\.Troubleshooting' ||
        said="package_ui_tests did not run the row: $(tail -n 3 "$work/row.txt")"
      ;;
    *-cli)
      case $how in
        demo-cli) set -- "$@" "$root/scripts/wine/wine-run" cmd /c \
          "$windows_folder\\demo\\ostrevan-cli-demo.cmd" --count 40 --interval 0 ;;
        top-cli) set -- "$@" "$root/scripts/wine/wine-run" "$windows_folder\\ostrevan-cli.exe" --count 1 ;;
        *) set -- "$@" "$root/scripts/wine/wine-run" "$windows_recording\\ostrevan-cli.exe" --count 1 ;;
      esac
      output=$("$@" 2>&1 </dev/null) && status=0 || status=$?
      said=$(shows "$(printf '%s\n' "$output" | tr -d '\r')" "$status" "$what")
      ;;
    *) continue ;;
  esac
  if [ -z "$said" ]; then ok "troubleshooting row $row, $how $setting: $what"
  else fail "troubleshooting row $row, $how $setting: $said"; fi
done <"$work/rows.txt"

# Unnamed, the trace is tolvanio-trace.txt in the user's temporary folder,
# the prefix's own under Wine (it sets TEMP itself, whatever Unix says).
temp=$("$root/scripts/wine/wine-run" cmd /c echo '%TEMP%' </dev/null | tr -d '\r')
temp=$("$root/scripts/wine/wine-run" winepath -u "$temp" </dev/null | tr -d '\r')
rm -f "$temp/tolvanio-trace.txt"
env -u TOLVANIO_VENDOR -u TOLVANIO_TRACE -u TOLVANIO_TRACE_FLUSH TOLVANIO_SIM=freq=1000 \
  "$root/scripts/wine/wine-run" "$windows_recording\\ostrevan-cli.exe" --count 1 --interval 0 \
  </dev/null >/dev/null && status=0 || status=$?
if [ "$status" = 0 ] && [ -f "$temp/tolvanio-trace.txt" ] &&
  calls_of "$temp/tolvanio-trace.txt" | head -n 1 | grep -q '^Tolvan_Open(0) -> [1-9]'; then
  ok "unnamed, the trace goes to tolvanio-trace.txt in %TEMP%"
else fail "no trace of the open in $temp/tolvanio-trace.txt (status $status)"; fi
rm -f "$temp/tolvanio-trace.txt"

OSTREVAN_PACKAGE_FOLDER="$windows_folder" "$root/scripts/wine/wine-run" "$bin/package_ui_tests.exe" ||
  fail "package_ui_tests"
OSTREVAN_PACKAGE_FOLDER="$windows_folder" "$root/scripts/wine/wine-run" \
  "$bin/package_version_tests.exe" || fail "package_version_tests"

# The top-level command line without a TOLVANIO.dll: one line naming the
# folder the library must be in, and status 1 (package_ui_tests saw the
# window program's box).
said=$("$root/scripts/wine/wine-run" "$windows_folder\\ostrevan-cli.exe" --count 1 \
  </dev/null 2>&1 >/dev/null) && status=0 || status=$?
if [ "$status" = 1 ] && [ "$(printf '%s\n' "$said" | wc -l)" = 1 ] &&
  printf '%s\n' "$said" | grep -qF "TOLVANIO.dll" &&
  printf '%s\n' "$said" | grep -qF "$(printf '%s' "$windows_folder" | sed 's/\\*$//')"; then
  ok "without TOLVANIO.dll: the command line names the folder it must be in"
else fail "without TOLVANIO.dll: status $status, said: $said"; fi

[ "$failures" -eq 0 ] || { echo "package: $failures failures"; exit 1; }
echo "package: all checks passed"
