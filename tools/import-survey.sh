#!/usr/bin/env bash
# Imports every model file under a folder (by default the model library's
# own test models, Debian's assimp-testmodels, installed here when missing and
# apt-get may be used) one by one with the built korvel-scene, and counts the
# outcomes: imported, refused (exit 1, with the reason), or anything else (a
# crash, a usage error, a hang). Of the imports whose model names a picture
# that exists under its folder (or that brought a picture stored inside it),
# it counts those whose objects kept a texture, and the pictures kept of the
# pictures that exist. A model's pictures are those its file, its OBJ
# material files, its skin file and (for an MD3 model) a game's material
# scripts name; one the tool says is named only in a slot it does not draw (a
# normal or specular map) or only by a material no surface uses is counted
# apart. FOLDER may be a game's content: its zip archives (pk3, pk4, zip) are
# unpacked and read with the loose files. Then the same over game content it
# writes in the layouts games keep (pictures named without their extension,
# by a path from the content's root, in a textures folder beside the models,
# by skin files, players in three parts), where the pictures that exist are
# known.
#   tools/import-survey.sh [FOLDER] [REPORT]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
models="${1:-/usr/share/assimp/models}"
report="${2:-$root/build/import-survey.txt}"
tool="${KORVEL_SCENE:-$root/build/tools/korvel-scene}"
[ -x "$tool" ] || { echo "build korvel-scene first (tools/test.sh)" >&2; exit 2; }
if [ ! -d "$models" ] && [ "$models" = /usr/share/assimp/models ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  apt-get install -y assimp-testmodels >/dev/null 2>&1 || true
fi
[ -d "$models" ] || { echo "$models: no such folder (apt-get install assimp-testmodels)" >&2; exit 2; }
# The levels are played by korvel-render, which needs a display.
if [ -z "${DISPLAY:-}" ] && [ -z "${KORVEL_SURVEY_DISPLAYED:-}" ]; then
  KORVEL_SURVEY_DISPLAYED=1 exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$0" "$@"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Files that are pictures, text, sounds, fonts, videos, source code or the
# parts of another model, not models; a game's skins, material scripts,
# settings, bot navigation files and recorded demos; archives, which are
# unpacked.
skip='\.(png|jpe?g|bmp|tga|dds|gif|tiff?|pcx|ppm|txt|md|mtl|glsl|vert|frag|bin|material|skeleton|uc|py|sh|html?|mat|wav|ogg|mp3|flac|ttf|otf|roq|ogv|c|h|skin|shader|cfg|aas|dm_[0-9]+|pk3|pk4|zip)$'
# Game content keeps its files in zip archives (pk3, pk4, zip), read as one
# tree with the loose files: each is unpacked where it lies, the later in
# name order over the earlier, as games read them.
unpacked="$work/unpacked"
find "$models" -type f | grep -iE '\.(pk3|pk4|zip)$' | sort | while IFS= read -r archive; do
  place="$unpacked/$(dirname "${archive#$models}")"
  mkdir -p "$place" && unzip -qo "$archive" -d "$place" >/dev/null 2>&1 || echo "$archive: not unpacked" >&2
done
{ find "$models" -type f; [ -d "$unpacked" ] && find "$unpacked" -type f; } | grep -viE "$skip" | sort > "$work/list"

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
  # The skin file the tool reads first: MODEL_default.skin, MODEL.skin, then
  # the other MODEL_*.skin in name order.
  local stem skin=""
  stem="$(basename "$model" | sed 's/\.[^.]*$//')"
  for candidate in "$folder/${stem}_default.skin" "$folder/$stem.skin" "$folder/${stem}"_*.skin; do
    [ -f "$candidate" ] && { skin="$candidate"; break; }
  done
  local names
  names="$( { cat "$model"; grep -aoiE '^mtllib .*' "$model" | cut -d' ' -f2- | tr -d '\r' |
               while read -r m; do cat "$folder/$m" 2>/dev/null; done;
               [ -n "$skin" ] && cut -s -d, -f2- "$skin"; } |
             grep -aoiE '[A-Za-z0-9_ ./\\-]+\.(png|jpe?g|bmp|tga|dds|gif|tiff?|pcx|ppm)' | sed 's#.*[/\\]##' | sort -u)"
  # A game model's surfaces name their pictures without an extension too,
  # or by a material script of the game (scripts/*.shader above it): the
  # pictures those give that exist, as paths.
  if [[ "$model" =~ \.[mM][dD]3$ ]]; then
    names="$(printf '%s\n%s' "$names" "$(md3_pictures "$model")" | sort -u)"
  fi
  # Pictures the tool says are named only in a slot it does not draw (a
  # normal or specular map) or only by a material no surface uses are no
  # colour picture of the model: counted apart, not among those that exist.
  local exist=0 keptPictures=0 otherMaps=0 unusedMaterials=0 base
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    local path=""
    if [ "${name:0:1}" = / ]; then
      path="$name"
      name="$(basename "$name")"
    else
      # A name with blanks may have caught the words before it on its line
      # (`map_Kd -bm 1 wall.png`): the shortest ends are tried after it.
      while :; do
        path="$(find "$folder" -maxdepth 4 -iname "$name" -print -quit 2>/dev/null)"
        [ -z "$path" ] && [[ "$name" == *" "* ]] || break
        name="${name#* }"
      done
    fi
    if [ -n "$path" ]; then
      if grep -qiF -e " $name is named only as" -e "/$name is named only as" "$out/stderr"; then
        otherMaps=$((otherMaps + 1))
        continue
      fi
      if grep -qiF -e " $name is named only by the material" -e "/$name is named only by the material" "$out/stderr"; then
        unusedMaterials=$((unusedMaterials + 1))
        continue
      fi
      named=yes
      exist=$((exist + 1))
      # The tool names a picture's TGA after it: letters and digits, lower
      # case, a number added when two pictures would share a name.
      base="$(sed 's/\.[^.]*$//' <<<"$name" | tr 'A-Z' 'a-z' | tr -cd 'a-z0-9' | cut -c1-40)"
      { [ -f "$out/model.$base.tga" ] || compgen -G "$out/model.$base[0-9]*.tga" >/dev/null; } &&
        keptPictures=$((keptPictures + 1))
    fi
  done <<<"$names"
  grep -q "embedded" "$out/stdout" "$out/stderr" 2>/dev/null && named=yes
  ls "$out"/model.embedded*.tga >/dev/null 2>&1 && named=yes
  local kept=no
  grep -q '^\*TEXTURE ' "$out/model.atr" 2>/dev/null && kept=yes
  # What was written must be what the program loads.
  if [ "$code" = 0 ] && ! "$tool" info "$out/model.bin" >/dev/null 2>&1; then code=written-but-refused; fi
  local reason=""
  [ "$code" = 1 ] && reason="$(head -1 "$out/stderr" | sed "s#^$model: ##" | cut -c1-100)"
  # A level of the import alone: made or refused, checked, and played for
  # 300 frames without input, after which its player should still stand on
  # the model (not below its lowest point).
  local level=- clean=- warnings=- onModel=- why=""
  if [ "$code" = 0 ]; then
    if "$tool" level "$out" >"$out/level.txt" 2>&1 </dev/null; then
      level=made
      "$tool" check "$out" >"$out/check.txt" 2>&1 </dev/null
      local checked=$?
      warnings=$(grep -c ': warning: ' "$out/check.txt")
      clean=no
      [ "$checked" = 0 ] && grep -q 'no problems found' "$out/check.txt" && clean=yes
      local low
      low="$(grep -o 'bounds ([^)]*)' "$out/stdout" | head -1 | sed 's/bounds (//; s/)//' | cut -d, -f3 | tr -d ' ')"
      timeout 120 "$render" "$out" --frames 300 --json "$out/report.json" >/dev/null 2>&1 </dev/null
      local z
      z="$(grep -o '"index": 0, "objectCentre": \[[^]]*\]' "$out/report.json" 2>/dev/null | sed 's/.*\[//; s/\]//' |
           cut -d, -f3 | tr -d ' ')"
      onModel=no
      [ -n "$z" ] && [ -n "$low" ] && awk -v z="$z" -v low="$low" 'BEGIN {exit !(z + 0 >= low - 1)}' && onModel=yes
    else
      level=refused
      why="$(head -1 "$out/level.txt" | sed 's/^[^:]*: //; s/[0-9][0-9.]*/N/g' | cut -c1-100)"
    fi
  fi
  if [ -n "${expected:-}" ]; then
    # Game content: the pictures that exist are known; the kept ones are the
    # distinct textures the objects name.
    exist="$(awk -F'\t' -v m="$model" '$1==m {print $2}' "$expected")"
    keptPictures="$(grep '^\*TEXTURE ' "$out/model.atr" 2>/dev/null | sort -u | wc -l)"
    [ "$keptPictures" -gt "$exist" ] && keptPictures=$exist
    [ "$exist" -gt 0 ] && named=yes
  fi
  local shown="${model#$models/}"
  shown="${shown#$work/unpacked/}"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$code" "$named" "$kept" "$shown" "$reason" \
    "$exist" "$keptPictures" "$level" "$clean" "$warnings" "$onModel" "$why" "$otherMaps" "$unusedMaterials"
  rm -rf "$out"
}
export -f one
# The pictures that exist for an MD3 model's surfaces named without an
# extension or by a material script, one path a line: the name with a
# picture format's extension under the model's folder, else the picture of
# the script's first stage laid on by the surface's own coordinates (else
# of its first stage) under the content's root.
md3_pictures() {
  python3 - "$1" <<'PY'
import os, re, struct, sys
model = os.path.abspath(sys.argv[1])
data = open(model, 'rb').read()
if len(data) < 108 or data[:4] != b'IDP3':
    sys.exit()
names = []
count, at = struct.unpack_from('<i', data, 84)[0], struct.unpack_from('<i', data, 100)[0]
for _ in range(max(0, min(count, 4096))):
    if at < 0 or at + 108 > len(data):
        break
    shaders, ofs, end = (struct.unpack_from('<i', data, at + k)[0] for k in (76, 92, 104))
    for k in range(max(0, min(shaders, 256))):
        o = at + ofs + 68 * k
        if 0 <= o and o + 64 <= len(data):
            name = data[o:o + 64].split(b'\0')[0].decode('latin-1').strip().replace('\\', '/')
            if name:
                names.append(name)
    if end <= 0:
        break
    at += end
exts = ('tga', 'jpg', 'jpeg', 'png', 'bmp', 'pcx', 'dds')
def stem(name):
    m = re.match(r'(.*)\.(%s)$' % '|'.join(exts), name, re.I)
    return m.group(1) if m else name
def files_under(folder, depth):
    out = {}
    for d, dirs, fs in os.walk(folder):
        if d[len(folder):].count(os.sep) >= depth:
            dirs[:] = []
        for f in fs:
            out.setdefault(f.lower(), os.path.join(d, f))
    return out
folder = os.path.dirname(model)
here = files_under(folder, 4)
root, up = None, folder
for _ in range(5):
    if os.path.isdir(os.path.join(up, 'scripts')):
        root = up
        break
    up = os.path.dirname(up)
scripts = {}
if root:
    for f in sorted(os.listdir(os.path.join(root, 'scripts'))):
        if not f.lower().endswith('.shader'):
            continue
        text = re.sub(r'//[^\n]*', '', open(os.path.join(root, 'scripts', f), errors='replace').read())
        depth, name, first, own, stage, env, prev = 0, None, None, None, None, False, ''
        tokens = re.findall(r'[{}]|[^\s{}]+', text)
        for i, t in enumerate(tokens):
            if t == '{':
                depth += 1
                if depth == 2:
                    stage, env = None, False
            elif t == '}':
                if depth == 2 and stage and stage[0] not in '$*':
                    first = first or stage
                    own = own or (None if env else stage)
                if depth == 1 and name:
                    if (own or first):
                        scripts.setdefault(stem(name.lower()), own or first)
                    name = None
                depth = max(0, depth - 1)
            elif depth == 0:
                name, first, own = t, None, None
            elif depth == 2 and i + 1 < len(tokens):
                k = t.lower()
                if k in ('map', 'clampmap') and not stage:
                    stage = tokens[i + 1]
                elif k == 'animmap' and i + 2 < len(tokens) and not stage:
                    stage = tokens[i + 2]
                elif k == 'tcgen' and tokens[i + 1].lower() == 'environment':
                    env = True
    relative = os.path.relpath(folder, root).lower()
def existing(path):
    d, b = os.path.split(path)
    if not os.path.isdir(d):
        return None
    listing = {f.lower(): f for f in os.listdir(d)}
    for candidate in [b] + [stem(b) + '.' + e for e in exts]:
        if candidate.lower() in listing:
            return os.path.join(d, listing[candidate.lower()])
    return None
for name in names:
    last = name.split('/')[-1]
    if last.lower() in here:
        continue  # named with its extension: counted from the file's text
    found = next((here[(stem(last) + '.' + e).lower()] for e in exts if (stem(last) + '.' + e).lower() in here), None)
    if not found and root:
        key = stem(name.lower())
        picture = scripts.get(key)
        if picture is None:
            same = [k for k in scripts if k.split('/')[-1] == key.split('/')[-1]]
            picture = scripts.get(relative + '/' + key.split('/')[-1]) if relative + '/' + key.split('/')[-1] in scripts \
                else (scripts[same[0]] if same and '/' not in key else None)
        if picture:
            found = existing(os.path.join(root, picture))
    if found:
        print(found)
PY
}
export -f md3_pictures
render="${KORVEL_RENDER:-$(dirname "$tool")/korvel-render}"
export tool render work models

