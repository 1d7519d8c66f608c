# Screen-reader scenarios that only GNOME runs; the rest come from ../scenarios.sh.

# Closing the window through the shell while Orca listens: the program must
# end by itself each time. On Wayland Qt's teardown could wait forever for its event
# threads; every close that leaves a process is counted, and that process ended.
scenario_close_twenty_times() {
    local i hung=0 status
    for ((i = 1; i <= 20; i++)); do
        start_app leak-check
        keys KP_7
        expect_display "7"
        step "close $i"
        e2e_close_window "$main_window"
        if e2e_poll "$E2E_START_TIMEOUT" e2e_process_ended "$e2e_app_pid"; then
            status=0
            wait "$e2e_app_pid" || status=$?
            ((status == 0)) || fail "close $i: the program ended with status $status"
        else
            hung=$((hung + 1))
            e2e_stop_process "$e2e_app_pid"
        fi
        e2e_app_pid=""
    done
    printf 'closes that left a process: %d of 20\n' "$hung"
    ((hung == 0)) || fail "$hung of 20 closes left the process running"
}
