#!/usr/bin/env bash
# What `cmake --install` puts beside the library and the programs, checked as
# a desktop and a shell use it, in a private XDG data folder: the report
# type, the thumbnailer, the viewer's menu entry, the manual pages, the
# bash completion and the API reference: BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null 2>&1
share="$work/prefix/share"
sample="$src/examples/sample.ixa"

# The report type, by its name and by its key alone, as a desktop asks for it.
test -f "$share/mime/packages/ixaprint.xml"
test -f "$share/mime/mime.cache" # the install brought the cache up to date
cp "$sample" "$work/report.ixa"
cp "$sample" "$work/no-extension"
printf 'plain text\n' >"$work/text.txt"
for f in report.ixa no-extension text.txt; do
  type=$(XDG_DATA_HOME="$share" XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local \
    xdg-mime query filetype "$work/$f")
  want=application/x-ixa-report
  [ "$f" = text.txt ] && want=text/plain
  if [ "$type" != "$want" ]; then
    echo "xdg-mime calls $f '$type', not $want" >&2
    exit 1
  fi
done

# The thumbnailer, run as a file manager runs it: the Exec line of its entry
# with the size, the input and the output filled in.
entry="$share/thumbnailers/ixa.thumbnailer"
grep -qx 'MimeType=application/x-ixa-report;' "$entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
for size in 128 256; do
  cmd=${exec_line//%s/$size}
  cmd=${cmd//%i/$work/report.ixa}
  cmd=${cmd//%o/$work/thumb-$size.png}
  PATH="$work/prefix/bin:$PATH" $cmd
  # The sample's first page is Letter, 8.5 x 11 inches, upright.
  dims=$(identify -format '%m %w %h' "$work/thumb-$size.png")
  want="PNG $(((size * 85 + 55) / 110)) $size"
  if [ "$dims" != "$want" ]; then
    echo "thumbnail of size $size is '$dims', not '$want'" >&2
    exit 1
  fi
done

# The viewer's menu entry: valid, naming the report type and an installed program.
app="$share/applications/IxaViewer.desktop"
desktop-file-validate "$app"
grep -qx 'MimeType=application/x-ixa-report;' "$app"
test -x "$work/prefix/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$app")"

# Every program's manual page renders without a warning.
for page in IxaPrint ixaconvert ixainfo IxaPrinters ixa-thumbnailer; do
  file="$share/man/man1/$page.1"
  test -f "$file"
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "man $page: $warnings" >&2
    exit 1
  fi
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME"
done

# The completion loads in a plain bash, under each program's name, and
# completes options, their values and report files.
mkdir "$work/files"
touch "$work/files/a.ixa" "$work/files/b.pdf"
for program in IxaPrint ixaconvert ixainfo IxaPrinters ixa-thumbnailer; do
  test -f "$share/bash-completion/completions/$program"
done
completions=$(cd "$work/files" && bash --norc -c '
  source "$1"
  complete -p ixaconvert IxaPrint >/dev/null
  try() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _ixa_complete
    echo "$*|${COMPREPLY[*]}"
  }
  try ixaconvert --qu
  try ixaconvert --format = p
  try ixaconvert ""
  try IxaPrint --ver
  try ixainfo --fo
  try ixa-thumbnailer -s 5
' completion "$share/bash-completion/completions/ixaconvert")
expected='ixaconvert --qu|--quiet
ixaconvert --format = p|pdf png ps
ixaconvert |a.ixa
IxaPrint --ver|--version
ixainfo --fo|--fonts
ixa-thumbnailer -s 5|512'
if [ "$completions" != "$expected" ]; then
  printf 'completion gave:\n%s\nnot:\n%s\n' "$completions" "$expected" >&2
  exit 1
fi
# The API reference, when Doxygen built it: the front door and the C API.
if command -v doxygen >/dev/null; then
  api="$share/doc/IxaPrint/api"
  test -f "$api/index.html"
  grep -q 'ixa_writer_new' "$api/ixa_8h.html"
  grep -q 'ReportCanvas' "$api/classixa_1_1ReportCanvas.html"
fi
echo "installed desktop files, manual pages, completion and API reference: ok"