survey() {  # FOLDER REPORT
  local models="$1" report="$2"
  export models
  nl -ba "$work/list" | xargs -P "$(nproc)" -L 1 bash -c 'one "$(cut -f2- <<<"$0 $*" | sed "s/^[0-9]* *//")" "$0"' \
    > "$work/results" 2>/dev/null
  sort -t$'\t' -k4 "$work/results" > "$report.rows"

  local total imported refused other withPicture keptPicture exist keptPictures
  total=$(wc -l < "$report.rows")
  imported=$(awk -F'\t' '$1==0' "$report.rows" | wc -l)
  refused=$(awk -F'\t' '$1==1' "$report.rows" | wc -l)
  other=$(awk -F'\t' '$1!=0 && $1!=1' "$report.rows" | wc -l)
  withPicture=$(awk -F'\t' '$1==0 && $2=="yes"' "$report.rows" | wc -l)
  keptPicture=$(awk -F'\t' '$1==0 && $2=="yes" && $3=="yes"' "$report.rows" | wc -l)
  exist=$(awk -F'\t' '$1==0 {s+=$6} END {print s+0}' "$report.rows")
  keptPictures=$(awk -F'\t' '$1==0 {s+=$7} END {print s+0}' "$report.rows")
  {
    echo "model files: $total"
    echo "imported: $imported"
    echo "refused with a reason (exit 1): $refused"
    echo "anything else (crash, hang, usage): $other"
    echo "imports naming a picture that exists: $withPicture, of which keep a texture: $keptPicture"
    echo "pictures named that exist: $exist, of which kept: $keptPictures" \
         "($(awk -v k="$keptPictures" -v e="$exist" 'BEGIN {printf "%.1f", e ? 100 * k / e : 100}') %)"
    echo "not counted among them: pictures named only in a slot not drawn (normal, specular, ... maps):" \
         "$(awk -F'\t' '$1==0 {s+=$13} END {print s+0}' "$report.rows")," \
         "only by a material no surface uses: $(awk -F'\t' '$1==0 {s+=$14} END {print s+0}' "$report.rows")"
    echo "levels made: $(awk -F'\t' '$8=="made"' "$report.rows" | wc -l)," \
         "refused with a reason: $(awk -F'\t' '$8=="refused"' "$report.rows" | wc -l)"
    echo "levels that check clean: $(awk -F'\t' '$9=="yes"' "$report.rows" | wc -l)," \
         "check warnings on fresh levels: $(awk -F'\t' '$8=="made" {s+=$10} END {print s+0}' "$report.rows")"
    echo "players still on the model after 300 idle frames: $(awk -F'\t' '$11=="yes"' "$report.rows" | wc -l)"
    echo
    echo "refusals by reason:"
    awk -F'\t' '$1==1 {print $5}' "$report.rows" | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn
    echo
    echo "not exit 0 or 1:"
    awk -F'\t' '$1!=0 && $1!=1 {print $1"\t"$4}' "$report.rows"
    echo
    echo "naming a picture but keeping no texture:"
    awk -F'\t' '$1==0 && $2=="yes" && $3=="no" {print $4}' "$report.rows"
    echo
    echo "keeping fewer pictures than exist (kept of existing):"
    awk -F'\t' '$1==0 && $7<$6 {print $4"\t"$7" of "$6}' "$report.rows"
    echo
    echo "naming pictures not counted (maps not drawn, pictures of materials no surface uses):"
    awk -F'\t' '$1==0 && $13+$14>0 {print $4"\t"$13", "$14}' "$report.rows"
    echo
    echo "levels refused, by reason:"
    awk -F'\t' '$8=="refused" {print $12}' "$report.rows" | sort | uniq -c | sort -rn
    echo
    echo "levels that do not check clean, or whose player left the model:"
    awk -F'\t' '$8=="made" && ($9!="yes" || $11!="yes") {print $4"\tclean "$9"\ton the model "$11}' "$report.rows"
  } > "$report"
}

