# Waiting for the window's state, sourced by viewer_gtk_test.sh. A busy
# machine may take seconds to repaint, so nothing here waits a fixed time:
# every check looks again until what it expects is on the screen or its time
# is up, and a screenshot that a later step measures from is taken only once
# the screen has stopped changing.

# poll SECONDS COMMAND...: runs COMMAND until it succeeds, for at most SECONDS.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# settled FILE: the screen, once two screenshots in a row agree (after at
# most 20 s it takes the last one: a blinking caret never settles).
settled() {
  local previous=$work/settle-previous.ppm current=$work/settle-current.ppm end=$((SECONDS + 20))
  import -window root "$previous"
  while :; do
    import -window root "$current"
    cmp -s "$previous" "$current" && break
    [ "$SECONDS" -lt "$end" ] || break
    mv "$current" "$previous"
  done
  convert "$current" "$1"
}

# visible_windows: how many windows are mapped now (menus and pop-ups too).
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | grep -c '^[0-9]'; }

# click_for_popup X Y: clicks at (X, Y) and waits until a window more is
# mapped (a menu or a list opening there).
click_for_popup() {
  local before
  before=$(visible_windows)
  xdotool mousemove "$1" "$2" click 1
  poll 20 popup_opened "$before" || echo "note: no pop-up appeared after a click at ($1, $2)"
}
popup_opened() { [ "$(visible_windows)" -gt "$1" ]; }

# window_gone NAME: waits until no visible window is called NAME.
window_gone() { poll "${2:-60}" no_window "$1"; }
# Nothing at all on either stream: an X error is no proof that it is gone.
no_window() { [ -z "$(xdotool search --onlyvisible --name "$1" 2>&1)" ]; }

# find_window ARGS...: sets found to the first visible window that
# `xdotool search ARGS` finds, looking again for at most a minute. Not
# `search --sync`: a window that closes while xdotool walks the tree makes
# that fail with BadWindow at once.
find_window() {
  found=
  poll 60 window_found "$@"
}
window_found() {
  found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1)
  [ -n "$found" ]
}

# A window or menu mapped but not yet drawn may not have the keyboard and
# pointer yet: what is sent to it then lands in the window below. So keys
# and clicks go to what has just opened only once the screen shows it and
# has settled.
# drawn: waits until the screen has settled (what has opened is drawn).
drawn() { settled "$work/drawn.ppm"; }
# screen_differs FILE: the settled screen is not the one saved in FILE (a
# .ppm, which carries no time stamp).
screen_differs() {
  settled "$work/differs.ppm"
  ! cmp -s "$1" "$work/differs.ppm"
}
# until_redrawn COMMAND...: runs COMMAND and waits until the screen has
# changed and settled (what it opens is drawn).
until_redrawn() {
  settled "$work/before.ppm"
  "$@"
  poll 30 screen_differs "$work/before.ppm" || echo "note: the screen did not change after $*"
}
# popups_at_most N: no more than N windows are mapped (a menu has closed).
popups_at_most() { [ "$(visible_windows)" -le "$1" ]; }
# popup_item X Y: opens the menu or list under (X, Y) with a click and waits
# until it is drawn. Sets popup_before to the windows mapped before.
popup_item() {
  popup_before=$(visible_windows)
  click_for_popup "$1" "$2"
  drawn
}
# popup_done WHAT: the menu has closed, so its command has run.
popup_done() {
  poll 20 popups_at_most "$popup_before" || echo "note: $1 stayed open"
  xdotool mousemove 800 600
}
# menu_key KEY ITEM: opens a menu with its mnemonic KEY (alt+v), chooses
# ITEM once the menu is drawn, and waits until it has closed. The pointer
# stays where it is.
menu_key() {
  local before
  before=$(visible_windows)
  xdotool key "$1"
  poll 20 popup_opened "$before" || echo "note: no menu opened with $1"
  drawn
  xdotool key "$2"
  poll 20 popups_at_most "$before" || echo "note: the menu of $1 stayed open"
}
