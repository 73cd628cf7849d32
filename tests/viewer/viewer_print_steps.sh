# Printing from the viewer, sourced by viewer_gtk_test.sh once the sample is
# on view with "Print to PDF" as the printer: the current page, a page range,
# and a long job stopped from the status window with Abort then No (the pages
# printed stay) and Abort then Yes (the job is cancelled). Then the same range
# to the private CUPS queue of scripts/test-services.sh, when there is one.

# Tab Tab reaches the range's radio buttons, whose arrow keys choose.
print_current() { print_dialog && xdotool key Tab Tab Down alt+p; }
print_range() {
  print_dialog || return
  xdotool key Tab Tab Down Down Tab type "$1"
  xdotool key Tab type "$2"
  xdotool key alt+p
}
# expect_pdf FOLDER PAGES WHAT: FOLDER holds one new PDF of PAGES pages
# (none for 0), which is then removed.
expect_pdf() {
  local pdfs=("$1"/*.pdf)
  if [ "$2" -eq 0 ]; then
    [ ! -e "${pdfs[0]}" ] && echo "ok: $3" || fail "$3 (a PDF is left: ${pdfs[*]})"
    rm -f "$1"/*.pdf
    return
  fi
  # The status window may not have opened yet when wait_job looked.
  poll 60 one_pdf "$1"
  pdfs=("$1"/*.pdf)
  local got=
  [ ${#pdfs[@]} -eq 1 ] && [ -e "${pdfs[0]}" ] && got=$(pdfinfo "${pdfs[0]}" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "$got" = "$2" ] && echo "ok: $3" || fail "$3 (expected one PDF of $2 pages: ${pdfs[*]} has ${got:-none})"
  rm -f "$1"/*.pdf
}
# abort_long_job ANSWER: 500 copies of the report, stopped from the status
# window; the question is answered with alt+ANSWER.
abort_long_job() {
  print_dialog || return
  xdotool type 500
  xdotool key alt+p
  local status question
  find_window --name "Print Status"
  status=$found
  [ -n "$status" ] || { fail "no print-status window"; return; }
  eval "$(xdotool getwindowgeometry --shell "$status")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 6 / 10)) click 1
  find_window --name "Abort Report"
  question=$found
  [ -n "$question" ] || { fail "Abort asked nothing"; return; }
  drawn
  eval "$(xdotool getwindowgeometry --shell "$question")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) key "alt+$1"
  wait_job
}

rm -f "$work"/*.pdf
xdotool mousemove 800 600 key Next
print_current && wait_job
expect_pdf "$work" 1 "printing the current page gives one page"
print_range 2 4 && wait_job
expect_pdf "$work" 3 "printing pages 2 to 4 gives three pages"
abort_long_job n
poll 60 one_pdf "$work"
pdfs=("$work"/*.pdf)
kept=$(pdfinfo "${pdfs[0]}" 2>/dev/null | awk '/^Pages:/ {print $2}')
if [ ${#pdfs[@]} -eq 1 ] && [ "${kept:-0}" -gt 0 ] && [ "$kept" -lt 2000 ]; then
  echo "ok: Abort then No keeps the $kept pages printed"
else
  fail "Abort then No (${pdfs[*]}: ${kept:-no} pages)"
fi
rm -f "$work"/*.pdf
abort_long_job y
expect_pdf "$work" 0 "Abort then Yes cancels the job"
kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer has gone after printing"

if [ -n "${IXA_TEST_CUPS_PDF_QUEUE:-}" ] && [ -d "${IXA_TEST_CUPS_PDF_OUT:-}" ]; then
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null
  # Other tests print the sample to the same queue at the same time, and
  # cups-pdf writes every job into one folder, named after its title: this
  # step prints the sample under a title of its own (the same length, so the
  # header keeps its layout). Pages 2 and 3 keep their own papers, and a
  # CUPS job has one medium, so they come as two jobs of a page each.
  # cups-pdf writes a file in steps: it is done when pdfinfo reads it.
  python3 - "$source/examples/sample.ixa" "$work/viewer-print.ixa" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
old, new = "IxaPrint demonstration report", "Viewer print step test report"
assert len(old) == len(new) and data.count(old.encode("utf-16-le")) == 1
open(sys.argv[2], "wb").write(data.replace(old.encode("utf-16-le"), new.encode("utf-16-le")))
PY
  rm -f "$IXA_TEST_CUPS_PDF_OUT"/Viewer_print_step*.pdf
  viewer_file="$work/viewer-print.ixa" start_viewer LPDEST="$IXA_TEST_CUPS_PDF_QUEUE"
  print_range 2 3 && wait_job
  our_pages() {
    local pdf pages=0 n
    for pdf in "$IXA_TEST_CUPS_PDF_OUT"/Viewer_print_step*.pdf; do
      [ -e "$pdf" ] || continue
      n=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
      [ -n "$n" ] || return 1
      pages=$((pages + n))
    done
    echo "$pages"
  }
  two_pages() { [ "$(our_pages)" = 2 ]; }
  if poll 120 two_pages; then
    echo "ok: printing pages 2 to 3 to the CUPS queue $IXA_TEST_CUPS_PDF_QUEUE gives the two pages"
  else
    fail "printing pages 2 to 3 to the CUPS queue $IXA_TEST_CUPS_PDF_QUEUE gives the two pages ($(our_pages) in $(ls "$IXA_TEST_CUPS_PDF_OUT" | grep -c '^Viewer_print_step') files)"
  fi
  rm -f "$IXA_TEST_CUPS_PDF_OUT"/Viewer_print_step*.pdf
else
  echo "skip: printing to CUPS: ${IXA_TEST_CUPS_SKIP:-no test queue (scripts/test-services.sh exports IXA_TEST_CUPS_PDF_QUEUE when it runs one)}"
fi
