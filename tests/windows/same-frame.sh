#!/usr/bin/env bash
# The fixed-camera frame (tests/harness/frame) from the Windows build under Wine and from the
# Linux build, in the same X server: both draw on the same Mesa (llvmpipe), so the two pictures
# must be the same byte for byte. The Windows run also shows the captions of a box and of its
# form, in Polish, as the X server has them. On a difference the number of differing pixels is told and
# both pictures and their difference are kept in KADRANT_FAIL_DIR (default the temporary folder).
#   same-frame.sh <kadrant_frame.exe> <kadrant_frame> [PIXELS]
# PIXELS (default 0): that many pixels may differ, each by one level of one or more channels, for
# a Windows build whose OpenGL calls reach another build of the system's libraries (the 32-bit
# one: the i386 Mesa, whose clipper rounds the vertices it makes otherwise); any other
# difference fails.
set -u
windows_exe=$(realpath "$1")
linux_exe=$(realpath "$2")
allowed=${3:-0}
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"
[ -x "$linux_exe" ] || fail "the Linux build's frame program is missing: $linux_exe"

# The Windows build stays after writing its frame: its box and its form have Polish captions,
# which must reach the X server as they are written (UTF-8 in the sources, UTF-16 to Win32).
start_program --dir "$work" wine "$windows_exe" windows.ppm stay
wait_window '^Pytanie: zażółć$' 60
box=$WINDOW
return_closes "$box" "the box"
wait_window '^Klatka, zażółć gęślą jaźń$' 30
end_with_escape 30 || fail "Esc did not end the Windows frame program"
[ "$PROGRAM_STATUS" = 0 ] || fail "the Windows frame program ended with $PROGRAM_STATUS: $(program_log_tail)"
note "Polish captions of a box and a form as written; Esc ends the program with 0"
(cd "$work" && timeout 60 "$linux_exe" linux.ppm) || fail "the Linux frame program failed"
for f in windows linux; do
  [ -s "$work/$f.ppm" ] || fail "no $f frame"
done
size=$(head -c 15 "$work/linux.ppm" | sed -n 2p)
[ "$size" = "320 240" ] || fail "the Linux frame is $size, not 320 240"
# Not a blank frame: a picture of one colour would compare equal for the wrong reason.
colours=$(colour_count "$work/linux.ppm")
[ "$colours" -gt 100 ] || fail "the frame has only $colours colours"
if ! cmp -s "$work/windows.ppm" "$work/linux.ppm"; then
  pixels=$(compare -metric AE "$work/windows.ppm" "$work/linux.ppm" null: 2>&1)
  # The largest difference of a channel, in levels of 255.
  levels=$(compare -metric PAE "$work/windows.ppm" "$work/linux.ppm" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p' | awk '{printf "%d", $1 * 255 + 0.5}')
  [ "$size" = "$(head -c 15 "$work/windows.ppm" | sed -n 2p)" ] || pixels="all"
  if [ "$pixels" != all ] && [ "$pixels" -le "$allowed" ] && [ "${levels:-99}" -le 1 ]; then
    echo "PASS: the fixed-camera frame from both builds ($size, $colours colours): $pixels of the pixels differ by one level, as the system's 32-bit libraries round"
    exit 0
  fi
  keep=${KADRANT_FAIL_DIR:-${TMPDIR:-/tmp}}
  cp "$work/windows.ppm" "$keep/kadrant-frame-windows.ppm"
  cp "$work/linux.ppm" "$keep/kadrant-frame-linux.ppm"
  compare "$work/windows.ppm" "$work/linux.ppm" "$keep/kadrant-frame-difference.png" 2>/dev/null
  fail "the Windows and the Linux frames differ in $pixels pixels, by up to ${levels:-?} levels (kept in $keep)"
fi
echo "PASS: the fixed-camera frame is the same from both builds ($size, $colours colours)"
