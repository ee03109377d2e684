#!/usr/bin/env bash
# Runs the Windows build (tools/build-windows.sh) under Wine on a private
# virtual display and shows that it behaves as the Linux one: the committed
# replays match bit for bit, the demo's 60th frame has the Linux pixels
# outside the overlay text (whose glyphs each system's font rasteriser draws),
# the log says the same from the font line on, and korvel.exe opens its
# window. Needs build/tools/korvel-render from the Linux build for the pixels.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/install-deps.sh wine
[ -x build-windows/korvel-render.exe ] || tools/build-windows.sh
[ -x build/tools/korvel-render ] || { echo "test-windows.sh: build the Linux programs first (tools/test.sh)" >&2; exit 2; }

work="$(mktemp -d)"
cleanup() { WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
passed=0
failed=0
check() {  # NAME CONDITION-STATUS
  if [ "$2" -eq 0 ]; then echo "ok: $1"; passed=$((passed + 1)); else echo "FAILED: $1"; failed=$((failed + 1)); fi
}

cat > "$work/run.sh" <<'INNER'
#!/usr/bin/env bash
# Inside the virtual display: every Wine step, one prefix.
set -u
root="$1"; work="$2"
wine="wine"
cd "$work"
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
wineserver -k 2>/dev/null || true
INNER
chmod +x "$work/run.sh"
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$work/run.sh" "$root" "$work" >/dev/null 2>&1 || true

grep -q "matched, 1150 frames" "$work/demo-walk.out"
check "korvel-render.exe replays tests/data/demo-walk.replay bit for bit" $?
grep -q "matched, 240 frames" "$work/splitscreen-mouse.out"
check "korvel-render.exe replays tests/data/splitscreen-mouse.replay bit for bit" $?

mkdir "$work/linux"
cp -r examples/demo "$work/linux/demo"
rm -f "$work/linux/demo/defaultlog.txt"
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" build/tools/korvel-render "$work/linux/demo" --frames 60 \
  --png "$work/linux.png" >/dev/null 2>&1
python3 tools/windows/compare-frames.py "$work/linux.png" "$work/windows.png"
check "the demo's 60th frame has the Linux pixels outside the overlay text" $?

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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
