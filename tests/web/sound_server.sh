# Sourced by the web tests and figures: start_sound_server DIR starts a
# PulseAudio server whose only device is a null sink, with its socket in
# DIR; sets `sound` to its process id and exports PULSE_SERVER. Firefox and
# WebKit run their audio only with a device to play to.
start_sound_server() {
  local dir=$1
  mkdir -p -m 700 "$dir"
  XDG_RUNTIME_DIR=$dir HOME=$dir pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
    --load="module-null-sink sink_name=silence" \
    --load="module-native-protocol-unix socket=$dir/socket auth-anonymous=1" >"$dir/log" 2>&1 &
  sound=$!
  export PULSE_SERVER=unix:$dir/socket
  for _ in $(seq 100); do [ -S "$dir/socket" ] && return; sleep 0.1; done
  echo "web: the sound server did not start:" >&2
  cat "$dir/log" >&2
  return 1
}
