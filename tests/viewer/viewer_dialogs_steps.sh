# What looking at a report must leave alone, and what the dialogs propose,
# sourced by viewer_gtk_test.sh after viewer_navigation_steps.sh (whose
# measure.py, paper_of and zoom_to it uses), in a fresh window on a copy of
# the sample called report.dat:
# - the Save dialog proposes report.ixa beside it, and saving as IXA from
#   every page gives the report back byte for byte;
# - the go-to-page box starts with the page on view, keeps only the digits
#   of what is typed, and Go waits for a number;
# - two copies printed from page 2 keep each page's own paper;
# - Whole Page keeps the whole page in view as the paper changes.
# Every step waits for the state it checks, for at most a minute.

kill "$viewer_pid" 2>/dev/null
wait "$viewer_pid" 2>/dev/null
cp "$source/examples/sample.ixa" "$work/report.dat"
viewer_file="$work/report.dat" start_viewer CUPS_SERVER="$work/no-scheduler"
rm -f "$work"/*.pdf "$work"/*.ixa

# shows_page N: the paper on screen is page N's at 100 % (the sample's
# papers differ), cut off only by the window's bottom.
shows_page() {
  local w h
  read -r w h <<<"$(identify -format '%w %h' "$(printf 'ref-%03d.png' "$1")")"
  import -window root dialogs-shot.png
  paper_of dialogs-shot.png "$whole" && near "$PW" "$w" 3 &&
    { near "$PH" "$h" 3 || { [ $((PY + PH)) -ge 1199 ] && [ "$PH" -lt "$h" ]; }; }
}
# on_page N WHAT: the window comes to show page N of the sample at 100 %.
on_page() { poll 60 shows_page "$1" && echo "ok: $2" || fail "$2 (page $1 is not on view)"; }
same_as_report() { cmp -s "$1" "$work/report.dat"; }
# saved_as WHAT NAME: the Save dialog has closed and NAME holds the report.
saved_as() {
  poll 60 no_window "^Save$" && poll 60 same_as_report "$2" && echo "ok: $1" || fail "$1"
  rm -f "$2"
}
# save_from_dialog [NAME]: the Save button, first in the tool bar; NAME typed
# over the name the dialog proposes, or the proposal taken as it is.
save_from_dialog() {
  dialog_from 21 "^Save$" || return
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 25))
  [ -z "${1:-}" ] || xdotool click 1 key ctrl+a type "$1"
  xdotool key Return
}

on_page 1 "report.dat opens on page 1"
save_from_dialog
saved_as "the Save dialog proposes report.ixa beside report.dat" "$work/report.ixa"
for page in 2 3 4; do
  key Next
  on_page "$page" "Page Down shows page $page"
  save_from_dialog "$work/from-$page.ixa"
  saved_as "saving as IXA from page $page gives the report back byte for byte" "$work/from-$page.ixa"
done

key Prior
on_page 3 "Page Up shows page 3"
key Prior
on_page 2 "Page Up shows page 2"

# Two copies from page 2: Copies holds the focus and its text is replaced.
pdf_sizes() {
  local pdfs=("$work"/*.pdf)
  [ ${#pdfs[@]} -eq 1 ] && [ -e "${pdfs[0]}" ] || return 1
  pdfinfo -f 1 -l 8 "${pdfs[0]}" 2>/dev/null | awk '/^Page +[0-9]+ size:/ {printf "%s%.0fx%.0f", sep, $4, $6; sep = " "}'
}
letter=612x792 a4l=842x595 legal=612x1008 a5l=595x420
two_sets="$letter $a4l $legal $a5l $letter $a4l $legal $a5l"
printed_two_sets() { [ "$(pdf_sizes)" = "$two_sets" ]; }
print_dialog && xdotool key ctrl+a && xdotool type 2 && xdotool key alt+p
if poll 120 printed_two_sets; then
  echo "ok: two copies printed from page 2 keep each page's own paper"
else
  fail "two copies printed from page 2 (pages $(pdf_sizes), expected $two_sets)"
fi
wait_job
rm -f "$work"/*.pdf

# Whole Page on page 1, then the pages on other paper: each page fits.
key ctrl+Prior
on_page 1 "Ctrl+Page Up shows page 1"
zoom_index=2
zoom_to 9
# whole_in_view N: page N's paper (its reference's proportions) lies within
# the preview area and nearly fills it one way.
whole_in_view() {
  local w h
  read -r w h <<<"$(identify -format '%w %h' "$(printf 'ref-%03d.png' "$1")")"
  import -window root dialogs-fit.png
  paper_of dialogs-fit.png "$whole" && [ $((PY + PH)) -lt 1199 ] && [ $((PX + PW)) -lt 1599 ] &&
    { [ "$PH" -gt 1060 ] || [ "$PW" -gt 1500 ]; } && near $((PW * h)) $((PH * w)) $((3 * w))
}
for page in 1 2 3 4; do
  [ "$page" -gt 1 ] && key Next
  if poll 60 whole_in_view "$page"; then
    echo "ok: Whole Page shows all of page $page (${PW}x$PH at $PX,$PY)"
  else
    fail "Whole Page on page $page (paper ${PW:-?}x${PH:-?} at ${PX:-?},${PY:-?})"
  fi
done
zoom_to 2
on_page 4 "100 % in the zoom list shows page 4 as it is"

# goto_dialog: the page label's double-click; the pointer is left on the
# dialog, where the keyboard follows it.
goto_dialog() {
  xdotool mousemove 407 44 click --repeat 2 --delay 100 1
  local dialog
  find_window --name "Page Movement"
  dialog=$found
  [ -n "$dialog" ] || { fail "no go-to-page dialog"; return 1; }
  drawn
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}
# Go at once: the entry holds page 4, so page 4 stays and no error comes up
# to hold the window: Page Up then shows page 3.
goto_dialog && xdotool key Return
poll 60 no_window "Page Movement"
key Prior
on_page 3 "Go on the go-to-page box as it opens stays on the page on view"
goto_dialog && xdotool type "ab2c" && xdotool key Return
on_page 2 "the go-to-page box takes the digit of ab2c"
# An emptied entry: Go waits, and the 3 typed next goes into the same box.
goto_dialog && xdotool key BackSpace Return && xdotool type 3 && xdotool key Return
on_page 3 "Go on an empty go-to-page box does nothing until a number is typed"

kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer has gone after the dialogs' steps"
