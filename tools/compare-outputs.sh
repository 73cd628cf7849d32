#!/usr/bin/env bash
# shellcheck disable=SC2317  # the functions below run in the xargs workers and the traps
# Shows that a change to the code changed no output: runs ixaconvert and ixainfo from two builds over
# every report fixture and compares what came out, down to stderr and exit status.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: tools/compare-outputs.sh [--keep DIR] OLD_BIN_DIR NEW_BIN_DIR
       tools/compare-outputs.sh --snapshot BIN_DIR OUT_DIR

Converts every report fixture (examples/, tests/data/, fuzz/corpus/) with the
ixaconvert and ixainfo in each BIN_DIR and compares the outputs: PDF page sizes,
text with positions and pixels at 72 dpi, PNG pixels at 96 dpi, SVG and IXA
bytes, every ixainfo report, and each command's stderr and exit status.

  --keep DIR      keep the two snapshots as DIR/old and DIR/new
  --snapshot      write the snapshot of one build to OUT_DIR (new or empty),
                  for a later 'diff -r' against another
  --help          display this help and exit

IxaPrint itself is not run: it would print.
Exit status: 0 when identical, 1 when an output differs or a command times out
(COMPARE_TIMEOUT seconds, default 60), 2 on bad usage.
EOF
}

bad_usage() {
  echo "compare-outputs.sh: $1" >&2
  echo "Try 'tools/compare-outputs.sh --help'." >&2
  exit 2
}

# t CMD...: a hung command must end the run, not block it. --foreground keeps the command in our
# process group, so that stopping the run reaches it too; it times out only the command itself, which
# is enough for tools that start no children.
t() { timeout --foreground -k 5 "$LIMIT" "$@"; }

# run PREFIX CMD...: the command's stdout, stderr and exit status, verbatim, as PREFIX.out .err .rc
run() {
  local p=$1 rc=0
  shift
  t "$@" >"$p.out" 2>"$p.err" || rc=$?
  echo "$rc" >"$p.rc"
  # Two builds hanging alike would compare equal; a hang has to fail the run.
  if ((rc == 124 || rc == 137)); then echo "timed out: $*" | tee -a "$HANGS" >&2; fi
}

# sums DIR: the files a conversion left there, every one of them, so a stray temporary file shows
sums() { (cd "$1" && for f in *; do sha256sum "$f"; done); }

