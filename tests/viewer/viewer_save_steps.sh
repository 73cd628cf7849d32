# Saving from the viewer, sourced by viewer_gtk_test.sh with the sample on
# view: as IXA (the file comes back byte for byte), and as PDF through the
# export filter chosen in the dialog's file-type list.

# save_as NAME [TYPES_DOWN]: the save button, first in the tool bar; the
# file-type list at the dialog's bottom right, once drawn, taken to its
# first entry and moved down that many; NAME typed over the name.
save_as() {
  dialog_from 21 "^Save$" || return
  if [ "${2:-0}" -gt 0 ]; then
    popup_item $((X + WIDTH - 92)) $((Y + HEIGHT - 71))
    xdotool key Home
    for _ in $(seq "$2"); do xdotool key Down; done
    xdotool key Return
    popup_done "the file-type list"
  fi
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 25)) click 1 key ctrl+a type "$1"
  xdotool key Return
  window_gone "^Save$" || fail "the Save dialog stayed open"
}
# Files are renamed into place whole, so one that exists is complete.
pdf_pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }

save_as "$work/saved.ixa"
poll 30 test -e "$work/saved.ixa"
cmp -s "$work/saved.ixa" "$source/examples/sample.ixa" && echo "ok: saving as IXA gives the sample back byte for byte" ||
  fail "saving as IXA changed the report"
save_as "$work/saved.pdf" 1
poll 30 test -e "$work/saved.pdf"
[ "$(pdf_pages "$work/saved.pdf")" = 4 ] &&
  echo "ok: saving through the PDF export filter gives the four pages" || fail "saving as PDF"
rm -f "$work/saved.ixa" "$work/saved.pdf"
