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
  # Other tests print to the same queue at the same time, into the same
  # folder: the job is ours when its file is new and has our two pages.
  # cups-pdf writes the file in steps: it is done when pdfinfo reads it.
  ls "$IXA_TEST_CUPS_PDF_OUT" >cups-before.txt
  start_viewer LPDEST="$IXA_TEST_CUPS_PDF_QUEUE"
  print_range 2 3 && wait_job
  new_two_page_pdf() {
    local pdf
    for pdf in "$IXA_TEST_CUPS_PDF_OUT"/*.pdf; do
      grep -qxF "$(basename "$pdf")" cups-before.txt && continue
      [ "$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')" = 2 ] && return 0
    done
    return 1
  }
  if poll 120 new_two_page_pdf; then
    echo "ok: printing pages 2 to 3 to the CUPS queue $IXA_TEST_CUPS_PDF_QUEUE gives two pages"
  else
    fail "printing pages 2 to 3 to the CUPS queue $IXA_TEST_CUPS_PDF_QUEUE gives two pages (new files: $(ls "$IXA_TEST_CUPS_PDF_OUT" | grep -vxFf cups-before.txt | tr '\n' ' '))"
  fi
else
  echo "skip: printing to CUPS: ${IXA_TEST_CUPS_SKIP:-no test queue (scripts/test-services.sh exports IXA_TEST_CUPS_PDF_QUEUE when it runs one)}"
fi
