#!/usr/bin/env bash
# Runs the Windows build (tools/build-windows.sh) under Wine on a private
# virtual display and shows that it behaves as the Linux one: the committed
# replays match bit for bit, the demo's 60th frame and the overlay font's
# glyphs are the Linux pixels (Courier New is Liberation Mono on both
# systems), a font folder's face is found, the log says the same from the
# font line on, korvel.exe opens its window, shows its boxes, ends on a held
# Escape and logs in Windows-1250 what the Linux korvel logs, runs full
# screen, takes held keys as input that Linux replays, the frames go on
# while a window is moved, and the readers reach past 2 GiB. Then the whole
# test suite built for Windows runs under Wine, and its summary says what
# passed, what was skipped and why, and which test files are not built and
# why (KORVEL_WINE_JOBS programs at a time, the cores by default). Last, the
# engine's own trigonometry gives the Linux bits, and the Windows packages:
# the zip holds what it should, its korvel-demo.bat and korvel-render.exe
# replay the committed replays, and the installer installs and uninstalls
# silently with its Start-menu entries. Needs build/korvel,
# build/tools/korvel-render, korvel-scene and build/tests/korvel-font-glyphs
# from the Linux build to compare with.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/install-deps.sh windows wine  # the cross compiler and nsis for the packages, wine to run them
for exe in korvel korvel-render korvel-driver korvel-large-file-check korvel-font-glyphs \
  korvel-window-loop-check; do
  [ -x "build-windows/$exe.exe" ] || { tools/build-windows.sh; break; }
done
# The test suite's programs (tools/build-windows.sh builds them too).
[ -f build-windows/windows-tests.txt ] && [ -x build-windows/LayeringTest.exe ] || tools/build-windows.sh
[ -x build/tools/korvel-render ] && [ -x build/korvel ] && [ -x build/tests/korvel-font-glyphs ] ||
  { echo "test-windows.sh: build the Linux programs first (tools/test.sh)" >&2; exit 2; }

# --- The Windows packages (tools/package/WindowsPackage.cmake), made afresh
# from this build; the zip is unpacked for run.sh and the checks below.
package="korvel-1.0.0-win64"
(cd build-windows && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null) ||
  { echo "test-windows.sh: cpack could not make the Windows packages" >&2; exit 2; }
# --- end of the Windows packages

# --- Korvel's own sine, cosine and arc cosine (math/Trigonometry.h): the
# measuring tool of tools/libm/ on both systems.
cmake --build build --target korvel-libm-check >/dev/null &&
  cmake --build build-windows --target korvel-libm-check >/dev/null ||
  { echo "test-windows.sh: korvel-libm-check does not build" >&2; exit 2; }
# --- end of the trigonometry

