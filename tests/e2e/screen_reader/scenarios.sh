# Screen-reader scenarios: what Orca says while the calculator is used from the
# keyboard and through accessibility actions. Each function scenario_<name> is
# registered with CTest as e2e.orca.<name>; each runs on a server of its own with Num
# Lock on, Orca in its default (desktop) keyboard layout, and the program in Russian.

# Orca's desktop layout takes keypad keys as its own commands unless Num Lock is on;
# with it on they reach the calculator, and the result is said as the display shows it.
scenario_result() {
    start_app
    mark_speech
    step "2 + 3 × 4 = on the keypad"
    keys KP_2 KP_Add KP_3 KP_Multiply KP_4 KP_Enter
    expect_spoken "14"
    expect_display "14"
    step "- 4 / 5 ="
    mark_speech
    keys KP_Subtract KP_4 KP_Divide KP_5 KP_Enter
    expect_spoken "13,2"
    expect_display "13,2"
}

# A number is said as it grows, key by key; Esc is said as the 0 it leaves.
scenario_entry() {
    start_app
    mark_speech
    step "7 5 on the main row"
    keys 7
    expect_spoken "7"
    keys 5
    expect_spoken "75"
    step "Esc"
    mark_speech
    keys Escape
    expect_spoken "0"
}

# The error box is read whole, and the result of the next command is said again once
# the box is closed.
scenario_error_box() {
    start_app
    mark_speech
    step "1 / 0 ="
    keys KP_1 KP_Divide KP_0 KP_Enter
    wait_dialog '^Ошибка!$'
    expect_spoken_part "Деление на нуль запрещено!"
    close_with Return '^Ошибка!$'
    step "a digit after the box"
    mark_speech
    keys KP_8
    expect_spoken "8"
}

# The switches changed by their keys are said with their new state.
scenario_switches() {
    start_app
    mark_speech
    step "I"
    keys i
    expect_spoken "Обратные функции включены"
    step "D"
    keys d
    expect_spoken "Единица углов: радианы"
    step "I again"
    keys i
    expect_spoken "Обратные функции выключены"
}

# The bracket buttons pressed through their accessibility action, as a screen reader's
# user can press any button, say how many brackets are open.
scenario_brackets() {
    start_app
    mark_speech
    step "( twice"
    accessible_action "Открыть скобку"
    expect_spoken_part "Открытых скобок: 1"
    accessible_action "Открыть скобку"
    expect_spoken_part "Открытых скобок: 2"
    step "5 )"
    mark_speech
    keys KP_5
    expect_spoken "5"
    accessible_action "Закрыть скобку"
    expect_spoken_part "Открытых скобок: 1"
}

# The About window is read with all its texts, each once, when it opens; its two links
# are links to assistive technologies, and their action opens them as a click does.
scenario_about() {
    start_app
    mark_speech
    step "Ctrl+F1"
    press ctrl F1
    wait_dialog '^О программе Numeon$'
    release F1 ctrl
    local text
    for text in "О программе Numeon" "Версия $e2e_version" "Простой удобный калькулятор" "© 2026 Авторы Numeon" "E-mail: "; do
        expect_spoken_part "$text"
    done
    step "the links"
    local links
    links=$(accessible_of_role link)
    [[ $(grep -c . <<<"$links") == 2 ]] || fail "expected two links, found: $links"
    local email site
    email=$(sed -n 's/^link|\(E-mail: [^|]*\)|.*/\1/p' <<<"$links")
    site=$(grep -v '^link|E-mail' <<<"$links" | cut -d'|' -f2)
    [[ -n $email && -n $site ]] || fail "links not named by their text: $links"
    expect_spoken_part "$site"
    step "each text said once"
    local said count
    said=$(spoken_since_mark)
    for text in "О программе Numeon" "Версия $e2e_version" "Простой удобный калькулятор" "© 2026 Авторы Numeon" "$email" "$site"; do
        count=$(grep -oF -- "$text" <<<"$said" | wc -l)
        ((count == 1)) || fail "Orca said '$text' $count times: $(paste -sd '|' <<<"$said")"
    done
    step "open both through their action"
    accessible_action "$site"
    accessible_action "$email"
    e2e_poll "$E2E_TIMEOUT" grep -qx "mailto:${email#E-mail: }" "$e2e_open_log" ||
        fail "the e-mail link opened: $(opened_documents)"
    grep -qxF "$site" "$e2e_open_log" || fail "the site link opened: $(opened_documents)"
    wait_no_window '^О программе Numeon$' 1 && fail "opening a link closed the window"
    close_with Return '^О программе Numeon$'
}

