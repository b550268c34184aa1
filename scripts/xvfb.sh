# SPDX-License-Identifier: MIT
# Sourced by the scripts that need a private X server.
#   start_xvfb WIDTHxHEIGHT  starts Xvfb on a display number it picks itself, waits until it takes
#                            clients, exports DISPLAY and keeps the server's pid in xvfb_pid; a
#                            server started before by this shell is ended first
#   stop_xvfb                ends the server, if one is running
xvfb_pid=""

start_xvfb() {
    stop_xvfb
    local display
    # -displayfd: the server writes its display number to the pipe once it takes clients.
    exec {xvfb_output}< <(exec Xvfb -displayfd 1 -screen 0 "$1x24" -nolisten tcp -noreset 2>/dev/null)
    xvfb_pid=$!
    if ! read -r -t 20 display <&"$xvfb_output"; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$display"
}

stop_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}
