#!/usr/bin/env bash
# Runs each pair of commands alternately (A B A B ...) and prints the median
# wall time of each side, the median of the A/B ratios pair by pair, and the
# peak memory of A; alternating keeps a ratio fair while the machine's speed
# drifts. Usage:
#
#   bench/side-by-side.sh BUILD_DIR [BASELINE_BIN_DIR] [RUNS] [PAGES]
#
# BUILD_DIR holds bin/ixaconvert, bin/ixainfo, bin/make_report,
# bin/bare_text_pdf and bin/surface_bench; BASELINE_BIN_DIR an ixaconvert of
# the build before (optional). PAGES (2000) sets the report length; memory is
# also measured at PAGES/10 and PAGES*10 (set IXA_BENCH_NO_LONG=1 to skip the
# long one).
set -euo pipefail

build=$(cd "$1" && pwd)
baseline=${2:-}
runs=${3:-5}
pages=${4:-2000}
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/ixa-side-by-side.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# One timed run: prints "wall_seconds peak_kb"; a run that fails says so on
# stderr, since its time would mean nothing.
timed() {
  /usr/bin/time -o "$work/time" -f '%e %M %x' "$@" >/dev/null 2>&1 || true
  local wall peak status
  read -r wall peak status < <(tail -1 "$work/time")
  [ "$status" = 0 ] || echo "side-by-side: failed (exit $status): $*" >&2
  echo "$wall $peak"
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# pair NAME 'COMMAND A' 'COMMAND B': A and B are run by sh, each after a
# clean-up of the output folder.
pair() {
  local name=$1 a=$2 b=$3 ta=() tb=() ratios=() peaks=() i
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir "$work/out"
    read -r wa pa < <(timed sh -c "$a")
    rm -rf "$work/out" && mkdir "$work/out"
    read -r wb _ < <(timed sh -c "$b")
    ta+=("$wa") tb+=("$wb") peaks+=("$pa")
    ratios+=("$(awk -v x="$wa" -v y="$wb" 'BEGIN {printf "%.3f", (y > 0 ? x / y : 0)}')")
  done
  printf '%-46s A %7.2f s  B %7.2f s  A/B %6.3f  A peak %6.1f MB\n' "$name" \
    "$(printf '%s\n' "${ta[@]}" | median)" "$(printf '%s\n' "${tb[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${peaks[@]}" | median | awk '{print $1 / 1024}')"
}

report=$work/report.ixa
"$bin/make_report" "$pages" "$report"
echo "text report: $pages pages, $(($(stat -c %s "$report") / 1000)) kB; $runs pairs each; $(nproc) processors"

conv="$bin/ixaconvert -q"
pair "PNG 96 dpi, -j default / -j 1" "$conv --dpi 96 $report $work/out/p.png" \
  "$conv -j 1 --dpi 96 $report $work/out/p.png"
# The most two processes gain here: a CPU loop twice at once against twice
# in a row. Virtual processors that share their host fall short of 0.5.
spin="awk 'BEGIN { for (i = 0; i < 3e7; i++) s += i }'"
pair "two CPU loops at once / one after the other" "$spin & $spin; wait" "$spin; $spin"
# pdftocairo draws about 3 pages a second: a tenth of the report tells the
# same ratio in minutes rather than an hour.
short=$work/short.ixa
"$bin/make_report" $((pages / 10)) "$short"
pair "PNG 96 dpi / PDF + pdftocairo -png -r 96 ($((pages / 10)) pages)" "$conv --dpi 96 $short $work/out/p.png" \
  "$conv $short $work/out/r.pdf && pdftocairo -png -r 96 $work/out/r.pdf $work/out/p"
if [ -n "$baseline" ] && [ -x "$baseline/ixaconvert" ]; then
  pair "PNG 96 dpi / the build before" "$conv --dpi 96 $report $work/out/p.png" \
    "$baseline/ixaconvert -q --dpi 96 $report $work/out/p.png"
  pair "PNG 96 dpi -j 1 / the build before" "$conv -j 1 --dpi 96 $report $work/out/p.png" \
    "$baseline/ixaconvert -q --dpi 96 $report $work/out/p.png"
fi
pair "PDF text report / bare Cairo+Pango" "$conv $report $work/out/r.pdf" \
  "$bin/bare_text_pdf $pages $work/out/r.pdf"
echo "full page to PDF against the bare Cairo+Pango program (surface_bench):"
"$bin/surface_bench" 3 | sed 's/^/  /'

# 500 one-page reports to PDF: one ixaconvert -O call against a shell loop of
# single calls and against xargs -P 2 of single calls. Goals: the one call at
# least 4 times as fast as the loop and 1.5 times as fast as xargs -P 2.
batch=$work/batch
mkdir "$batch"
"$bin/make_report" 1 "$batch/r000.ixa"
for ((i = 1; i < 500; i++)); do cp "$batch/r000.ixa" "$batch/r$(printf %03d "$i").ixa"; done
pair "500 one-page PDFs: a loop / one -O call (goal >= 4)" \
  "for f in $batch/*.ixa; do $conv \"\$f\" $work/out/\"\${f##*/}\".pdf; done" \
  "$conv -f pdf -O $work/out $batch/*.ixa"
pair "500 one-page PDFs: xargs -P 2 / one -O call (goal >= 1.5)" \
  "printf '%s\\n' $batch/*.ixa | xargs -P 2 -I{} $conv {} {}.pdf" \
  "$conv -f pdf -O $work/out $batch/*.ixa"
rm -rf "$batch"
# Where a single call's time goes: one page of one report, against pdfinfo of
# a one-page PDF (goal: ixainfo at most 1.3 times pdfinfo's CPU).
"$bin/make_report" 1 "$work/one.ixa"
$conv "$work/one.ixa" "$work/one.pdf"
cpu() { /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}'; }
for tool in "$bin/ixainfo $work/one.ixa" "pdfinfo $work/one.pdf" "$conv $work/one.ixa $work/one.pdf"; do
  total=0
  for ((i = 0; i < 20; i++)); do total=$(awk -v t="$total" -v c="$(cpu $tool)" 'BEGIN {print t + c}'); done
  printf '  CPU of one call, mean of 20: %6.1f ms  %s\n' "$(awk -v t="$total" 'BEGIN {print t * 50}')" \
    "$(echo "$tool" | sed "s|$work/||g; s|$bin/||g")"
done

# ixainfo --check against cp, on a report of about 200 MB.
big=$work/big.ixa
"$bin/make_report" 21000 "$big"
cp "$big" "$work/warm"
pair "ixainfo --check 200 MB / cp" "$bin/ixainfo --check $big" "cp $big $work/out/copy"
rm -f "$big" "$work/warm"

echo "peak memory (MB), PDF and PNG at 96 dpi with -j default:"
sizes=($((pages / 10)) "$pages")
[ -z "${IXA_BENCH_NO_LONG:-}" ] && sizes+=($((pages * 10)))
for n in "${sizes[@]}"; do
  "$bin/make_report" "$n" "$work/m.ixa"
  rm -rf "$work/out" && mkdir "$work/out"
  read -r wpdf ppdf < <(timed $conv "$work/m.ixa" "$work/out/r.pdf")
  rm -rf "$work/out" && mkdir "$work/out"
  read -r wpng ppng < <(timed $conv --dpi 96 "$work/m.ixa" "$work/out/p.png")
  printf '  %6d pages: PDF %6.1f MB (%.2f s)  PNG %6.1f MB (%.2f s, %.0f pages/s; one process: workers are apart)\n' \
    "$n" "$(awk -v k="$ppdf" 'BEGIN {print k / 1024}')" "$wpdf" "$(awk -v k="$ppng" 'BEGIN {print k / 1024}')" \
    "$wpng" "$(awk -v n="$n" -v s="$wpng" 'BEGIN {print (s > 0 ? n / s : 0)}')"
done
