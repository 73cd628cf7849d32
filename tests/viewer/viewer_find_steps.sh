# Find, select and copy, sourced by viewer_gtk_test.sh with a fresh sample
# window: Ctrl+F and typing go to the first hit on a later page and mark it,
# F3, Shift+F3 and Ctrl+G move between the hits across pages, Escape closes
# the bar and its marks; dragging over the title selects it and Ctrl+C puts
# it on the clipboard, Ctrl+A and Ctrl+C the whole page's text (read back
# with xclip). In continuous pages the hits are marked too, and go with the
# bar.

kill "$viewer_pid" 2>/dev/null
wait "$viewer_pid" 2>/dev/null
start_viewer CUPS_SERVER="$work/no-scheduler"

find_shot=0
# The current hit is marked in orange (white paper times 1, 0.6, 0.1): how
# many pixels of the shot are.
current_marks() {
  convert "$1" -fuzz 4% -fill black +opaque "rgb(255,153,25)" -fill white -opaque "rgb(255,153,25)" \
    -colorspace gray -format "%[fx:mean*w*h]" info: | awk '{printf "%d", $1}'
}
# page_shown N: the settled screen shows page N; the marks may make up to
# 1.5 % of its pixels differ from the reference (the pages differ by far more).
page_shown() {
  find_shot=$((find_shot + 1))
  shot=find-$find_shot.png
  settled "$shot"
  marks=$(current_marks "$shot")
  python3 "$here/paper_match.py" "$shot" "$(printf 'ref-%03d.png' "$1")" >match.log
  local share
  share=$(sed -n 's/.* \([0-9.]*\)% of pixels differ/\1/p' match.log)
  [ -n "$share" ] && awk -v s="$share" 'BEGIN { exit !(s < 1.5) }'
}
# marked_page N: page N with the current hit marked on it.
marked_page() { page_shown "$1" && [ "$marks" -gt 300 ]; }
unmarked_page() { page_shown "$1" && [ "$marks" -lt 50 ]; }
# expect_marked N WHAT
expect_marked() {
  if poll 60 marked_page "$1"; then
    echo "ok: $2"
  else
    fail "$2 (expected page $1 with the hit marked: $(cat match.log), $marks marked pixels)"
  fi
}

# find_type TEXT: Ctrl+F, and TEXT typed once the bar is drawn: until then
# its entry may not have the keyboard, and the letters go to the page.
find_type() {
  until_redrawn key ctrl+f
  xdotool type --delay 50 "$1"
}
# "landscape" is in the titles of pages 2 and 4; the search starts on page 1.
find_type landscape
expect_marked 2 "Ctrl+F and typing go to the first hit, on page 2, and mark it"
cp "$shot" "$build/viewer-find-screenshot.png"
key F3
expect_marked 4 "F3 goes to the next hit, on page 4"
key shift+F3
expect_marked 2 "Shift+F3 goes back to page 2"
key ctrl+g
expect_marked 4 "Ctrl+G goes to the next hit"
key F3
expect_marked 2 "F3 after the last hit wraps to the first"
key Escape
if poll 60 unmarked_page 2; then
  echo "ok: Escape closes the find bar and its marks"
else
  fail "Escape closes the find bar ($(cat match.log), $marks marked pixels)"
fi

if ! command -v xclip >/dev/null; then
  echo "SKIP: select and copy (xclip is not installed)"
else
  clipboard() { xclip -o -selection clipboard 2>/dev/null; }
  clipboard_is() { [ "$(clipboard)" = "$1" ]; }
  key ctrl+Prior
  expect_page 1 "back on page 1 to select"
  # The title is the first line drawn on the reference; its ink gives where
  # to drag, from before its first letter to past its last.
  read -r x0 x1 ymid <<<"$(python3 -c '
import subprocess
w, h = map(int, subprocess.run(["identify", "-format", "%w %h", "ref-001.png"], capture_output=True, text=True).stdout.split())
g = subprocess.run(["convert", "ref-001.png", "-colorspace", "gray", "-depth", "8", "gray:-"], capture_output=True).stdout
top = next(y for y in range(h) if min(g[y * w:(y + 1) * w]) < 128)
bottom = top
while min(g[(bottom + 1) * w:(bottom + 2) * w]) < 128:
    bottom += 1
cols = [x for x in range(w) if any(g[y * w + x] < 128 for y in range(top, bottom + 1))]
print(cols[0], cols[-1], (top + bottom) // 2)')"
  read -r px py <<<"$(sed -n 's/^paper at (\([0-9]*\), \([0-9]*\)).*/\1 \2/p' match.log)"
  xdotool mousemove $((px + x0 - 4)) $((py + ymid)) mousedown 1 mousemove $((px + (x0 + x1) / 2)) $((py + ymid)) \
    mousemove $((px + x1 + 4)) $((py + ymid)) mouseup 1
  xdotool key ctrl+c
  if poll 20 clipboard_is "IxaPrint Demonstration Report"; then
    echo "ok: dragging over the title and Ctrl+C copy it"
  else
    fail "drag and Ctrl+C (clipboard: '$(clipboard)', dragged at y $((py + ymid)) from x $((px + x0 - 4)) to $((px + x1 + 4)))"
  fi
  settled find-selection.png
  key ctrl+a
  key ctrl+c
  page_copied() {
    local text
    text=$(clipboard)
    [[ "$text" == "IxaPrint Demonstration Report"* ]] && [[ "$text" == *"Justified paragraphs"* ]] &&
      [[ "$text" == *"Page 1" ]]
  }
  if poll 20 page_copied; then
    echo "ok: Ctrl+A and Ctrl+C copy the page's text, in reading order ($(clipboard | wc -l) lines)"
  else
    fail "Ctrl+A and Ctrl+C (clipboard: '$(clipboard | head -3)...')"
  fi
fi
# Continuous pages: the hit on page 2, then the one on page 4, marked where
# the view brings them; Escape takes the marks away from the same view.
xdotool mousemove 800 600
menu_key alt+v c
continuous_shot() {
  find_shot=$((find_shot + 1))
  shot=find-$find_shot.png
  settled "$shot"
  marks=$(current_marks "$shot")
}
continuous_marked() { continuous_shot && [ "$marks" -gt 300 ]; }
continuous_unmarked() { continuous_shot && [ "$marks" -lt 50 ]; }
find_type landscape
if poll 60 continuous_marked; then
  echo "ok: in continuous pages typing marks the first hit ($marks marked pixels)"
  cp "$shot" "$build/viewer-find-continuous-screenshot.png"
else
  fail "in continuous pages the first hit is marked ($marks marked pixels in $shot)"
fi
key F3
if poll 60 continuous_marked; then
  echo "ok: in continuous pages F3 marks the next hit"
else
  fail "in continuous pages F3 marks the next hit ($marks marked pixels in $shot)"
fi
key Escape
if poll 60 continuous_unmarked; then
  echo "ok: in continuous pages Escape takes the marks away"
else
  fail "in continuous pages Escape takes the marks away ($marks marked pixels in $shot)"
fi
xdotool mousemove 800 600
menu_key alt+v c
kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer has gone after the find steps"
