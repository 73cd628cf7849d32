#!/usr/bin/env bash
# What `cmake --install` puts beside the library and the programs, checked as
# a desktop uses it, in a private XDG data folder: the report type, the
# thumbnailer and the viewer's menu entry: BUILD_DIR SOURCE_DIR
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

echo "installed desktop files: ok"