survey "$models" "$report"
echo "== $models"
cat "$report"

# Game content in the layouts games keep, written here; each model with the
# number of pictures that exist for it.
game="$work/game"
expected="$work/expected"
export expected
python3 - "$game" "$expected" <<'PY'
import os, struct, sys, zlib
root, manifest = sys.argv[1], sys.argv[2]
rows = []
def write(path, data):
    path = os.path.join(root, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, 'wb').write(data if isinstance(data, bytes) else data.encode())
def tga(r, g, b):
    return struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, 4, 4, 24, 0) + bytes([b, g, r]) * 16
def png(r, g, b):
    raw = b''.join(b'\0' + bytes([r, g, b]) * 4 for _ in range(4))
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
def obj(path, names, pictures):
    folder = os.path.dirname(path)
    text, mtl = 'mtllib box.mtl\n', ''
    for i, name in enumerate(names):
        x = 3 * i
        text += 'o S%d\nv %d 0 0\nv %d 0 0\nv %d 0 -1\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl m%d\nf %d/%d %d/%d %d/%d\n' % (
            i, x, x + 1, x + 1, i, 3 * i + 1, 3 * i + 1, 3 * i + 2, 3 * i + 2, 3 * i + 3, 3 * i + 3)
        mtl += 'newmtl m%d\nmap_Kd %s\n' % (i, name)
    write(path, text)
    write(os.path.join(folder, 'box.mtl'), mtl)
    for p, data in pictures:
        write(p, data)
    rows.append((path, len(pictures)))