work="$(mktemp -d)"; [ -z "${KORVEL_KEEP_WINE_RUN:-}" ] || echo "test-windows.sh: keeping $work"
cleanup() { WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; [ -n "${KORVEL_KEEP_WINE_RUN:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unzip -q "build-windows/$package.zip" -d "$work/zip"
passed=0
failed=0
check() {  # NAME CONDITION-STATUS
  if [ "$2" -eq 0 ]; then echo "ok: $1"; passed=$((passed + 1)); else echo "FAILED: $1"; failed=$((failed + 1)); fi
}

# A face no system has: Liberation Mono Bold with its family renamed in
# place (as long a name, so the tables keep their places).
mkdir -p "$work/fonts"
python3 - "$work/fonts/renamed.ttf" <<'RENAME'
import sys
font = open('/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf', 'rb').read()
for encoding in ('utf-16-be', 'ascii'):
    font = font.replace('Liberation Mono'.encode(encoding), 'Korvel Testface'.encode(encoding))
open(sys.argv[1], 'wb').write(font)
RENAME

cat > "$work/run.sh" <<'INNER'
#!/usr/bin/env bash
# Inside the virtual display: every Wine step, one prefix.
set -u
root="$1"; work="$2"
wine="wine"
cd "$work"
# The prefix has no Courier New, and Wine's mapper would take Liberation
# Sans, a proportional face, for it. A Windows machine has Courier New
# itself; fontconfig's metric aliases give Linux Liberation Mono, the face of
# Courier New's metrics, and the system's own substitution gives Windows the
# same file.
$wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1
wineserver -w
cp -r "$root/examples/demo" demo; cp -r "$root/examples/splitscreen" split; cp -r "$root/examples/demo" window
for replay in demo:demo-walk split:splitscreen-mouse; do
  folder="${replay%%:*}"; file="${replay#*:}"
  $wine "$root/build-windows/korvel-render.exe" "$folder" --replay "$root/tests/data/$file.replay" \
    >"$file.out" 2>&1
  echo $? >"$file.rc"
done
rm -f demo/defaultlog.txt
$wine "$root/build-windows/korvel-render.exe" demo --frames 60 --png windows.png >render.out 2>&1
echo $? >render.rc
# The program's own window: waited for by its title, then closed.
(cd window && exec $wine "$root/build-windows/korvel.exe" >../korvel.out 2>&1) &
program=$!
found=1
for _ in $(seq 1 240); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Korvel": ("korvel.exe"'; then found=0; break; fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.25
done
echo $found >window.rc
xwininfo -root -tree 2>/dev/null | grep '"Korvel"' >window.out || true
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null

# The program as its user meets it, on each system: a folder without
# settings (a box at each of the two readings) and the demo with a cut
# level.bin (refused, in a box and in the log). Every box is answered, then
# Escape is held in the window until the program ends.
mkdir -p windows/missing linux/missing
cp -r "$root/examples/demo" windows/damaged
head -c 10 "$root/examples/demo/level.bin" >windows/damaged/level.bin
rm -f windows/damaged/defaultlog.txt
cp -r windows/damaged linux/damaged
for case in missing:2 damaged:1; do
  name="${case%%:*}"
  $wine "$root/build-windows/korvel-driver.exe" "$root/build-windows/korvel.exe" "windows/$name" "${case#*:}" \
    >"windows/$name.out" 2>&1
done
# Full screen in the virtual display's own size, asked for at 24 bits as
# its depth is (Windows lists that depth as 32 bits).
cp -r "$root/examples/demo" windows/fullscreen
rm -f windows/fullscreen/defaultlog.txt
sed -i 's/^\*RESOLUTION .*/*RESOLUTION 1280 1024 24\n*FULLSCREEN/' windows/fullscreen/settings.atr
$wine "$root/build-windows/korvel-driver.exe" "$root/build-windows/korvel.exe" windows/fullscreen 0 \
  >windows/fullscreen.out 2>&1
# The keyboard, live: Up held in the demo's window for 30 of the program's
# frames, recorded as the program records its input.
cp -r "$root/examples/demo" windows/live
rm -f windows/live/defaultlog.txt
$wine "$root/build-windows/korvel-driver.exe" "$root/build-windows/korvel.exe" windows/live 0 \
  --hold 38 30 --record live.replay >windows/live.out 2>&1
$wine "$root/build-windows/korvel-font-glyphs.exe" >glyphs.out 2>&1
echo $? >glyphs.rc
$wine "$root/build-windows/korvel-font-glyphs.exe" --folder fonts "Korvel Testface" >folder-glyphs.out 2>&1
$wine "$root/build-windows/korvel-font-glyphs.exe" "Korvel Testface" >no-folder-glyphs.out 2>&1
$wine "$root/build-windows/korvel-window-loop-check.exe" >loop.out 2>&1
echo $? >loop.rc
mkdir large
$wine "$root/build-windows/korvel-large-file-check.exe" large >large.out 2>&1
echo $? >large.rc

# --- The packages, as a user meets them. From the unpacked zip:
# korvel-demo.bat replays the demo in its copy under %LOCALAPPDATA% (made on
# this first start from the zip's examples), and korvel-render.exe replays
# both committed replays on copies of the zip's examples. Then the installer installs
# and the uninstaller removes, both silently; the uninstaller goes on in a
# copy of itself after its first process ends, so each step waits for every
# Wine process to end (wineserver -w).
zip="$work/zip/korvel-1.0.0-win64"
bat="$(winepath -w "$zip/korvel-demo.bat")"
$wine cmd /c "$bat" --replay "$(winepath -w "$root/tests/data/demo-walk.replay")" >zip-bat.out 2>&1
echo $? >zip-bat.rc
cp -r "$zip/examples" zip-examples
for replay in demo:demo-walk splitscreen:splitscreen-mouse; do
  $wine "$zip/korvel-render.exe" "zip-examples/${replay%%:*}" --replay "$root/tests/data/${replay#*:}.replay" \
    >"zip-${replay#*:}.out" 2>&1
done
timeout 600 wineserver -w  # the limit only keeps a broken run from hanging
listed() { (cd "$1" 2>/dev/null && find . -type f -o -type l | LC_ALL=C sort); }
installed="$WINEPREFIX/drive_c/Program Files/Korvel"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvel"
$wine "$root/build-windows/korvel-1.0.0-win64.exe" /S >nsis-install.out 2>&1
echo $? >nsis-install.rc
timeout 600 wineserver -w  # the limit only keeps a broken run from hanging
listed "$installed" >nsis-installed.txt
listed "$menu" >nsis-menu.txt
$wine "C:\\Program Files\\Korvel\\Uninstall.exe" /S >nsis-uninstall.out 2>&1
echo $? >nsis-uninstall.rc
timeout 600 wineserver -w  # the limit only keeps a broken run from hanging
[ -e "$installed" ] && echo "$installed" >nsis-left.txt
[ -e "$menu" ] && echo "$menu" >>nsis-left.txt
touch nsis-left.txt
# --- end of the packages
wineserver -k 2>/dev/null || true

box_windows() { xwininfo -root -children 2>/dev/null | grep -E ' "(:-\(|Error)":' | awk '{print $1}'; }
# The Linux program where it can show no box writes the box's text to
# standard error; a box it shows is answered with Return, each once (marked,
# as the next box may get the same id).
linux_run() {  # FOLDER REPORTS
  local folder="$1" wanted="$2" pid reports w held=0
  # The time limit only keeps a broken run from hanging the script.
  (cd "$folder" && exec timeout 600 "$root/build/korvel" 2>stderr.txt) &
  pid=$!
  : >"$folder.boxes"
  while kill -0 "$pid" 2>/dev/null; do
    for w in $(box_windows); do
      xprop -id "$w" KORVEL_TEST_BOX 2>/dev/null | grep -q answered && continue
      xprop -id "$w" -f KORVEL_TEST_BOX 8s -set KORVEL_TEST_BOX answered 2>/dev/null
      xdotool windowfocus "$w" key Return 2>/dev/null
      echo "$w" >>"$folder.boxes"
    done
    reports=$(($(wc -l <"$folder.boxes") + $(cat "$folder/stderr.txt" 2>/dev/null | grep -c ':-(')))
    if [ "$held" = 0 ] && [ "$reports" -ge "$wanted" ] && [ -z "$(box_windows)" ] &&
       grep -q "Font built" "$folder/defaultlog.txt" 2>/dev/null; then
      w="$(xdotool search --onlyvisible --name '^Korvel$' 2>/dev/null | head -1)"
      [ -n "$w" ] && xdotool windowfocus --sync "$w" keydown Escape 2>/dev/null && held=1
    fi
    sleep 0.05
  done
  wait "$pid"
  echo $? >"$folder.rc"
  xdotool keyup Escape 2>/dev/null || true
}
linux_run linux/missing 2
linux_run linux/damaged 1
INNER
chmod +x "$work/run.sh"
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$work/run.sh" "$root" "$work" >/dev/null 2>&1 || true
# Each check below reports its own failure; none ends the script.
set +e

grep -q "matched, 1150 frames" "$work/demo-walk.out"
check "korvel-render.exe replays tests/data/demo-walk.replay bit for bit" $?
grep -q "matched, 240 frames" "$work/splitscreen-mouse.out"
check "korvel-render.exe replays tests/data/splitscreen-mouse.replay bit for bit" $?

mkdir -p "$work/linux"
cp -r examples/demo "$work/linux/demo"
rm -f "$work/linux/demo/defaultlog.txt"
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" build/tools/korvel-render "$work/linux/demo" --frames 60 \
  --png "$work/linux.png" >/dev/null 2>&1
# Every pixel, the frame counter's text among them: GDI's bitmaps of the
# same face are FreeType's, glyph for glyph.
python3 tools/windows/compare-frames.py "$work/linux.png" "$work/windows.png"
check "the demo's 60th frame is the Linux frame, pixel for pixel, its frame counter's text included" $?

# Each character of the overlay font, set pixels and advance, as FreeType
# renders it on Linux and GDI under Wine; the face line names the family
# each system reports (Liberation Mono, and the name asked for on Windows).
build/tests/korvel-font-glyphs >"$work/linux-glyphs.out" 2>/dev/null
[ "$(cat "$work/glyphs.rc")" = 0 ] &&
  diff <(sed 1d "$work/linux-glyphs.out") <(tr -d '\r' <"$work/glyphs.out" | sed 1d) >/dev/null
check "the overlay font's 96 glyphs under Wine set the Linux pixels and advance the pen as far" $?

# A font folder set (SetFontDirectory) gives its faces by their names, on
# Windows added to the system's fonts for the process; without it the
# mapper takes another face.
build/tests/korvel-font-glyphs --folder "$work/fonts" "Korvel Testface" >"$work/linux-folder-glyphs.out" 2>/dev/null
[ "$(tr -d '\r' <"$work/folder-glyphs.out" | head -1)" = "face Korvel Testface" ] &&
  diff "$work/linux-folder-glyphs.out" <(tr -d '\r' <"$work/folder-glyphs.out") >/dev/null &&
  [ -s "$work/no-folder-glyphs.out" ] && ! grep -q "^face Korvel Testface" "$work/no-folder-glyphs.out"
check "a font folder's face is found by its name under Wine, with the Linux glyphs, and only with the folder" $?

# The lines from the font line on, without their time stamps; Windows ends
# each with CR LF.
tail_from_font() { tr -d '\r' <"$1" | sed -n '/Font built/,$p' | sed 's/^[0-9.]* [0-9:]* //'; }
diff <(tail_from_font "$work/linux/demo/defaultlog.txt") <(tail_from_font "$work/demo/defaultlog.txt") >/dev/null
check "the log has the Linux lines from the font line on" $?
cr="$(tr -cd '\r' <"$work/demo/defaultlog.txt" | wc -c)"
lines="$(wc -l <"$work/demo/defaultlog.txt")"
[ "$cr" -eq "$lines" ] && [ "$lines" -gt 0 ]
check "the Windows log ends every line with CR LF" $?

[ "$(cat "$work/window.rc")" = 0 ]
check "korvel.exe opens its window" $?

# What korvel-driver.exe saw: the boxes' texts (as UTF-8), the window's
# client size and the exit status.
missing_box='box: :-(: Nebyl nalezen soubor s nastavením'
damaged_box='box: :-(: Poškozený soubor scény: level.bin: počet objektů 21: soubor je zkrácený'
driven() { grep -E '^(window|status): ' "$work/windows/$1.out"; }
[ "$(grep '^box: ' "$work/windows/missing.out")" = "$(printf '%s\n%s' "$missing_box" "$missing_box")" ]
check "korvel.exe without settings.atr shows the missing settings file's box twice" $?
[ "$(driven missing)" = "$(printf 'window: 640x480\nstatus: 1')" ]
check "korvel.exe without settings.atr opens its 640x480 window, and a held Escape ends it with 1" $?
[ "$(grep '^box: ' "$work/windows/damaged.out")" = "$damaged_box" ]
check "korvel.exe shows the damaged level.bin's box once" $?
[ "$(driven damaged)" = "$(printf 'window: 800x600\nstatus: 1')" ]
check "korvel.exe with a damaged level.bin runs on, and a held Escape ends it with 1" $?
# Before the window, the program tells the checker's errors on standard error.
tr -d '\r' <"$work/windows/damaged.out" | grep -q '^level.bin: the loader refuses the file at byte 0' &&
  tr -d '\r' <"$work/windows/damaged.out" | grep -qx 'korvel: run korvel-scene check for all of them'
check "korvel.exe tells the checker's error about the damaged level.bin" $?
[ "$(cat "$work/linux/missing.rc")" = 1 ] && [ "$(cat "$work/linux/damaged.rc")" = 1 ]
check "the Linux korvel ran the same two cases to a held Escape's 1" $?

# The log's text is the Linux program's, byte for byte, with CR LF line
# ends: its Czech lines (the only ones with bytes past ASCII, in
# Windows-1250), and everything from the font line on (the refusal of the
# whole level.bin among them; the lines before it tell each system's GL).
entries() { tr -d '\r' <"$1" | sed 's/^[0-9]*\.[0-9]*\.[0-9]* [0-9]*:[0-9]*:[0-9]* //'; }
czech() { entries "$1" | LC_ALL=C grep -a '[^ -~]'; }
crlf() { [ "$(tr -cd '\r' <"$1" | wc -c)" -eq "$(wc -l <"$1")" ] && ! LC_ALL=C grep -aq $'[^\r]$' "$1"; }
for name in missing damaged; do
  win="$work/windows/$name/defaultlog.txt" lin="$work/linux/$name/defaultlog.txt"
  [ -s "$win" ] && [ -s "$lin" ] && cmp -s <(czech "$lin") <(czech "$win") &&
    cmp -s <(entries "$lin" | sed -n '/Font built/,$p') <(entries "$win" | sed -n '/Font built/,$p') && crlf "$win"
  check "korvel.exe's log ($name) has the Linux Czech lines in Windows-1250 and its lines from the font on, with CR LF" $?
done
LC_ALL=C grep -aq $'Po\x9akozen\xfd soubor sc\xe9ny: level.bin: po\xe8et objekt\xf9 21: soubor je zkr\xe1cen\xfd\r$' \
  "$work/windows/damaged/defaultlog.txt"
check "korvel.exe logs the damaged level.bin's refusal in Windows-1250" $?

[ "$(tr -d '\r' <"$work/windows/fullscreen.out")" = "$(printf 'window: 1280x1024\nstatus: 1')" ]
check "korvel.exe with *FULLSCREEN at the display's 1280x1024x24 covers it without a box, and Escape ends it with 1" $?

# The live run's recording has Up down for its 30 frames and lets it go;
# the Linux korvel-render replays it, so the keys moved the player as the
# same input moves it on Linux.
held="$(tr -d '\r' <"$work/windows/live.out" | sed -n 's/^held: \([0-9]*\) frames$/\1/p')"
[ "${held:-0}" -ge 30 ] && tr -d '\r' <"$work/windows/live.out" | grep -qx 'status: 1' &&
  xvfb-run -a -s "-noreset -screen 0 1280x1024x24" build/tools/korvel-render "$work/windows/live" \
    --replay "$work/windows/live/live.replay" 2>&1 | grep -q "matched, [0-9]* frames"
check "keys held in korvel.exe's window under Wine are its input, and the Linux korvel-render replays its recording" $?

# A keyboard move of a window: the system's own loop runs inside the
# platform's look at the queue, and the turns go on from its timer.
[ "$(cat "$work/loop.rc")" = 0 ] && grep -q '^ok: turns ran while' "$work/loop.out"
check "frames go on while Windows moves a window in its own loop, and stop with it" $?
[ "$(cat "$work/loop.rc")" = 0 ] || tr -d '\r' <"$work/loop.out" | grep FAILED

[ "$(cat "$work/large.rc")" = 0 ] && grep -q '^ok: its row is read from there' "$work/large.out"
check "korvel-large-file-check.exe reads a block, a texture row and big stream reads in pieces past 3 GiB" $?
[ "$(cat "$work/large.rc")" = 0 ] || tr -d '\r' <"$work/large.out" | grep FAILED

# The whole test suite, built for Windows into build-windows/ (the list and
# the files left out with their reasons are build-windows/windows-tests.txt),
# each program run once under Wine in the same prefix, on a virtual display
# of its own. The temporary folders the tests make are on the prefix's Z:
# drive, where the tests' folders and programs are, so that a cd there
# reaches them.
suite="$work/suite"
mkdir -p "$suite/tmp"
cat > "$work/suite.sh" <<'INNER'
#!/usr/bin/env bash
set -u
root="$1"; suite="$2"
# Wine's Z: drive is /; GoogleTest takes a path without a drive for one in
# its working folder.
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
temp="$(windows "$suite/tmp")"
for variable in TEMP TMP; do
  wine reg add 'HKCU\Environment' /v "$variable" /t REG_SZ /d "$temp" /f >/dev/null 2>&1
done
# Windows draws the overlay in Courier New, which a Wine prefix does not
# hold: its metric-compatible face stands in, as fontconfig chooses on Linux.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f \
  >/dev/null 2>&1
cd "$root/build-windows/tests"
# Each program's own time limit only keeps a broken one from hanging the run.
sed -n 's/^test //p' "$root/build-windows/windows-tests.txt" |
  xargs -P "${KORVEL_WINE_JOBS:-$(nproc 2>/dev/null || echo 2)}" -I{} sh -c \
    'timeout 1800 wine ../{}.exe --gtest_output="xml:$1\\{}.xml" >"$0/{}.out" 2>&1; echo $? >"$0/{}.rc"' \
    "$suite" "$(windows "$suite")"
wineserver -k 2>/dev/null || true
INNER
chmod +x "$work/suite.sh"
started=$(date +%s)
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$work/suite.sh" "$root" "$suite" >/dev/null 2>&1
python3 tools/windows/suite-summary.py build-windows/windows-tests.txt "$suite"
status=$?
check "the test suite passes under Wine ($(($(date +%s) - started)) s)" $status

# --- The trigonometry: every 4099th float angle up to 2^16 radians and
# every 257th arc cosine argument give the Linux bits, and the Windows
# programs call none of the C library's sines, cosines and arc cosines.
own_check() {  # CASE STRIDE
  build/tools/korvel-libm-check --own --every "$2" write "$1" |
    wine build-windows/korvel-libm-check.exe --own --every "$2" compare "$1" 2>/dev/null | tr -d '\r' >"$work/own-$1.out"
  # The comparison names each input whose results differ.
  grep -q "^$1: [1-9][0-9]* inputs" "$work/own-$1.out" && ! grep -q "differs:" "$work/own-$1.out"
}
own_check turn 4099 && own_check dot 257 && own_check rim 1
check "Korvel's own sine, cosine and arc cosine give the Linux bits under Wine" $?
called=""
for exe in korvel korvel-render korvel-scene; do
  called+="$(x86_64-w64-mingw32-nm "build-windows/$exe.exe" | grep -E ' (T|I) (__imp_)?(sin|cos|sincos|acos)$')"
done
[ -z "$called" ]
check "the Windows programs call none of the C library's sin, cos, sincos and acos" $?
# --- end of the trigonometry

# --- The packages. The zip holds the three programs, korvel-demo.bat, the
# README and exactly the examples the Linux korvel-scene writes.
zip="$work/zip/$package"
listed() { (cd "$1" 2>/dev/null && find . -type f -o -type l | LC_ALL=C sort); }
build/tools/korvel-scene examples "$work/linux-examples" >/dev/null
[ "$(ls "$work/zip")" = "$package" ] &&
  [ "$(cd "$zip" && ls | LC_ALL=C sort | tr '\n' ' ')" = "README.md examples korvel-demo.bat korvel-render.exe korvel-scene.exe korvel.exe " ] &&
  cmp -s README.md "$zip/README.md" && diff -r "$work/linux-examples" "$zip/examples" >/dev/null
check "the zip holds the programs, korvel-demo.bat, the README and the Linux korvel-scene's examples" $?
demo_copy="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local/korvel/demo 2>/dev/null | head -1)"
[ "$(cat "$work/zip-bat.rc")" = 0 ] && tr -d '\r' <"$work/zip-bat.out" | grep -q "matched, 1150 frames" &&
  [ -n "$demo_copy" ] && diff -r "$zip/examples/demo" "$demo_copy" -x defaultlog.txt >/dev/null &&
  [ -s "$demo_copy/defaultlog.txt" ] && [ ! -e "$zip/examples/demo/defaultlog.txt" ]
check "the zip's korvel-demo.bat replays tests/data/demo-walk.replay in its copy of the demo in %LOCALAPPDATA%" $?
grep -q "matched, 1150 frames" "$work/zip-demo-walk.out" && grep -q "matched, 240 frames" "$work/zip-splitscreen-mouse.out"
check "the zip's korvel-render.exe replays both committed replays on the zip's examples" $?
[ "$(cat "$work/nsis-install.rc")" = 0 ] &&
  diff <({ listed "$zip"; echo ./Uninstall.exe; } | LC_ALL=C sort) "$work/nsis-installed.txt" >/dev/null
check "the installer (/S) puts the zip's files and its uninstaller in Program Files\\Korvel" $?
[ "$(cat "$work/nsis-menu.txt" | tr '\n' ' ')" = "./Korvel Demo.lnk ./Uninstall.lnk " ]
check "the installer adds the Start-menu entries Korvel Demo and Uninstall" $?
[ "$(cat "$work/nsis-uninstall.rc")" = 0 ] && [ ! -s "$work/nsis-left.txt" ]
check "the uninstaller (/S) removes the files and the Start-menu entries" $?
ls -l "build-windows/$package.zip" "build-windows/$package.exe" | awk '{print "package: " $NF ", " $5 " bytes"}'
# --- end of the packages

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