# snap_one REL: everything the tools make of fixture REL, into the folder $SNAP/REL
snap_one() {
  local rel=$1 dst=$SNAP/$1 out=out/$1 f n
  cd "$WORK"
  mkdir -p "$dst/svg" "$out"/{pdf,png,svg,ixa}

  run "$dst/pdf" "$BIN/ixaconvert" "$rel" "$out/pdf/report.pdf"
  # Names only: the PDF bytes carry the creation date.
  find "$out/pdf" -mindepth 1 -printf '%f\n' | LC_ALL=C sort >"$dst/pdf.files"
  f=$out/pdf/report.pdf
  if [[ -f $f ]]; then
    # So what is compared is what the PDF shows, without the date in the two reports that print it.
    n=$(t pdfinfo "$f" 2>/dev/null | sed -n 's/^Pages: *//p') || true
    { t pdfinfo -f 1 -l "${n:-1}" -box "$f" 2>&1 || echo "exit $?"; } |
      sed -E '/^(CreationDate|ModDate):/d' >"$dst/pdf.info"
    { t pdftotext -bbox-layout "$f" - 2>&1 || echo "exit $?"; } |
      sed -E '/<meta name="(CreationDate|ModDate)"/d' >"$dst/pdf.text.html"
    { t pdftoppm -r 72 "$f" "$out/pdf/page" 2>&1 || echo "exit $?"; } >"$dst/pdf.pixels"
    for f in "$out"/pdf/page*.ppm; do
      # PPM: a size header, then the raw RGB pixels
      echo "${f##*/} $(head -n 2 "$f" | tail -n 1) $(sha256sum <"$f" | cut -c1-64)" >>"$dst/pdf.pixels"
      rm -f "$f"
    done
  fi

  run "$dst/png" "$BIN/ixaconvert" --dpi 96 "$rel" "$out/png/page.png"
  find "$out/png" -mindepth 1 -printf '%f\n' | LC_ALL=C sort >"$dst/png.files"
  set -- "$out"/png/*.png
  if (($#)); then
    # The decoded pixels, not the PNG bytes: an encoder setting is not an output change. A PAM is a
    # size header, then the raw pixels; one convert for all pages, as it starts slowly.
    { t convert "$@" -depth 8 -set filename:page '%t' "pam:$out/png/%[filename:page].pam" 2>&1 ||
      echo "exit $?"; } >"$dst/png.pixels"
    for f in "$out"/png/*.pam; do
      p=${f##*/}
      echo "${p%.pam}.png $(head -n 3 "$f" | tail -n 2 | tr '\n' ' ')$(sha256sum <"$f" | cut -c1-64)"
    done >>"$dst/png.pixels"
  fi

  run "$dst/svg" "$BIN/ixaconvert" "$rel" "$out/svg/page.svg"
  sums "$out/svg" >"$dst/svg.files"
  # Small pages are kept whole so that a difference reads as a diff, not only as a checksum.
  for f in "$out"/svg/*; do
    if (($(stat -c %s "$f") <= 65536)); then cp "$f" "$dst/svg/"; fi
  done

  run "$dst/ixa" "$BIN/ixaconvert" "$rel" "$out/ixa/report.ixa"
  sums "$out/ixa" >"$dst/ixa.files"

  run "$dst/info" "$BIN/ixainfo" "$rel"
  for f in json records check fonts; do run "$dst/info-$f" "$BIN/ixainfo" "--$f" "$rel"; done
}
export -f t run sums snap_one

tmp=$(mktemp -d "${TMPDIR:-/tmp}/compare-outputs.XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]]; then kill -TERM -- "-$pid" 2>/dev/null || true; fi
  wait || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# snapshot BIN_DIR OUT_DIR. Both snapshots run in the same work folder with the same relative paths,
# so messages naming a file compare equal, and each gets a fresh private TMPDIR.
snapshot() {
  export BIN=$1 SNAP=$2 WORK=$tmp/work TMPDIR=$tmp/tmp HANGS=$tmp/hangs LIMIT=${COMPARE_TIMEOUT:-60}
  rm -rf "$WORK" "$TMPDIR"
  mkdir -p "$WORK" "$TMPDIR" "$SNAP"
  (cd "$root" && cp --parents -- "${inputs[@]}" "$WORK/")
  # Its own session, so that SIGINT/SIGTERM can stop the whole group (see cleanup); wait, unlike a
  # foreground command, lets the traps run at once.
  # shellcheck disable=SC2016  # $1 is the worker's own argument
  printf '%s\0' "${inputs[@]}" |
    setsid xargs -0 -n 1 -P "${COMPARE_JOBS:-2}" bash -c 'set -euo pipefail; shopt -s nullglob; snap_one "$1"' _ &
  pid=$!
  wait "$pid" || { echo "compare-outputs.sh: snapshot of $BIN failed" >&2; exit 1; }
  pid=
  # Temporary files left behind by the tools are an output as well.
  (cd "$TMPDIR" && find . -mindepth 1 | LC_ALL=C sort) >"$SNAP/leftover-temporary-files"
}

count() { find "$1" -type f | wc -l; }
bin_dir() {
  [[ -x $1/ixaconvert && -x $1/ixainfo ]] || bad_usage "no ixaconvert and ixainfo in '$1'"
  (cd "$1" && pwd)
}
new_dir() {
  [[ ! -e $1 || (-d $1 && -z $(ls -A "$1")) ]] || bad_usage "'$1' exists and is not empty"
  mkdir -p "$1" && (cd "$1" && pwd)
}

keep='' mode=compare
case ${1-} in
  --help) usage; exit 0 ;;
  --snapshot) mode=snapshot; shift ;;
  --keep) [[ $# -ge 2 ]] || bad_usage "option '--keep' requires an argument"; keep=$2; shift 2 ;;
  -*) bad_usage "unrecognized option '$1'" ;;
esac
[[ $# -eq 2 ]] || bad_usage "expected two folders"

root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
mapfile -t inputs < <(cd "$root" && find examples tests/data fuzz/corpus -type f -name '*.ixa' | LC_ALL=C sort)
((${#inputs[@]} > 0)) || { echo "compare-outputs.sh: no report fixtures under $root" >&2; exit 1; }
# The same locale and time zone for both builds, whatever the caller's.
export LC_ALL=C.UTF-8 TZ=UTC

if [[ $mode == snapshot ]]; then
  bin=$(bin_dir "$1")
  out=$(new_dir "$2")
  snapshot "$bin" "$out"
  echo "snapshot: ${#inputs[@]} files, $(count "$out") outputs in $out"
  [[ ! -s $HANGS ]]
  exit
fi

old=$(bin_dir "$1")
new=$(bin_dir "$2")
if [[ -n $keep ]]; then keep=$(new_dir "$keep"); else keep=$tmp/snapshots; fi
a=$keep/old b=$keep/new
snapshot "$old" "$a"
snapshot "$new" "$b"

if diff -r -q "$a" "$b" >/dev/null; then
  [[ ! -s $HANGS ]] || { echo "identical, but commands timed out (see above)"; exit 1; }
  echo "identical: ${#inputs[@]} files, $(count "$a") outputs"
  exit 0
fi
list() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
comm -23 <(list "$a") <(list "$b") | sed 's/^/only in old: /'
comm -13 <(list "$a") <(list "$b") | sed 's/^/only in new: /'
shown=0
comm -12 <(list "$a") <(list "$b") | while IFS= read -r f; do
  cmp -s "$a/$f" "$b/$f" && continue
  echo "differs: $f"
  # A change that reaches every fixture would bury the first diffs; the names still list them all.
  ((shown++ < 20)) || continue
  { diff -u --label "old/$f" --label "new/$f" "$a/$f" "$b/$f" || true; } | head -n 30 | cut -c 1-200 || true
done
echo "different: $(diff -r -q "$a" "$b" | wc -l) of $(count "$a") outputs (${#inputs[@]} files)"
exit 1
