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

# One timed run: prints "wall_seconds peak_kb cpu_seconds"; a run that fails
# says so on stderr, since its time would mean nothing.
timed() {
  /usr/bin/time -o "$work/time" -f '%e %M %x %U %S' "$@" >/dev/null 2>&1 || true
  local wall peak status user sys
  read -r wall peak status user sys < <(tail -1 "$work/time")
  [ "$status" = 0 ] || echo "side-by-side: failed (exit $status): $*" >&2
  echo "$wall $peak $(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')"
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# pair NAME 'COMMAND A' 'COMMAND B': A and B are run by sh, each after a
# clean-up of the output folder. The median ratio is left in $ratio; with
# measure=cpu the times are CPU seconds (user + system), not wall.
measure=wall
ratio=0
pair() {
  local name=$1 a=$2 b=$3 ta=() tb=() ratios=() peaks=() i wa pa ca wb cb
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir "$work/out"
    read -r wa pa ca < <(timed sh -c "$a")
    rm -rf "$work/out" && mkdir "$work/out"
    read -r wb _ cb < <(timed sh -c "$b")
    if [ "$measure" = cpu ]; then wa=$ca wb=$cb; fi
    ta+=("$wa") tb+=("$wb") peaks+=("$pa")
    ratios+=("$(awk -v x="$wa" -v y="$wb" 'BEGIN {printf "%.3f", (y > 0 ? x / y : 0)}')")
  done
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-46s A %7.2f s  B %7.2f s  A/B %6.3f  A peak %6.1f MB%s\n' "$name" \
    "$(printf '%s\n' "${ta[@]}" | median)" "$(printf '%s\n' "${tb[@]}" | median)" \
    "$ratio" "$(printf '%s\n' "${peaks[@]}" | median | awk '{print $1 / 1024}')" \
    "$([ "$measure" = cpu ] && echo '  (CPU)')"
}

# goal TEXT GOAL FIGURE: one line of the goals table printed at the end.
goals=()
goal() { goals+=("$(printf '  %-58s goal %-8s now %s' "$1" "$2" "$3")"); }

report=$work/report.ixa
"$bin/make_report" "$pages" "$report"
echo "text report: $pages pages, $(($(stat -c %s "$report") / 1000)) kB; $runs pairs each; $(nproc) processors"

conv="$bin/ixaconvert -q"
pair "PNG 96 dpi, -j default / -j 1" "$conv --dpi 96 $report $work/out/p.png" \
  "$conv -j 1 --dpi 96 $report $work/out/p.png"
png_ratio=$ratio
# The most two processes gain here: a CPU loop twice at once against twice
# in a row. Virtual processors that share their host fall short of 0.5.
spin="awk 'BEGIN { for (i = 0; i < 3e7; i++) s += i }'"
pair "two CPU loops at once / one after the other" "$spin & $spin; wait" "$spin; $spin"
goal "PNG 96 dpi -j default gains, of what two CPU loops gain" ">= 0.93" \
  "$(awk -v p="$png_ratio" -v l="$ratio" 'BEGIN {printf "%.2f (%.2fx against %.2fx)", (p > 0 ? l / p : 0), (p > 0 ? 1 / p : 0), (l > 0 ? 1 / l : 0)}')"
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
goal "500 one-page PDFs: one -O call faster than a loop by" ">= 4" "$ratio"
pair "500 one-page PDFs: xargs -P 2 / one -O call (goal >= 1.5)" \
  "printf '%s\\n' $batch/*.ixa | xargs -P 2 -I{} $conv {} {}.pdf" \
  "$conv -f pdf -O $work/out $batch/*.ixa"
goal "500 one-page PDFs: one -O call faster than xargs -P 2 by" ">= 1.5" "$ratio"
rm -rf "$batch"

# ixainfo and ixainfo --check against cat and cp, on a report of about
# 200 MB read where it lies (nothing of it copied to TMPDIR).
big=$work/big.ixa
"$bin/make_report" 21000 "$big"
cp "$big" "$work/warm"
pair "ixainfo 200 MB / cat to a pipe" "$bin/ixainfo $big" "cat $big | cat >/dev/null"
goal "ixainfo of the 200 MB report, of cat to a pipe" "<= 1.5" "$ratio"
pair "ixainfo --check 200 MB / cp" "$bin/ixainfo --check $big" "cp $big $work/out/copy"
goal "ixainfo --check of the 200 MB report, of cp" "<= 3" "$ratio"
rm -f "$big" "$work/warm"

# Start-up: a one-page report against pdfinfo of a one-page PDF, in CPU; 50
# runs a side, since time(1) counts CPU in hundredths of a second.
"$bin/make_report" 1 "$work/minimal.ixa"
"$bin/ixaconvert" -q "$work/minimal.ixa" "$work/minimal.pdf"
measure=cpu
fifty() { echo "for i in \$(seq 50); do $1 >/dev/null; done"; }
pair "ixainfo one page / pdfinfo one page (x50)" "$(fifty "$bin/ixainfo $work/minimal.ixa")" \
  "$(fifty "pdfinfo $work/minimal.pdf")"
measure=wall
goal "ixainfo of a one-page report, CPU of pdfinfo" "<= 1.3" "$ratio"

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

echo "goals (ratios are medians of alternating pairs in this run):"
printf '%s\n' "${goals[@]}"
