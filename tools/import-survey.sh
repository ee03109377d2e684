#!/usr/bin/env bash
# Imports every model file under a folder (by default the model library's
# own test models, Debian's assimp-testmodels) one by one with the built
# korvel-scene, and counts the outcomes: imported, refused (exit 1, with the
# reason), or anything else (a crash, a usage error, a hang). Of the imports
# whose model names a picture that exists under its folder (or that brought a
# picture stored inside it), it counts those whose objects kept a texture.
#   tools/import-survey.sh [FOLDER] [REPORT]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
models="${1:-/usr/share/assimp/models}"
report="${2:-$root/build/import-survey.txt}"
tool="${KORVEL_SCENE:-$root/build/tools/korvel-scene}"
[ -x "$tool" ] || { echo "build korvel-scene first (tools/test.sh)" >&2; exit 2; }
[ -d "$models" ] || { echo "$models: no such folder (apt-get install assimp-testmodels)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Files that are pictures, text or the parts of another model, not models.
skip='\.(png|jpe?g|bmp|tga|dds|gif|tiff?|pcx|ppm|txt|md|mtl|glsl|vert|frag|bin|material|skeleton|uc|py|sh|html?|mat)$'
find "$models" -type f | grep -viE "$skip" | sort > "$work/list"

one() {
  local model="$1" n="$2" out="$work/$2"
  mkdir -p "$out"
  timeout 120 "$tool" import "$model" "$out/model.bin" >"$out/stdout" 2>"$out/stderr" </dev/null
  local code=$?
  local named=no
  local folder
  folder="$(dirname "$model")"
  # Picture names in the model (and an OBJ's material files), looked for by
  # name anywhere under its folder, ignoring case.
  local names
  names="$( { cat "$model"; grep -aoiE '^mtllib .*' "$model" | cut -d' ' -f2- | tr -d '\r' |
               while read -r m; do cat "$folder/$m" 2>/dev/null; done; } |
             grep -aoiE '[A-Za-z0-9_ ./\\-]+\.(png|jpe?g|bmp|tga|dds|gif|tiff?|pcx|ppm)' | sed 's#.*[/\\]##' | sort -u)"
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    if [ -n "$(find "$folder" -maxdepth 4 -iname "$name" -print -quit 2>/dev/null)" ]; then named=yes; break; fi
  done <<<"$names"
  grep -q "embedded" "$out/stdout" "$out/stderr" 2>/dev/null && named=yes
  ls "$out"/model.embedded*.tga >/dev/null 2>&1 && named=yes
  local kept=no
  grep -q '^\*TEXTURE ' "$out/model.atr" 2>/dev/null && kept=yes
  # What was written must be what the program loads.
  if [ "$code" = 0 ] && ! "$tool" info "$out/model.bin" >/dev/null 2>&1; then code=written-but-refused; fi
  local reason=""
  [ "$code" = 1 ] && reason="$(head -1 "$out/stderr" | sed "s#^$model: ##" | cut -c1-100)"
  printf '%s\t%s\t%s\t%s\t%s\n' "$code" "$named" "$kept" "${model#$models/}" "$reason"
  rm -rf "$out"
}
export -f one
export tool work models

nl -ba "$work/list" | xargs -P "$(nproc)" -L 1 bash -c 'one "$(cut -f2- <<<"$0 $*" | sed "s/^[0-9]* *//")" "$0"' \
  > "$work/results" 2>/dev/null
sort -t$'\t' -k4 "$work/results" > "$report.rows"

total=$(wc -l < "$report.rows")
imported=$(awk -F'\t' '$1==0' "$report.rows" | wc -l)
refused=$(awk -F'\t' '$1==1' "$report.rows" | wc -l)
other=$(awk -F'\t' '$1!=0 && $1!=1' "$report.rows" | wc -l)
withPicture=$(awk -F'\t' '$1==0 && $2=="yes"' "$report.rows" | wc -l)
keptPicture=$(awk -F'\t' '$1==0 && $2=="yes" && $3=="yes"' "$report.rows" | wc -l)
{
  echo "model files: $total"
  echo "imported: $imported"
  echo "refused with a reason (exit 1): $refused"
  echo "anything else (crash, hang, usage): $other"
  echo "imports naming a picture that exists: $withPicture, of which keep a texture: $keptPicture"
  echo
  echo "refusals by reason:"
  awk -F'\t' '$1==1 {print $5}' "$report.rows" | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn
  echo
  echo "not exit 0 or 1:"
  awk -F'\t' '$1!=0 && $1!=1 {print $1"\t"$4}' "$report.rows"
  echo
  echo "naming a picture but keeping no texture:"
  awk -F'\t' '$1==0 && $2=="yes" && $3=="no" {print $4}' "$report.rows"
} > "$report"
cat "$report"
