#!/bin/sh
# The Windows package, as a user gets it: made from the built tree in BIN
# (scripts/lib/make-package.sh), named after the program's version record,
# unpacked into a fresh folder whose name has spaces and Japanese characters
# (ソ and 表 end in the byte 0x5C, a backslash in ASCII), its files checked
# as Windows will read them, then the demo tried under Wine: the
# command-line reader through its command file here, the counter window
# and the top-level program without its board library in package_ui_tests.
#
#   package_test.sh BIN
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
work="$(dirname "$bin")/package-test"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

zip=$("$root/scripts/lib/make-package.sh" "$bin" "$work")
version=$("$root/scripts/lib/exe-version.sh" "$bin/Ostrevan.exe")
if [ "$(basename "$zip")" = "Ostrevan-$version-win32.zip" ]; then ok "named $(basename "$zip")"
else fail "the package is $(basename "$zip"), the program's version $version"; fi

# What lies where.
entries=$(cmake -E tar tf "$zip" | sed 's|/$||')
for wanted in Ostrevan.exe ostrevan-cli.exe GUIDE-ja.txt GUIDE-en.txt LICENSE.txt \
  notices/README.txt notices/GPL-3.txt pictures/counter-live.png \
  demo/Ostrevan.exe demo/ostrevan-cli.exe demo/TOLVANIO.dll \
  demo/Ostrevan-demo.cmd demo/ostrevan-cli-demo.cmd; do
  printf '%s\n' "$entries" | grep -qx "$wanted" || fail "no $wanted in the package"
done
printf '%s\n' "$entries" | grep -qix 'TOLVANIO.dll' && fail "a TOLVANIO.dll at the top"
printf '%s\n' "$entries" | LC_ALL=C grep -q '[^ -~]' && fail "a name that is not ASCII"
ok "$(printf '%s\n' "$entries" | wc -l) entries"

# A folder given to the package script goes in at the top, as it is.
mkdir -p "$work/extra/diagnose"
echo probe >"$work/extra/diagnose/probe.txt"
mkdir -p "$work/with-extra"
extra_zip=$("$root/scripts/lib/make-package.sh" "$bin" "$work/with-extra" "$work/extra/diagnose")
if cmake -E tar tf "$extra_zip" | grep -qx 'diagnose/probe.txt'; then ok "an extra folder goes in"
else fail "the extra folder diagnose/ is not in the package"; fi

folder="$work/Ostrevan お試し ソ表"
mkdir -p "$folder"
(cd "$folder" && cmake -E tar xf "$zip")

# Texts for people: UTF-8 with a byte-order mark, every line ending in CRLF.
for text in "$folder"/*.txt "$folder"/notices/*.txt; do
  name=${text#"$folder"/}
  [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$name: no byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1 || fail "$name: not UTF-8"
  [ "$(tr -cd '\n' <"$text" | wc -c)" = "$(LC_ALL=C grep -c "$(printf '\r')\$" "$text")" ] ||
    fail "$name: a line without CRLF"
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$name: no CRLF at its end"
done
for command in "$folder"/demo/*.cmd; do
  LC_ALL=C grep -q '[^ -~'"$(printf '\r')"']' "$command" && fail "${command##*/}: not plain ASCII"
  [ "$(tr -cd '\n' <"$command" | wc -c)" = "$(LC_ALL=C grep -c "$(printf '\r')\$" "$command")" ] ||
    fail "${command##*/}: a line without CRLF"
done
if ! grep -q 'MIT License' "$folder/LICENSE.txt" ||
  ! grep -q 'The Ostrevan authors' "$folder/LICENSE.txt"; then
  fail "LICENSE.txt is not the MIT licence of The Ostrevan authors"
fi
grep -q '測定範囲外' "$folder/GUIDE-ja.txt" || fail "GUIDE-ja.txt does not explain 測定範囲外"
grep -q '!\[' "$folder/GUIDE-ja.txt" "$folder/GUIDE-en.txt" && fail "picture markup in a guide"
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
ok "files checked"

# The demo's command-line reader through its command file, with arguments
# passed on. Wine's drive Z: is the root of the file system.
windows_folder="Z:$(printf '%s' "$folder" | tr '/' '\134')"
readings=$(TOLVANIO_SIM='' "$root/scripts/wine/wine-run" cmd /c \
  "$windows_folder\\demo\\ostrevan-cli-demo.cmd" --count 2 --interval 0 </dev/null) &&
  status=0 || status=$?
lines=$(printf '%s\n' "$readings" | tr -d '\r' | grep -c '^  M   1 K 000\.0 Hz   25\.0 %  in range$' || true)
if [ "$status" = 0 ] && [ "$lines" = 2 ]; then ok "ostrevan-cli-demo.cmd: two readings of 1 kHz, 25 %"
else fail "ostrevan-cli-demo.cmd: status $status, printed: $readings"; fi

OSTREVAN_PACKAGE_FOLDER="$windows_folder" "$root/scripts/wine/wine-run" "$bin/package_ui_tests.exe" ||
  fail "package_ui_tests"

# The top-level program without a TOLVANIO.dll, as Wine tells of it: its
# loader's error (Windows shows a box of its own instead, naming the file).
# package_ui_tests recorded what the program did; this adds what was said.
record="$bin/../test-results/package-no-library.txt"
said=$(WINEDEBUG=err+module "$root/scripts/wine/wine-run" "$windows_folder\\Ostrevan.exe" \
  </dev/null 2>&1) && status=0 || status=$?
{
  echo "Under Wine, the loader said (exit status $status):"
  printf '%s\n' "$said"
} >>"$record"
if printf '%s\n' "$said" | grep -q 'TOLVANIO.dll.*not found' && [ "$status" != 0 ]; then
  ok "without TOLVANIO.dll: the loader names it and the program does not run"
else fail "without TOLVANIO.dll: status $status, said: $said"; fi

[ "$failures" -eq 0 ] || { echo "package: $failures failures"; exit 1; }
echo "package: all checks passed"
