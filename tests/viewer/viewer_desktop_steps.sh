# The desktop's habits, sourced last by viewer_gtk_test.sh: under a window
# manager (openbox, which maximizes the window as a desktop does), a copy of
# the sample is scrolled through in continuous pages with the wheel, zoomed
# with Ctrl+plus and Ctrl+0, moved to page 3 by a click on its thumbnail,
# rewritten on disk (the window reloads it and keeps page 3), and closed with
# Ctrl+Q and opened again on the page and in the view it was left in. What
# the window remembers is read from its state file, which it writes soon
# after every change; the pages are compared with ixaconvert's.

kill "$viewer_pid" 2>/dev/null
wait "$viewer_pid" 2>/dev/null
viewer_pid=

if ! command -v openbox >/dev/null; then
  echo "note: openbox is not installed, the desktop steps are skipped"
  return 0
fi
# A window mapped before the window manager has taken the screen is not
# maximized by it: on a busy machine openbox takes a moment to start, and a
# loaded X server may turn its connection away, as it may a viewer's.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_up_or_gone() { wm_running || ! kill -0 "$wm_pid" 2>/dev/null; }
for _ in 1 2 3; do
  openbox >>openbox.log 2>&1 &
  wm_pid=$!
  poll 60 wm_up_or_gone
  wm_running && break
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  wm_pid=
done
if ! wm_running; then
  fail "openbox did not start ($(tail -3 openbox.log))"
  return 0
fi

report=$work/desk.ixa
cp "$source/examples/sample.ixa" "$report"
desk_state=$work/desk-state
# desk_viewer: the copy in a viewer that remembers into $desk_state, its
# window maximized by the window manager; sets window, WX and WY (the
# window's inside on the screen).
desk_viewer() {
  launch env XDG_STATE_HOME="$desk_state" "$build/bin/IxaViewer" "$report"
  [ -n "$window" ] || { fail "the viewer window did not appear under openbox"; return 1; }
  poll 30 maximized || fail "openbox did not maximize the window"
  xdotool windowfocus --sync "$window" 2>/dev/null
}
maximized() {
  local WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$window")"
  WX=$X WY=$Y
  [ "$WIDTH" -ge 1500 ] && [ "$HEIGHT" -ge 1100 ]
}
# state_says KEY=VALUE...: the report's state file holds those lines.
state_says() {
  local file line
  file=$(grep -lx "file=$report" "$desk_state"/ixaprint/viewer/* 2>/dev/null | head -1)
  [ -n "$file" ] || return 1
  for line in "$@"; do grep -qx "$line" "$file" || return 1; done
}
# expect_state WHAT KEY=VALUE...
expect_state() {
  local what=$1
  shift
  if poll 30 state_says "$@"; then echo "ok: $what"; else fail "$what (state: $(cat "$desk_state"/ixaprint/viewer/[0-9a-f]* 2>/dev/null | tr '\n' ' '))"; fi
}
# at X Y: the pointer at (X, Y) inside the window.
at() { xdotool mousemove $((WX + $1)) $((WY + $2)); }
# shows_page REFERENCE: the screen shows that page at 100 % (single page).
desk_shot=0
shows_page() {
  desk_shot=$((desk_shot + 1))
  settled "desk-$desk_shot.png"
  python3 "$here/paper_match.py" "desk-$desk_shot.png" "$1" >match.log
}
expect_shown() {
  if poll 60 shows_page "$1"; then echo "ok: $2"; else fail "$2 ($(cat match.log))"; fi
}

desk_viewer || return 0
expect_shown ref-001.png "under a window manager the copy opens maximized on page 1, centred"

# 1. Continuous pages: the wheel runs on past the end of page 1, and the
# page label (kept in the state) follows the page in the middle of the view.
at 1000 600
menu_key alt+v c
expect_state "View > Continuous turns continuous pages on" continuous=1 page=1
at 1000 600
xdotool click --repeat 8 --delay 50 5
expect_state "the wheel scrolls the continuous pages across into page 2" page=2
settled continuous.png

# 2. Zoom keys: Ctrl+plus steps to 125 %, Ctrl+0 back to 100 %.
at 1000 600
xdotool key ctrl+plus
expect_state "Ctrl+plus zooms to 125 %" zoom=125 zoom-mode=-1
xdotool key ctrl+0
expect_state "Ctrl+0 goes back to 100 %" zoom=100 zoom-mode=2

# 3. Thumbnails: F9 shows them; the third, about 440 pixels down the window,
# takes the views to page 3.
xdotool key F9
expect_state "F9 shows the thumbnails" thumbnails=1
settled thumbnails.png
at 60 440
xdotool click 1
expect_state "a click on the third thumbnail goes to page 3" page=3
settled thumbnail-click.png
at 1000 600
xdotool key F9
menu_key alt+v c
expect_state "the single page and no thumbnails again" continuous=0 thumbnails=0 page=3

# 4. The file rewritten on disk with another report: the window reads it
# again by itself and stays on page 3; F5 reads it again too.
"$build/bin/make_report" 6 other.ixa >/dev/null || fail "make_report"
"$build/bin/ixaconvert" -q --dpi 96 other.ixa other.png || fail "ixaconvert other.ixa"
cp other.ixa "$report"
expect_shown other-003.png "the rewritten file is shown again on page 3 by itself"
at 1000 600
xdotool key F5
expect_shown other-003.png "F5 reloads it on page 3"

# 5. Ctrl+Q closes the window; opened again, the report is where it was left.
at 1000 600
xdotool key ctrl+plus
expect_state "Ctrl+plus before closing" zoom=125
xdotool key ctrl+0
expect_state "Ctrl+0 before closing" zoom=100
xdotool key ctrl+q
if poll 30 eval '! kill -0 "$viewer_pid" 2>/dev/null'; then echo "ok: Ctrl+Q closes the window"; else fail "Ctrl+Q did not close the window"; fi
wait "$viewer_pid" 2>/dev/null
desk_viewer || return 0
expect_shown other-003.png "opened again, the report shows page 3, where it was left"
kill "$viewer_pid" 2>/dev/null
wait "$viewer_pid" 2>/dev/null
viewer_pid=
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
wm_pid=
