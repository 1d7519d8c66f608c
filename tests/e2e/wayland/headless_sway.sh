# Starts a headless sway (no screen, no input devices, software rendering) whose socket
# and runtime files live in DIR, a directory the caller made; its output goes to LOG.
# sway refuses to run as root, so as root it runs as nobody and DIR is handed to nobody;
# root's programs then connect to the socket by absolute path.
# Sets headless_sway_pid; returns non-zero if sway could not be started.
#   headless_sway_start DIR LOG
# headless_sway_socket DIR prints the compositor's socket once it is there.
headless_sway_pid=""

headless_sway_start() {
    local dir=$1 log=$2 as_user=()
    printf 'output HEADLESS-1 resolution 1024x768\n' >"$dir/config" || return 1
    if [[ $(id -u) == 0 ]]; then
        chown -R 65534:65534 "$dir" || return 1
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    chmod 700 "$dir"
    "${as_user[@]}" env -i HOME="$dir" XDG_RUNTIME_DIR="$dir" PATH=/usr/bin:/bin \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$dir/config" </dev/null >"$log" 2>&1 &
    headless_sway_pid=$!
}

headless_sway_socket() {
    local socket
    for socket in "$1"/wayland-[0-9]*; do
        [[ -S $socket ]] && { printf '%s\n' "$socket"; return 0; }
    done
    return 1
}
