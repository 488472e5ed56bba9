#!/usr/bin/python3
"""A phone on the control page: headless chromium in a phone viewport with touch, driven through
chromium-driver. Signs in with the PIN, moves the fader with a finger, mutes a strip and recalls a
scene through the layout's buttons, and waits for the server's state to show each change.

Arguments: page address, PIN, file for the result (one JSON object: the fader's shown level).
Exit status 0 when every step was seen, 1 with the failed step on stderr.
"""

import json
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from phone_browser import Phone  # noqa: E402

address, pin, result_path = sys.argv[1], sys.argv[2], sys.argv[3]
phone = Phone(result_path)
step, tap = phone.step, phone.tap

try:
    phone.sign_in(address, pin)

    # The layout's first button carries markup in its name: it must show as text and run nothing.
    shown = step("layout buttons", lambda: phone.text('#buttons [data-place="0"] .l'))
    if "<img" not in shown or phone.script("return document.querySelectorAll('#buttons img').length"):
        phone.fail("layout text was not escaped: %r" % shown)
    if phone.script("return window.stored_script_ran === true"):
        phone.fail("a stored script ran")

    # The scene first (recalling it sets every fader and switch to the scene's own), lit only once the
    # server's state says so.
    tap('#buttons [data-place="1"]')
    step("scene shown", lambda: "lit" in phone.find('#buttons [data-place="1"]').get_attribute("class"))
    state_scene = phone.script(
        "return fetch('/api/state', {headers: {'X-Token': localStorage.getItem('tessaro_token')}})"
        ".then(function (r) { return r.json(); }).then(function (s) { return s.scene; })")
    if state_scene != 1:
        phone.fail("state scene %r" % state_scene)

    # The fader: a finger on the knob, dragged down.
    before = step("fader shown", lambda: phone.text("#fadervalue"))

    def drag():
        touch = phone.finger()
        touch.pointer_action.move_to(phone.find("#knob")).pointer_down()
        for _ in range(6):
            touch.pointer_action.move_by(0, 20).pause(0.06)
        touch.pointer_action.pointer_up()
        touch.perform()
        return True
    step("fader dragged", drag)
    step("fader moved", lambda: phone.text("#fadervalue") != before)
    shown_level = float(step("fader level", lambda: phone.text("#fadervalue")))

    # Mute, lit once the server's state says so.
    tap('#buttons [data-place="0"]')
    step("mute shown", lambda: "lit" in phone.find('#buttons [data-place="0"]').get_attribute("class"))
    phone.screenshot("phone")

    # Edit mode: a new button in the third place, bound to Audio 1's solo, saved into the shared layout.
    tap("#edit")
    tap('#buttons [data-place="2"]')
    search = step("button sheet", lambda: phone.find("#search"))
    search.send_keys("audio 1 solo")
    step("solo listed", lambda: [row for row in phone.find_all("#targets div") if row.text == "Audio 1: Solo"])
    phone.script(
        "Array.from(document.querySelectorAll('#targets div')).filter(function (r) {"
        " return r.textContent === 'Audio 1: Solo'; })[0].click()")
    step("name filled", lambda: phone.find("#name").get_attribute("value") == "Audio 1")
    phone.screenshot("sheet")
    tap("#save")
    step("sheet closed", lambda: not phone.find_all("#sheet"))
    tap("#edit")
    tap('#buttons [data-place="2"]')
    step("solo shown", lambda: "lit" in phone.find('#buttons [data-place="2"]').get_attribute("class"))
    with open(result_path, "w") as out:
        json.dump({"fader": shown_level}, out)
finally:
    phone.quit()
