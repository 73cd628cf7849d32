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
  "$build/bin/live_preview" "$1" >>viewer.log 2>&1 &
  viewer_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$viewer_pid" | head -1)
  [ -n "$window" ] || { fail "the producer's viewer did not appear"; return 1; }
  xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1200 mousemove 800 600
}
# snap NAME: the tool bar's label, meter and Stop button now.
snap() {
  import -window root "$1.png"
  region "$1.png" "$label_box" "$1-label"
  region "$1.png" "$meter_box" "$1-meter"
  region "$1.png" "$stop_box" "$1-stop"
}
# until_done WHAT: waits (at most 30 s) for the meter at 100 % and Stop
# disabled, then checks that the page label no longer changes.
until_done() {
  for _ in $(seq 60); do
    snap done
    same done-meter meter-done && same done-stop stop-off && break
    sleep 0.5
  done
  if same done-meter meter-done && same done-stop stop-off; then
    sleep 1
    snap after
    same done-label after-label && echo "ok: $1" || fail "$1 (pages still appear)"
  else
    fail "$1 (the meter did not reach 100 % with Stop disabled)"
  fi
}

if live 30; then
  sleep 1
  snap early
  sleep 1
  snap later
  same early-label later-label && fail "no pages appear while generating" || echo "ok: pages appear while generating"
  ! same later-meter meter-done && ! same later-stop stop-off && echo "ok: the meter is below 100 % and Stop enabled" ||
    fail "generating shows no progress"
  until_done "generating ends at 100 %"
fi
if live 400; then
  sleep 1
  xdotool mousemove 666 45 click 1
  until_done "Stop ends the report early"
fi
