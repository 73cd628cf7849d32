# A producer showing its report live (destination adPreview), sourced by
# viewer_gtk_test.sh after the sample's steps: its pages appear while it
# generates, generating ends at 100 %, and Stop ends it early. The tool bar
# is where the sample's window had it, so the meter at 100 % and the disabled
# Stop button are compared with the sample's first screenshot.

meter_box=100x28+539+31
stop_box=34x34+650+28
label_box=94x20+372+35
# region SHOT BOX NAME: that part of the screenshot, as NAME.png.
region() { convert "$1" -crop "$2" +repage "$3.png"; }
same() { [ "$(compare -metric AE "$1.png" "$2.png" null: 2>&1)" = "0" ]; }
region shot-1.png "$meter_box" meter-done
region shot-1.png "$stop_box" stop-off

# live PAGES: the producer's window, placed as the sample's was.
live() {
  kill "$viewer_pid" 2>/dev/null
  wait "$viewer_pid" 2>/dev/null
  launch "$build/bin/live_preview" "$1"
  [ -n "$window" ] || { fail "the producer's viewer did not appear"; return 1; }
  xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1200 mousemove 800 600
  poll 30 window_placed || { fail "the producer's viewer was not placed"; return 1; }
}
# snap NAME: the tool bar's label, meter and Stop button now.
snap() {
  import -window root "$1.png"
  region "$1.png" "$label_box" "$1-label"
  region "$1.png" "$meter_box" "$1-meter"
  region "$1.png" "$stop_box" "$1-stop"
}
# generating NAME: the snap shows the meter below 100 % and Stop enabled.
generating() { ! same "$1-meter" meter-done && ! same "$1-stop" stop-off; }
done_now() { snap done && same done-meter meter-done && same done-stop stop-off; }
# until_done WHAT: waits (at most three minutes) for the meter at 100 % and Stop
# disabled, then checks that the page label no longer changes.
until_done() {
  if poll 180 done_now; then
    # Settled: a page that still arrived would change the label.
    settled after.png
    snap after
    same done-label after-label && echo "ok: $1" || fail "$1 (pages still appear)"
  else
    fail "$1 (the meter did not reach 100 % with Stop disabled)"
  fi
}
# pages_appear: two snaps while generating show different page labels.
pages_appear() {
  local end=$((SECONDS + 60))
  poll 60 snap_generating early || return 1
  while [ "$SECONDS" -lt "$end" ]; do
    snap later
    generating later || return 1
    same early-label later-label || return 0
  done
  return 1
}
snap_generating() { snap "$1" && generating "$1"; }

if live 120; then
  if pages_appear; then
    echo "ok: pages appear while generating, the meter below 100 % and Stop enabled"
  else
    fail "no pages appeared while the meter showed progress"
  fi
  until_done "generating ends at 100 %"
fi
if live 400; then
  poll 60 snap_generating early || fail "the long report shows no progress"
  xdotool mousemove 666 45 click 1
  until_done "Stop ends the report early"
fi
