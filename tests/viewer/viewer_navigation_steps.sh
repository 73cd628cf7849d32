# Moving about the page, sourced last by viewer_gtk_test.sh with a fresh
# sample window: the arrow keys scroll by the keyboard table's line step,
# the tool bar's zoom list resizes the paper, a double-click on the tool bar
# toggles between 100 % and the whole page, and two synchronised pages follow
# each other's zoom and scrolling. The paper is measured in the screenshots:
# it is the only pure white in the preview area.

kill "$viewer_pid" 2>/dev/null
wait "$viewer_pid" 2>/dev/null
start_viewer CUPS_SERVER="$work/no-scheduler"

cat >measure.py <<'EOF'
import subprocess, sys

def gray(shot, box):
    x0, y0, x1, y1 = box
    data = subprocess.run(["convert", shot, "-crop", f"{x1 - x0}x{y1 - y0}+{x0}+{y0}", "+repage",
                           "-colorspace", "gray", "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    return x1 - x0, y1 - y0, data

def paper(shot, box):
    # Rows and columns with a good run of pure white bound the paper.
    w, h, g = gray(shot, box)
    rows = [y for y in range(h) if g[y * w:(y + 1) * w].count(255) >= 40]
    cols = [x for x in range(w) if sum(1 for y in range(0, h, 2) if g[y * w + x] == 255) >= 20]
    if not rows or not cols:
        return "none"
    return f"{cols[0] + box[0]} {rows[0] + box[1]} {cols[-1] - cols[0] + 1} {rows[-1] - rows[0] + 1}"

def shift(before, after, box, axis):
    # How far the drawing moved between the shots along the axis: the offset
    # that lays the dark points of the first shot on the second.
    w, h, a = gray(before, box)
    _, _, b = gray(after, box)
    m = 110
    points = [(x, y) for y in range(m, h - m, 2) for x in range(m, w - m, 2) if a[y * w + x] < 100]
    points = points[::max(1, len(points) // 3000)]
    if len(points) < 50:
        return "none"
    def cost(d):
        if axis == "y":
            return sum(abs(a[y * w + x] - b[(y + d) * w + x]) for x, y in points) / len(points)
        return sum(abs(a[y * w + x] - b[y * w + x + d]) for x, y in points) / len(points)
    best = min((cost(d), d) for d in range(-m + 1, m))
    return f"{best[1]}" if best[0] < 12 else "none"

box = tuple(int(v) for v in sys.argv[3].split(","))
print(paper(sys.argv[2], box) if sys.argv[1] == "paper" else shift(sys.argv[2], sys.argv[4], box, sys.argv[5]))
EOF

# The preview area below the tool bar; with two pages, each half of it (a
# paper narrower than its pane stands in its middle).
whole=0,68,1600,1200
left_half=0,68,790,1200
right_half=810,68,1600,1200
nav=0
# shot: the screen once it has settled, as $shot.
shot() {
  nav=$((nav + 1))
  shot=nav-$nav.png
  settled "$shot"
}
# until_shot CHECK [ARGS...]: takes shots until CHECK passes on one (at most
# a minute); false when none did.
until_shot() {
  local end=$((SECONDS + 60))
  while :; do
    shot
    "$@" && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
  done
}
# paper_of SHOT BOX: sets PX PY PW PH to the paper's rectangle in BOX.
paper_of() {
  read -r PX PY PW PH <<<"$(python3 measure.py paper "$1" "$2")"
  [ "$PX" != none ]
}
moved() { python3 measure.py shift "$1" "$2" "$3" "$4"; }
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }
# zoom_to ENTRY: the zoom list opened, Home to its first entry (whatever
# entry it shows and wherever the pointer rests on it), then down to that
# entry (its index in the list).
zoom_to() {
  popup_item 180 45
  xdotool key Home
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
  popup_done "the zoom list"
}
read -r ref_w ref_h <<<"$(identify -format '%w %h' ref-001.png)"

# overflowing BOX: the paper in BOX is wider than three quarters of the
# reference at 200 %, so it runs past the window.
overflowing() { paper_of "$shot" "$1" && [ "$PW" -gt $((ref_w * 3 / 2)) ]; }
# moved_by BOX AXIS EXPECTED: the drawing moved that far from $base.
moved_by() {
  got=$(moved "$base" "$1" "$shot" "$2")
  [ "$got" = "$3" ]
}

# 1. Arrow keys, at 200 % so that the page overflows both ways.
zoom_to 0
until_shot overflowing "$whole" || fail "200 % in the zoom list (paper ${PW:-?} wide)"
base=$shot
for move in "Down y -24" "Up y 0" "Right x -24" "Left x 0"; do
  read -r key_name axis expected <<<"$move"
  key "$key_name"
  if until_shot moved_by "$whole" "$axis" "$expected"; then
    echo "ok: $key_name scrolls the page ($axis offset $got)"
  else
    fail "$key_name scrolls the page (drawing moved by ${got} along $axis from the 200 % view, expected $expected)"
  fi
done

# 2. The zoom list: 50 % halves the paper, Page Width fills the width.
halved() { paper_of "$shot" "$whole" && near "$PW" $((ref_w / 2)) 3 && near "$PH" $((ref_h / 2)) 3; }
page_width() { paper_of "$shot" "$whole" && [ "$PW" -gt 1480 ] && [ "$PW" -lt 1600 ] && [ $((PY + PH)) -ge 1199 ]; }
zoom_to 4
if until_shot halved; then
  echo "ok: 50 % in the zoom list halves the paper (${PW}x$PH)"
else
  fail "50 % in the zoom list (paper ${PW}x${PH:-?}, expected about $((ref_w / 2))x$((ref_h / 2)))"
fi
zoom_to 7
# The paper is taller than it is wide, so it runs past the window's bottom.
if until_shot page_width; then
  echo "ok: Page Width in the zoom list fits the paper to the width (${PW}x$PH)"
else
  fail "Page Width in the zoom list (paper ${PW}x${PH:-?} at y ${PY:-?}, expected nearly 1600 wide and past the bottom)"
fi
zoom_to 4

# 3. A double-click on the tool bar, away from its controls, shows the
# whole page, and from the whole page goes to 100 %.
toolbar_double_click() { xdotool mousemove 1100 45 click --repeat 2 --delay 100 1 mousemove 800 600; }
# whole_page WHAT: the paper fits the preview area's height.
fits_height() {
  paper_of "$shot" "$whole" && [ "$PH" -ne "$ref_h" ] && [ "$PH" -gt 1060 ] && [ $((PY + PH)) -lt 1200 ] &&
    near $((PH * ref_w)) $((PW * ref_h)) $((3 * ref_w))
}
whole_page() {
  if until_shot fits_height; then
    echo "ok: $1 (${PW}x$PH)"
  else
    fail "$1 (paper ${PW}x${PH:-?} at y ${PY:-?}, expected the whole page in the height)"
  fi
}
toolbar_double_click
whole_page "a double-click on the tool bar goes from 50 % to the whole page"
toolbar_double_click
expect_page 1 "a second double-click on the tool bar goes to 100 %"
toolbar_double_click
whole_page "a third double-click on the tool bar goes back to the whole page"
toolbar_double_click
expect_page 1 "a fourth double-click on the tool bar goes to 100 % again"

# 4. Two pages: synchronised, zoom and scrolling in the left preview are
# followed by the right one. The Options menu is opened with the pointer:
# no window manager hands the menu bar the keyboard.
options_item() {
  popup_item 72 12
  xdotool mousemove 100 "$1" click 1
  popup_done "the Options menu"
}
second_page() { paper_of "$shot" "$right_half" && [ "$PW" -gt 300 ]; }
both_halved() {
  lw= rw=
  paper_of "$shot" "$left_half" && lw=$PW
  paper_of "$shot" "$right_half" && rw=$PW
  near "${lw:-0}" $((ref_w / 2)) 3 && near "${rw:-0}" $((ref_w / 2)) 3
}
both_overflowing() {
  paper_of "$shot" "$left_half" && [ "$PW" -gt 700 ] && paper_of "$shot" "$right_half" && [ "$PW" -gt 700 ]
}
both_moved() {
  left_moved=$(moved "$base" "$left_half" "$shot" y)
  right_moved=$(moved "$base" "$right_half" "$shot" y)
  [ "$left_moved" = -48 ] && [ "$right_moved" = -48 ]
}
options_item 87
if ! until_shot second_page; then
  fail "Options > Two Page shows no second page in the right half of the window"
else
  options_item 37
  zoom_to 4
  if until_shot both_halved; then
    echo "ok: synchronised, 50 % in the left preview zooms both pages"
  else
    fail "synchronised zoom (left ${lw:-none}, right ${rw:-none} wide; expected both $((ref_w / 2)))"
  fi
  zoom_to 0
  until_shot both_overflowing || fail "200 % with two pages (no paper overflows both halves)"
  base=$shot
  key Down
  key Down
  if until_shot both_moved; then
    echo "ok: synchronised, scrolling the left page scrolls the right one"
  else
    fail "synchronised scrolling (left moved ${left_moved}, right ${right_moved}; expected -48 both)"
  fi
fi
kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer has gone after the navigation steps"