# Mixed expressions as a fast typist types them: main-row digits, keypad operators
# (Num Lock on) and keypad Enter. With a screen reader every key waits for its verdict,
# so a key must never overtake one typed before it. No row has the same key twice in a
# row: at 0 ms the server would take the second for the auto-repeat of the first.
readonly typing_table=(
    12+34*5=182 525-429=96 249+628=877 189*124*354=8296344 328*184=60352
    702*947-726=664068 591+604=1195 319-195+871=995 597*961=573717 265+980-320=925
    528+287-684=131 315*383=120645 597+305*610=186647 413+952=1365 525+7=532
    470+176=646 560-358=202 932-645=287 38+549=587 816*757=617712
    672*104=69888 421+848=1269 602-45=557 725*139=100775 292*762-745=221759
    659*363=239217 840*123=103320 192*359=68928 349+176*709=125133 717-182+79=614
)

# The same typed on the main row alone, as on a keyboard without a keypad (US layout:
# Shift+= is +, Shift+8 is *, Shift+9 and Shift+0 the brackets). No row has the same
# key twice in a row here either: 8 and *, 9 and (, 0 and ), + and = share keys.
readonly main_row_typing_table=(
    864+904-972=796 957+652=1609 930+848-473=1305 418-941*989=-930231 '(345-329)+760-373=403'
    152+609+273=1034 '(796-497)-310=-11' 576-273*918=-250038 181*984=178104 '969-(752-283)=500'
    '(190+547+636)+606+271=2250' 509*493=250937
)

# Sets REPLY to the key codes of an expression typed as in the table, with the keypad's
# operators and Enter, or with typing_keys=main-row the main row's; a chord's codes are
# joined by "+".
typing_codes() {
    local expression=$1 i name codes=()
    for ((i = 0; i < ${#expression}; i++)); do
        case ${typing_keys:-keypad}${expression:i:1} in
        keypad+) name=KP_Add ;;
        keypad-) name=KP_Subtract ;;
        'keypad*') name=KP_Multiply ;;
        main-row+) name=shift+equal ;;
        main-row-) name=minus ;;
        'main-row*') name=shift+8 ;;
        'main-row(') name=shift+9 ;;
        'main-row)') name=shift+0 ;;
        *) name=${expression:i:1} ;;
        esac
        e2e_keycodes_of "$name"
        codes+=("${REPLY// /+}")
    done
    if [[ ${typing_keys:-keypad} == main-row ]]; then e2e_keycodes_of equal; else e2e_keycodes_of KP_Enter; fi
    REPLY="${codes[*]} $REPLY"
}

display_is() { [[ $(read_display) == "$1" ]]; }

# Sends key codes at a pace (type_keys.py's arguments); a back end without XTEST
# brings its own.
type_paced() { /usr/bin/python3 "$orca_dir/type_keys.py" "$@"; }

