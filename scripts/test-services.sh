#!/usr/bin/env bash
# Services the tests talk to, sourced by scripts/test.sh:
#   ixa_start_test_services   starts a private CUPS scheduler with two queues
#   ixa_stop_test_services    stops everything it started and removes its files
#   ixa_stop_test_cupsd, ixa_restart_test_cupsd
#                             stop the scheduler alone and start it again
#
# The scheduler has its own configuration and spool folders under a temporary
# folder and listens on a loopback port only. Its queues:
#   IxaEve  an IPP Everywhere queue on ippeveprinter (several media, trays,
#           two-sided), which keeps every document it receives together with
#           the job's attributes (NAME.attrs next to the document)
#   IxaPdf  a cups-pdf queue
# Exported for the tests: CUPS_SERVER, IXA_TEST_CUPS_EVE_QUEUE,
# IXA_TEST_CUPS_EVE_SPOOL (where ippeveprinter keeps documents),
# IXA_TEST_CUPS_PDF_QUEUE, IXA_TEST_CUPS_PDF_OUT (where cups-pdf writes), and,
# for what could not be started, IXA_TEST_CUPS_SKIP / IXA_TEST_CUPS_EVE_SKIP
# with the reason. Processes are ended by the ids recorded here, nothing else.

IXA_SERVICES_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

_ixa_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits until something listens on 127.0.0.1:$1 (at most about $2 seconds).
_ixa_wait_port() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

_ixa_note() { echo "test services: $*" >&2; }

_ixa_start_cupsd() {
  local dir=$1 port=$2
  local etc=$dir/cups/etc
  mkdir -p "$etc/ppd" "$dir/cups/spool" "$dir/cups/cache" "$dir/cups/state" "$dir/cups/log"
  cat >"$etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
LogLevel info
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
MaxJobs 0
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$etc/cups-files.conf" <<CONF
ServerRoot $etc
RequestRoot $dir/cups/spool
CacheDir $dir/cups/cache
StateDir $dir/cups/state
AccessLog $dir/cups/log/access_log
ErrorLog $dir/cups/log/error_log
PageLog $dir/cups/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice Yes
Sandboxing Relaxed
SystemGroup root
CONF
  chmod 755 "$dir" "$dir/cups" "$etc"
  _ixa_run_cupsd "$dir" "$port"
}

