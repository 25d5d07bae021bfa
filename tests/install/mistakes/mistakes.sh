#!/usr/bin/env bash
# mistakes.sh <source dir> <work dir> <mistake program>...
# Runs each program of the mistakes table (CMakeLists.txt) in a folder holding the texture files
# it may load, with its boxes answered at once, and checks: it ends with status 0, not on a
# signal; its stderr is exactly one line, the one its row expects; its stdout says what became
# of the constructor's work; and its boxes are the system's own texts. Then every texture line
# that docs/guide.md quotes must be one that a program wrote. Runs inside an X server.
set -u
src=$1 work=$2
shift 2
fail=0
rm -rf "$work"
mkdir -p "$work"
: >"$work/lines"

# The texture files: a good bitmap, and each kind of file the loader refuses.
images=$src/tests/data/images
cp "$images/bmp/good/rgb24.bmp" "$work/tekstura.bmp"
cp "$images/jpeg/good/jd_grayscale_square.jpg" "$work/teren.JPG"
cp "$src/demo/icons/kadrant-16.png" "$work/obraz.bmp"
cp "$images/bmp/good/rgb24.bmp" "$work/bitmapa.jpg"
head -c 600 "$images/bmp/good/rgb24.bmp" >"$work/ucieta.bmp"
head -c 3000 "$images/jpeg/good/ljt_testorig.jpg" >"$work/ucieta.jpg"
# A bitmap header of 30000 x 30000 pixels at 24 bits, with no pixels after it.
printf 'BM\066\000\000\000\000\000\000\000\066\000\000\000\050\000\000\000\060\165\000\000\060\165\000\000\001\000\030\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000' \
  >"$work/ogromna.bmp"

# program suffix | the stderr line (an extended regular expression, whole line) | stdout must match
before='before the constructor called Inicjuj\(\)\. Make Inicjuj\(\) the first statement of the constructor: .*'
png_or_jpeg='where a bitmap was expected: BMP is read, and JPEG only when the name ends in \.jpg, \.jpe or \.jpeg in lower case'
table=(
  "upload_before_inicjuj|TPomylka: OpenGL called \(its state is no longer that of a new context\) $before|texture [1-9][0-9]* kept"
  "name_before_inicjuj|TPomylka: OpenGL called \(its state is no longer that of a new context\) $before|texture [1-9][0-9]* "
  "load_before_inicjuj|TPomylka: WczytajTeksture called $before|texture [1-9][0-9]* kept"
  "property_before_inicjuj|TPomylka: KolorTla assigned $before|KolorTla 255"
  "plain_property_before_inicjuj|TPomylka: Teksturowanie assigned $before|Teksturowanie 0"
  "fog_before_inicjuj|TPomylka: Mgla assigned $before|Mgla 1"
  "no_inicjuj|TPomylka: its constructor must call Inicjuj\(\) first|^$"
  "no_initialize|The window system is not initialised \(Application->Initialize\)|^$"
  "texture_missing|texture brak\.bmp: the file is missing or cannot be read \(No such file or directory\)|texture 0 none"
  "texture_upper_case_jpg|texture teren\.JPG: it holds JPEG data $png_or_jpeg|texture 0 none"
  "texture_png_as_bmp|texture obraz\.bmp: it holds PNG data $png_or_jpeg|texture 0 none"
  "texture_bmp_as_jpg|texture bitmapa\.jpg: it holds bitmap data where JPEG was expected: the name ends in \.jpg, \.jpe or \.jpeg|texture 0 none"
  "texture_damaged_bmp|texture ucieta\.bmp: the bitmap is damaged: the pixel rows are cut off|texture 0 none"
  "texture_damaged_jpeg|texture ucieta\.jpg: the JPEG is damaged: .+|texture 0 none"
  "texture_too_large|texture ogromna\.bmp: it is too large \(the image is too large: 30000 x 30000 pixels\)|texture 0 none"
)

for row in "${table[@]}"; do
  IFS='|' read -r name line out <<<"$row"
  program=
  for p in "$@"; do
    case $(basename "$p") in "mistake_$name" | "mistake_$name.exe") program=$p ;; esac
  done
  [ -n "$program" ] || { echo "FAIL: $name: no program built for this row"; fail=1; continue; }
  rm -f "$work/boxes.log"
  # Boxes are answered at once; without Initialize there is no window system to show one, and
  # the program must not fall back on writing the box's text a second time.
  auto=1
  [ "$name" != no_initialize ] || auto=0
  (cd "$work" && KADRANT_TEST_BOX_AUTO=$auto KADRANT_TEST_BOX_LOG="$work/boxes.log" timeout 60 "$program" \
     >"$work/$name.out" 2>"$work/$name.err")
  status=$?
  err=$(grep -v '^QStandardPaths\|^qt\.' "$work/$name.err")
  lines=$(printf '%s' "$err" | grep -c '')
  problems=()
  [ "$status" -eq 0 ] || problems+=("ended with status $status")
  [ "$lines" -eq 1 ] || problems+=("wrote $lines lines on stderr, not 1")
  printf '%s\n' "$err" | grep -Eqx "mistake_$name: $line" || problems+=("no stderr line matching: $line")
  if [ "$out" = '^$' ]; then
    [ ! -s "$work/$name.out" ] || problems+=("wrote on stdout: $(cat "$work/$name.out")")
  else
    grep -Eq "$out" "$work/$name.out" || problems+=("stdout lacks: $out")
  fi
  # The boxes: the loader's own text for a texture row, the exception's for a row that fails
  # CreateForm (the hook sees it even with no window system), none for the others.
  case $name in
    texture_*)
      file=$(printf '%s\n' "$err" | sed -n 's/^[^:]*: texture \([^:]*\):.*/\1/p')
      want=$(printf 'mistake_%s\t0\tBrak pliku tekstury %s' "$name" "$file") ;;
    no_*) want=$(printf 'mistake_%s\t16\t%s' "$name" "${err#mistake_"$name": }") ;;
    *) want= ;;
  esac
  boxes=$(cat "$work/boxes.log" 2>/dev/null)
  [ "$boxes" = "$want" ] || problems+=("boxes: \"$boxes\", expected \"$want\"")
  printf '%s\n' "${err#mistake_"$name": }" >>"$work/lines"
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name: $err"
  else
    fail=1
    echo "FAIL: $name:"
    printf '  %s\n' "${problems[@]}"
    echo "  stderr:"
    sed 's/^/    /' "$work/$name.err"
    echo "  stdout:"
    sed 's/^/    /' "$work/$name.out"
  fi
done
# The guide's examples of the loader's lines are lines that the loader writes.
quoted=$(grep -o '"texture [^"]*"' "$src/docs/guide.md" | tr -d '"')
[ -n "$quoted" ] || { echo "FAIL: docs/guide.md quotes no texture line"; fail=1; }
while IFS= read -r line; do
  [ -z "$line" ] || grep -qxF "$line" "$work/lines" || { echo "FAIL: the guide quotes a line no program wrote: $line"; fail=1; }
done <<<"$quoted"
[ "$fail" -eq 0 ] && echo "PASS: every mistake of the table ended normally and said why in one line"
exit "$fail"