# Types each row of the table (all of it, or its first COUNT rows; with
# typing_keys=main-row the main row's table) with type_keys.py's PACE arguments, and
# fails with every row whose result is not the expected one.
type_table() {
    local count=$1 row expression value shown wrong=() table=("${typing_table[@]}")
    shift
    [[ ${typing_keys:-keypad} == main-row ]] && table=("${main_row_typing_table[@]}")
    start_app
    for row in "${table[@]:0:count}"; do
        expression=${row%=*} value=${row#*=}
        keys Escape
        typing_codes "$expression"
        # shellcheck disable=SC2086  # one argument a code
        type_paced "$@" $REPLY || fail "could not type $expression"
        if ! e2e_poll 1 display_is "$value"; then
            shown=$(read_display) || exit 1
            wrong+=("$expression=$value (shown: $shown)")
        fi
    done
    printf 'typed %d expressions (%s): %d wrong\n' "$count" "$*" "${#wrong[@]}"
    ((${#wrong[@]} == 0)) || fail "wrong results: ${wrong[*]}"
}

scenario_typing_0ms() { type_table 30 tap 0; }
scenario_typing_5ms() { type_table 30 tap 5; }
scenario_typing_30ms() { type_table 30 tap 30; }
# As fingers type: the next key goes down every 70 ms and each is held 90 ms.
scenario_typing_overlap() { type_table 20 overlap 70 90; }
# The main row's operators, brackets and = typed the same way, Shift let go before the
# key it was held for: they keep their order as the keypad's do.
scenario_typing_main_row() { typing_keys=main-row type_table 12 overlap 70 90; }

# Runs one of Orca's commands with 2 + 314 pending: the calculator must neither show
# nor switch anything, whatever Orca does with the key. A command that acted is noted
# in orca_commands_acted and undone, so that the next starts from the same state.
# With orca_command_says=TEXT, Orca must also say TEXT for it, before anything that
# undoes the command is typed (its echo would say the number too); several texts are
# separated by "|". With orca_command_says_exactly=TEXT, one of its utterances must be
# TEXT and nothing more: a review that finds the number twice says "314 314".
orca_commands_acted=()
orca_command_leaves_calculator() {
    local what=$1 switches now log_mark shown line text texts
    shift
    step "Orca command: $what"
    switches=$(switch_states)
    log_mark=$(wc -l <"$orca_log")
    mark_speech
    keys "$@"
    sleep 0.3
    # Orca 43 answers for no key while it clicks, so the next key must wait for the click.
    # Later Orcas are not asked about keys: there the wait only keeps the log in
    # step, and the Orca of Debian unstable logs no click in words this harness knows.
    if [[ ${orca_waits_for_click:-no} == yes ]] &&
       ! e2e_poll "$E2E_TIMEOUT" orca_clicked_since "$log_mark" && (($(orca_major) < 48)); then
        fail "Orca did not click"
    fi
    IFS='|' read -ra texts <<<"${orca_command_says:-}"
    for text in "${texts[@]}"; do
        e2e_poll "$E2E_TIMEOUT" orca_said_part "$text" ||
            fail "Orca said nothing with '$text' (display: $(read_display)); it said: $(spoken_since_mark | paste -sd '|')"
    done
    if [[ -n ${orca_command_says_exactly:-} ]] && ! e2e_poll "$E2E_TIMEOUT" orca_said "$orca_command_says_exactly"; then
        fail "Orca did not say '$orca_command_says_exactly' alone (display: $(read_display)); it said: $(spoken_since_mark | paste -sd '|')"
    fi
    shown=$(read_display) || exit 1
    now=$(switch_states)
    [[ $shown == 314 && $now == "$switches" ]] && return
    local changed=""
    [[ $now == "$switches" ]] || changed=", switches now: $(paste -sd ' ' <<<"$now")"
    orca_commands_acted+=("$what (display $shown$changed)")
    while read -r line; do
        [[ $line == "check box|"* ]] && ! grep -qxF "$line" <<<"$switches" && accessible_action "$(cut -d'|' -f2 <<<"$line")"
    done <<<"$now"
    local numlock
    numlock=$(numlock_state)
    set_numlock on
    keys Escape 2 KP_Add 3 1 4
    set_numlock "$numlock"
}

# Fails with every command that acted in the calculator.
expect_no_command_acted() {
    printf 'Orca commands that acted in the calculator: %d\n' "${#orca_commands_acted[@]}"
    ((${#orca_commands_acted[@]} == 0)) && return
    local acted
    acted=$(printf '%s; ' "${orca_commands_acted[@]}")
    fail "acted: $acted"
}

# Orca 43 logs where the pointer is before and after each click it generates, and is
# busy until then; when the pointer did not move it says so at once and clicks again
# elsewhere, so only the last click counts. Orca 48 logs the click it is about to make.
orca_clicked_since() {
    local since last_click
    since=$(tail -n +"$(($1 + 1))" "$orca_log")
    last_click=$(tac <<<"$since" | sed '/EVENT SYNTHESIZER: Generating/q')
    { grep -q 'EVENT SYNTHESIZER: Generating' <<<"$last_click" &&
        grep -q 'EVENT SYNTHESIZER: Mouse coordinates' <<<"$last_click" &&
        ! grep -q 'EVENT SYNTHESIZER: Mouse event possible failure' <<<"$last_click"; } ||
        grep -q 'AXEventSynthesizer: Attempting to generate new mouse event' <<<"$since"
}

# Begins with 2 + 314 pending, as typed with Num Lock on.
pending_sum() {
    start_app
    keys 2 KP_Add 3 1 4
    expect_display "314"
}

# Ends by showing that 2 + 314 is still pending.
pending_sum_completes() {
    step "= still completes 2 + 314"
    set_numlock on
    keys KP_Enter
    expect_display "316"
}

# The desktop layout: with Num Lock off the keypad is Orca's review; Insert is Orca's key.
# Insert with P, I or 7 is no command in this layout: Orca hands those keys back.
scenario_commands_desktop() {
    pending_sum
    set_numlock off
    orca_command_says="Результат|314" orca_command_leaves_calculator "where am I" KP_Enter
    orca_command_says_exactly=314 orca_command_leaves_calculator "current line" KP_8
    orca_command_says_exactly=314 orca_command_leaves_calculator "current item" KP_5
    orca_command_leaves_calculator "current character" KP_2
    orca_command_leaves_calculator "previous line" KP_7
    orca_command_leaves_calculator "say all" KP_Add
    orca_command_leaves_calculator "flat review on and off" KP_Subtract
    orca_command_leaves_calculator "flat review on and off" KP_Subtract
    orca_command_leaves_calculator "title" Insert+KP_Enter
    orca_command_leaves_calculator "go to bookmark (Orca+1)" Insert+1
    expect_no_command_acted
    pending_sum_completes
}

# The laptop layout: Caps Lock is Orca's key, with the review commands on the letters and
# digits; the keypad with Num Lock on is the calculator's.
scenario_commands_laptop() {
    pending_sum
    orca_command_says="Результат|314" orca_command_leaves_calculator "where am I" Caps_Lock+Return
    orca_command_says_exactly=314 orca_command_leaves_calculator "current line" Caps_Lock+i
    # Orca clicks the item under review, here the display: a click there changes nothing.
    # Orca 43 answers for no key until its click is done, seconds later, so the next
    # command waits for it: typed meanwhile, it would run after the click, and what Orca
    # says for it would come late.
    orca_waits_for_click=yes orca_command_leaves_calculator "left click on the review item (Orca+7)" Caps_Lock+7
    orca_command_says_exactly=314 orca_command_leaves_calculator "current item" Caps_Lock+k
    orca_command_leaves_calculator "previous line" Caps_Lock+u
    orca_command_leaves_calculator "say all" Caps_Lock+semicolon
    orca_command_leaves_calculator "go to bookmark (Orca+1)" Caps_Lock+1
    orca_command_leaves_calculator "flat review off (Orca+P)" Caps_Lock+p
    orca_command_leaves_calculator "Orca+I" Caps_Lock+i
    expect_no_command_acted
    pending_sum_completes
}

# A screen reader that stops answering for a while (busy with another program, or
# running one of its slow commands) or dies must cost no key: the keys typed meanwhile
# reach the calculator in the order typed, once it answers again or is gone. Only the
# harness's keys and display are used here, and orca_signal, so that every lane with an
# Orca of its own runs these as they are.

# The keys held for a silent screen reader come once the accessibility registry gives up
# on it, seconds later; a Ctrl+C typed meanwhile waits behind them, so a read may find
# nothing copied in its time, and is tried again.
stalled_display_is() {
    local shown
    shown=$(read_display 2>/dev/null) && [[ $shown == "$1" ]]
}
readonly STALL_SETTLE_TIMEOUT=40
expect_display_after_stall() {
    e2e_poll "$STALL_SETTLE_TIMEOUT" stalled_display_is "$1" ||
        fail "display shows '$(read_display)', expected '$1'"
}

# 12 + is typed while Orca answers, 34 Enter while it is stopped; it goes on SECONDS
# after it was stopped.
orca_silent_for() {
    local seconds=$1 resume_at
    start_app
    step "1 2 + with Orca answering"
    keys 1 2 KP_Add
    expect_display "12"
    step "3 4 Enter with Orca stopped for $seconds s"
    orca_signal STOP
    resume_at=$(($(e2e_now_ms) + seconds * 1000))
    keys 3 4 KP_Enter
    while (($(e2e_now_ms) < resume_at)); do sleep 0.05; done
    orca_signal CONT
    step "the result once Orca answers again"
    expect_display_after_stall "46"
}

# A key that may be one of Orca's commands (here "where am I": KP_Enter with Num Lock off,
# in the desktop layout), typed while Orca is stopped, stays Orca's however late its
# answer, and the key typed after it still reaches the calculator.
scenario_orca_silent_command() {
    local resume_at
    pending_sum
    set_numlock off
    step "where am I and 5 with Orca stopped for 5 s"
    orca_signal STOP
    resume_at=$(($(e2e_now_ms) + 5000))
    keys KP_Enter 5
    while (($(e2e_now_ms) < resume_at)); do sleep 0.05; done
    orca_signal CONT
    step "the calculator once Orca answers again"
    expect_display_after_stall "3145"
    step "= completes 2 + 3145"
    set_numlock on
    keys KP_Enter
    expect_display "3147"
}

scenario_orca_silent_1s() { orca_silent_for 1; }
scenario_orca_silent_3s() { orca_silent_for 3; }
scenario_orca_silent_5s() { orca_silent_for 5; }

# Orca killed while an expression is typed: the keys before, during and after its end
# all reach the calculator.
scenario_orca_killed() {
    start_app
    step "7 + 8 Enter, Orca killed while it is typed"
    keys 7 KP_Add 8 KP_Enter &
    local typing=$!
    sleep 0.06
    orca_signal KILL
    wait "$typing" || fail "could not type 7 + 8 Enter"
    expect_display_after_stall "15"
}