# Starts the scheduler of $1's configuration, listening on port $2, and waits
# until it answers.
_ixa_run_cupsd() {
  local dir=$1 port=$2 etc=$1/cups/etc
  cupsd -f -c "$etc/cupsd.conf" -s "$etc/cups-files.conf" >>"$dir/cups/log/cupsd.out" 2>&1 &
  echo $! >>"$dir/pids"
  echo $! >"$dir/cupsd.pid"
  local i
  for ((i = 0; i < 100; i++)); do
    if lpstat -h "127.0.0.1:$port" -r 2>/dev/null | grep -q "is running"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Stops the scheduler alone, as a crash or an update would, keeping its
# configuration, queues and spooled jobs; ixa_restart_test_cupsd brings it
# back on the same port. For tests of spooler faults.
ixa_stop_test_cupsd() {
  local pid i
  pid=$(cat "$IXA_SERVICES_DIR/cupsd.pid" 2>/dev/null) || return 1
  kill "$pid" 2>/dev/null || return 1
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  return 0
}

ixa_restart_test_cupsd() {
  _ixa_run_cupsd "$IXA_SERVICES_DIR" "${CUPS_SERVER##*:}"
}

# ippeveprinter will not start without DNS-SD: a private D-Bus and an Avahi
# daemon in a network namespace of its own, so nothing is announced outside.
_ixa_start_eve() {
  local dir=$1 port=$2
  mkdir -p "$dir/eve/spool"
  cat >"$dir/eve/dbus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/eve/dbus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  cat >"$dir/eve/avahi.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
  local pid
  pid=$(dbus-daemon --config-file="$dir/eve/dbus.conf" --fork --print-pid 2>"$dir/eve/dbus.err") || {
    echo "dbus-daemon failed: $(head -c 300 "$dir/eve/dbus.err")"
    return 1
  }
  echo "$pid" >>"$dir/pids"
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/eve/dbus.sock"
  unshare -n sh -c 'ip link set lo up 2>/dev/null; exec avahi-daemon -f "$1" --no-drop-root --no-chroot --no-rlimits --no-proc-title' \
    sh "$dir/eve/avahi.conf" >"$dir/eve/avahi.log" 2>&1 &
  echo $! >>"$dir/pids"
  local i
  for ((i = 0; i < 50; i++)); do
    grep -q "Server startup complete" "$dir/eve/avahi.log" && break
    sleep 0.1
  done
  if ! grep -q "Server startup complete" "$dir/eve/avahi.log"; then
    echo "avahi-daemon did not start: $(tail -c 300 "$dir/eve/avahi.log")"
    unset DBUS_SYSTEM_BUS_ADDRESS
    return 1
  fi
  ippeveprinter -a "$IXA_SERVICES_HERE/test-services/ippeveprinter.conf" \
    -c "$IXA_SERVICES_HERE/test-services/record-job.sh" -k -d "$dir/eve/spool" -p "$port" \
    "IxaTestEve" >"$dir/eve/ippeveprinter.log" 2>&1 &
  echo $! >>"$dir/pids"
  unset DBUS_SYSTEM_BUS_ADDRESS
  if ! _ixa_wait_port "$port" 10; then
    echo "ippeveprinter did not start: $(tail -c 300 "$dir/eve/ippeveprinter.log")"
    return 1
  fi
  return 0
}

ixa_start_test_services() {
  IXA_SERVICES_DIR=$(mktemp -d /tmp/ixa-services.XXXXXX)
  export IXA_SERVICES_DIR
  : >"$IXA_SERVICES_DIR/pids"
  unset IXA_TEST_CUPS_SKIP IXA_TEST_CUPS_EVE_SKIP IXA_TEST_CUPS_EVE_QUEUE IXA_TEST_CUPS_PDF_QUEUE
  local missing=""
  for tool in cupsd lpadmin lpstat python3; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
  done
  if [ -n "$missing" ]; then
    export IXA_TEST_CUPS_SKIP="not installed:$missing"
    _ixa_note "no CUPS scheduler ($IXA_TEST_CUPS_SKIP)"
    return 0
  fi
  local cups_port
  cups_port=$(_ixa_free_port)
  if ! _ixa_start_cupsd "$IXA_SERVICES_DIR" "$cups_port"; then
    export IXA_TEST_CUPS_SKIP="cupsd did not start: $(tail -c 300 "$IXA_SERVICES_DIR/cups/log/error_log" "$IXA_SERVICES_DIR/cups/log/cupsd.out" 2>/dev/null | tr '\n' ' ')"
    _ixa_note "$IXA_TEST_CUPS_SKIP"
    return 0
  fi
  export CUPS_SERVER="127.0.0.1:$cups_port"

  local eve_port why
  eve_port=$(_ixa_free_port)
  if ! command -v ippeveprinter >/dev/null || ! command -v avahi-daemon >/dev/null || ! command -v dbus-daemon >/dev/null \
    || ! command -v unshare >/dev/null; then
    export IXA_TEST_CUPS_EVE_SKIP="ippeveprinter, avahi-daemon, dbus-daemon or unshare is not installed"
  elif ! why=$(_ixa_start_eve "$IXA_SERVICES_DIR" "$eve_port"); then
    export IXA_TEST_CUPS_EVE_SKIP="$why"
  elif ! why=$(lpadmin -p IxaEve -E -v "ipp://127.0.0.1:$eve_port/ipp/print" -m everywhere 2>&1); then
    export IXA_TEST_CUPS_EVE_SKIP="lpadmin could not add the IPP Everywhere queue: $why"
  else
    export IXA_TEST_CUPS_EVE_QUEUE=IxaEve
    export IXA_TEST_CUPS_EVE_SPOOL="$IXA_SERVICES_DIR/eve/spool"
  fi
  [ -n "${IXA_TEST_CUPS_EVE_SKIP:-}" ] && _ixa_note "no IPP Everywhere test printer: $IXA_TEST_CUPS_EVE_SKIP"

  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  if [ -f "$ppd" ] && [ -x /usr/lib/cups/backend/cups-pdf ] &&
    lpadmin -p IxaPdf -E -v cups-pdf:/ -P "$ppd" >/dev/null 2>&1; then
    export IXA_TEST_CUPS_PDF_QUEUE=IxaPdf
    # cups-pdf writes to the Out folder of its configuration, in the home of
    # the user who prints.
    local out
    out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -1)
    out=${out:-\$\{HOME\}/PDF}
    export IXA_TEST_CUPS_PDF_OUT="${out//\$\{HOME\}/$(getent passwd "$(id -un)" | cut -d: -f6)}"
  fi
  _ixa_note "CUPS scheduler on $CUPS_SERVER, queues: $(lpstat -e 2>/dev/null | tr '\n' ' ')"
  [ -n "${IXA_TEST_CUPS_EVE_SPOOL:-}" ] && _ixa_note "IxaEve documents land in $IXA_TEST_CUPS_EVE_SPOOL"
  [ -n "${IXA_TEST_CUPS_PDF_OUT:-}" ] && _ixa_note "IxaPdf documents land in $IXA_TEST_CUPS_PDF_OUT"
  return 0
}

ixa_stop_test_services() {
  [ -n "${IXA_SERVICES_DIR:-}" ] && [ -d "$IXA_SERVICES_DIR" ] || return 0
  local pids pid
  if [ -f "$IXA_SERVICES_DIR/pids" ]; then
    pids=$(tac "$IXA_SERVICES_DIR/pids")
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do
      for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
      kill -9 "$pid" 2>/dev/null || true
    done
  fi
  rm -rf "$IXA_SERVICES_DIR"
  unset IXA_SERVICES_DIR
}