def md3(surfaces, tags=()):
    frames, body = 108, b''
    ofsSurf = frames + 56 + 112 * len(tags)
    for name, shader, empty in surfaces:
        nv, nt = (0, 0) if empty else (4, 2)
        sh = struct.pack('<64si', shader.encode(), 0)
        tri = b'' if empty else struct.pack('<6i', 0, 1, 2, 0, 2, 3)
        st = b'' if empty else struct.pack('<8f', 0, 0, 1, 0, 1, 1, 0, 1)
        xyz = b'' if empty else b''.join(struct.pack('<4h', x, y, 0, 0) for x, y in ((-64, -64), (64, -64), (64, 64), (-64, 64)))
        o = 108 + len(sh)
        body += struct.pack('<4s64s10i', b'IDP3', name.encode(), 0, 1, 1, nv, nt, o, 108, o + len(tri),
                            o + len(tri) + len(st), o + len(tri) + len(st) + len(xyz)) + sh + tri + st + xyz
    out = struct.pack('<4si64s9i', b'IDP3', 15, b'', 0, 1, len(tags), len(surfaces), 0, frames, frames + 56, ofsSurf,
                      ofsSurf + len(body))
    out += struct.pack('<10f16s', -1, -1, 0, 1, 1, 0, 0, 0, 0, 1, b'f')
    for name, z, scale in tags:
        out += struct.pack('<64s12f', name.encode(), 0, 0, z, scale, 0, 0, 0, scale, 0, 0, 0, scale)
    return out + body
