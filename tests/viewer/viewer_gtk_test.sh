#!/usr/bin/env bash
# The viewer window under a private X server, driven by synthesised input:
# the sample at 100 % against ixaconvert's rendering at the screen's 96 dpi,
# paging with the keyboard (Ctrl+End is no paging key: the table passes it on), the go-to-page dialog at both ends,
# saving as IXA and as PDF (viewer_save_steps.sh), printing from the
# print-destination dialog (viewer_print_steps.sh), a
# producer's report shown while it is generated (viewer_live_steps.sh), and
# scrolling, zooming and two synchronised pages (viewer_navigation_steps.sh),
# and what viewing must not change: the saved report, each page's paper when
# only copies change, a fitted zoom, the dialogs' proposals
# (viewer_dialogs_steps.sh), find, select and copy (viewer_find_steps.sh),
# and the desktop's habits under a window manager:
# continuous pages, thumbnails, zoom keys, reloading and the state kept
# across a restart (viewer_desktop_steps.sh).
# Usage: viewer_gtk_test.sh BUILD_DIR SOURCE_DIR. Exit 77: skipped.
# IXA_VIEWER_STEPS="navigation dialogs" runs only those steps files after the
# sample's own steps. IXA_VIEWER_KEEP=FOLDER keeps a failed run's working
# folder (screenshots, logs) there.
set -uo pipefail
build=$1
source=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool import convert compare python3 pdfinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
viewer_pid=
wm_pid=
cleanup() {
  local status=$?
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "${IXA_VIEWER_KEEP:-}" ]; then
    mkdir -p "$IXA_VIEWER_KEEP" && cp -a "$work" "$IXA_VIEWER_KEEP/" && echo "kept: $IXA_VIEWER_KEEP/${work##*/}"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number itself and tells it: a number
# chosen here could be taken by a window test starting beside this one,
# whose Xvfb would then fail and leave both tests driving one screen.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 300); do
  read -r display <"$work/display" 2>/dev/null
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$display" ] || { echo "SKIP: Xvfb could not start: $(tail -1 "$work/xvfb.log")"; exit 77; }
# Settings stay in memory: without a session bus, dconf would warn at every
# write of the file chooser.
# What the viewer remembers and its recent files stay in the test's folder.
export DISPLAY=":$display" GDK_SCALE=1 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory XDG_DATA_HOME="$work/data" \
  XDG_STATE_HOME="$work/state"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "SKIP: Xvfb could not start on :$display: $(tail -1 "$work/xvfb.log")"
  exit 77
fi

cd "$work"
. "$here/viewer_wait.sh"
"$build/bin/ixaconvert" -q --dpi 96 "$source/examples/sample.ixa" ref.png || exit 1
pages=$(ls ref-*.png | wc -l)

# start_viewer [VAR=VALUE...]: the sample (or $viewer_file) in a viewer with
# that environment; each starts without remembered state unless it names
# XDG_STATE_HOME.
starts=0
# launch COMMAND...: starts a window's program as viewer_pid and waits for
# its window ($window, empty when none came). A loaded X server may turn a
# connection away ("cannot open display"): a program that ended without a
# window is started again.
launch() {
  local attempt
  for attempt in 1 2 3; do
    "$@" >>viewer.log 2>&1 &
    viewer_pid=$!
    found=
    poll 60 window_or_gone
    [ -n "$found" ] && break
    kill -0 "$viewer_pid" 2>/dev/null && break
    wait "$viewer_pid" 2>/dev/null
  done
  window=$found
}
start_viewer() {
  starts=$((starts + 1))
  launch env XDG_STATE_HOME="$work/state-$starts" "$@" "$build/bin/IxaViewer" "${viewer_file:-$source/examples/sample.ixa}"
  [ -n "$window" ] || { echo "FAIL: the viewer window did not appear"; cat viewer.log; exit 1; }
  # No window manager: the test places the window, and the keyboard follows the pointer.
  xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1200 mousemove 800 600
  poll 30 window_placed || { echo "FAIL: the viewer window was not placed"; exit 1; }
}
# window_or_gone: the viewer's window is up, or the viewer ended.
window_or_gone() { window_found --pid "$viewer_pid" || ! kill -0 "$viewer_pid" 2>/dev/null; }
window_placed() {
  local WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 1600 ] && [ "$HEIGHT" = 1200 ] && [ "$X" = 0 ] && [ "$Y" = 0 ]
}
# A scheduler that cannot be reached leaves "Print to PDF" the default
# printer, which writes its jobs into the working directory.
start_viewer CUPS_SERVER="$work/no-scheduler"

failures=0
step=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}
# dialog_from X TITLE: clicks the tool-bar button at X, waits for the
# dialog called TITLE to be drawn and sets X, Y, WIDTH and HEIGHT to its
# geometry.
dialog_from() {
  xdotool mousemove "$1" 45 click 1
  local dialog
  find_window --name "$2"
  dialog=$found
  [ -n "$dialog" ] || { fail "no dialog $2"; return 1; }
  drawn
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
}
# expect_page N WHAT: the screen shows page N of the sample at 100 %
# (looked at again as the screen changes, for at most a minute).
expect_page() {
  step=$((step + 1))
  local end=$((SECONDS + 60)) reference
  reference=$(printf 'ref-%03d.png' "$1")
  while :; do
    settled "shot-$step.png"
    if python3 "$here/paper_match.py" "shot-$step.png" "$reference" >match.log; then
      echo "ok: $2"
      return
    fi
    [ "$SECONDS" -lt "$end" ] || break
  done
  echo "FAIL: $2 (expected page $1: $(cat match.log))"
  failures=$((failures + 1))
}
key() { xdotool mousemove 800 600 key "$@"; }
# The print button, second in the tool bar, opens the dialog; the keyboard
# follows the pointer, and the focus starts in Copies.
print_dialog() {
  dialog_from 59 "Report Destination" || return
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
}
# The status window closes when the job has ended.
wait_job() { window_gone "Print Status" 120 || fail "the job did not end"; }
# one_pdf FOLDER: FOLDER holds one PDF, and it is whole.
one_pdf() {
  local pdfs=("$1"/*.pdf)
  [ ${#pdfs[@]} -eq 1 ] && pdfinfo "${pdfs[0]}" >/dev/null 2>&1
}
goto_page() {
  # The page label sits in the tool bar; a double-click opens the dialog.
  xdotool mousemove 407 44 click --repeat 2 --delay 100 1
  local dialog
  find_window --name "Page Movement"
  dialog=$found
  [ -n "$dialog" ] || { echo "FAIL: no go-to-page dialog"; failures=$((failures + 1)); return; }
  drawn
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) type "$1"
  xdotool key Return
}

expect_page 1 "the sample opens on page 1 at 100 %"
cp "shot-1.png" "$build/viewer-screenshot.png"
key Next
expect_page 2 "Page Down shows page 2"
key ctrl+Next
expect_page "$pages" "Ctrl+Page Down shows the last page"
key Prior
expect_page $((pages - 1)) "Page Up goes back one page"
key ctrl+Prior
expect_page 1 "Ctrl+Page Up shows the first page"
goto_page 999
expect_page "$pages" "going to a page past the end shows the last page"
goto_page 0
expect_page 1 "going to page 0 shows the first page"

kill -0 "$viewer_pid" 2>/dev/null || { echo "FAIL: the viewer has gone"; failures=$((failures + 1)); }
for steps in ${IXA_VIEWER_STEPS:-save print live navigation dialogs find desktop}; do
  . "$here/viewer_${steps}_steps.sh"
done
[ "$failures" -eq 0 ] || { cat viewer.log; exit 1; }
