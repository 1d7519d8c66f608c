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

# The brackets have no key: a screen reader's user presses them through their
# accessibility action, and hears how many brackets are open.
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

# The About window is read with all its texts when it opens; its two links are links
# to assistive technologies, and their action opens them as a click does.
scenario_about() {
    start_app
    mark_speech
    step "Ctrl+F1"
    press ctrl F1
    wait_dialog '^О программе Numeon$'
    release F1 ctrl
    local text
    for text in "О программе Numeon" "Версия 1.1" "Простой удобный калькулятор" "© 2026 Авторы Numeon" "E-mail: "; do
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
    step "open both through their action"
    accessible_action "$site"
    accessible_action "$email"
    e2e_poll "$E2E_TIMEOUT" grep -qx "mailto:${email#E-mail: }" "$e2e_open_log" ||
        fail "the e-mail link opened: $(opened_documents)"
    grep -qxF "$site" "$e2e_open_log" || fail "the site link opened: $(opened_documents)"
    wait_no_window '^О программе Numeon$' 1 && fail "opening a link closed the window"
    close_with Return '^О программе Numeon$'
}