# Named without an extension, or with another format's.
obj('bare/models/crate/box.obj', ['crate', 'lid.tga'], [('bare/models/crate/crate.tga', tga(200, 0, 0)),
                                                       ('bare/models/crate/lid.png', png(0, 90, 90))])
# By a path from the content's root, three folders down.
obj('rooted/models/props/barrel/box.obj', ['models/props/barrel/wood.tga', 'models/shared/metal.png'],
    [('rooted/models/props/barrel/wood.tga', tga(0, 200, 0)), ('rooted/models/shared/metal.png', png(0, 0, 200))])
# In a textures folder beside the models' folder, mirrored or not.
obj('sibling/models/crate/box.obj', ['crate.png', 'rust'], [('sibling/textures/crate/crate.png', png(90, 90, 0)),
                                                            ('sibling/textures/rust.tga', tga(120, 60, 0))])
# Players in three parts, skins beside them naming pictures from the root,
# an empty surface in the head.
bob = 'players/models/players/bob/'
write(bob + 'lower.md3', md3([('l_legs', 'models/players/bob/legs.tga', False)], [('tag_torso', 5, 1)]))
write(bob + 'upper.md3', md3([('u_body', '', False)], [('tag_torso', 5, 1), ('tag_head', 10, 5)]))
write(bob + 'head.md3', md3([('h_face', '', False), ('h_gone', '', True)], [('tag_head', 10, 5)]))
write(bob + 'upper_red.skin', 'tag_head,\nu_body,models/players/bob/body.tga\n')
write(bob + 'head.skin', 'h_face,models/players/bob/face\n')
for name, colour in (('legs', (10, 10, 10)), ('body', (200, 0, 200)), ('face', (250, 200, 150))):
    write(bob + name + '.tga', tga(*colour))
rows += [(os.path.join(root, bob + p), 1) for p in ('lower.md3', 'upper.md3', 'head.md3')]
rows = [(os.path.join(root, p) if not p.startswith('/') else p, n) for p, n in rows]
with open(manifest, 'w') as f:
    for p, n in rows:
        f.write('%s\t%d\n' % (p, n))
PY
awk -F'\t' '{print $1}' "$expected" | sort > "$work/list"
survey "$game" "$report.game"
echo
echo "== game content in the layouts games keep"
cat "$report.game"
