#!/usr/bin/python3
"""A phone edits the control page's layout in edit mode: gives the fader a send level and a name through
the fader sheet, drags a button to an empty place and another onto it, sets, refuses and clears pad keys
through the pad-key sheet, drags a pad to another place of its bank, then reloads the page and sees all
of it kept. Screenshots of the sheets and of a drag in flight go beside the result file.

Arguments: page address, PIN, result file, the key the first pad holds, a free key, a key a command holds.
Exit status 0 when every step was seen, 1 with the failed step on stderr.
"""

import json
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from phone_browser import Phone  # noqa: E402

address, pin, result_path, held_key, free_key, command_key = sys.argv[1:7]
phone = Phone(result_path)
step, tap, text = phone.step, phone.tap, phone.text
FADER_NAME = "<i>Vox</i> send"


def rows():
    return [row.text for row in phone.find_all("#targets div")]


def tap_row(label):
    """Taps the target list's row with that label, scrolled into view first."""
    step("row " + label, lambda: label in rows())
    phone.script("var label = arguments[0]; Array.from(document.querySelectorAll('#targets div'))"
                 ".filter(function (r) { return r.textContent === label; })[0].scrollIntoView()", label)
    index = step("row found " + label, lambda: rows().index(label) + 1)
    tap("#targets div:nth-child(%d)" % index)
    step("row chosen " + label, lambda: "sel" in phone.find("#targets div:nth-child(%d)" % index).get_attribute("class"))


def pad_order():
    return [int(cell.get_attribute("data-pad")) for cell in phone.find_all(".pads .pad")]


def saved_pad_order():
    """The pad order the server keeps, asked the way the page asks for its layout."""
    return phone.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "fetch('/api/layout', {headers: {'X-Token': localStorage.getItem('tessaro_token') || ''}})"
        ".then(function (r) { return r.json(); }).then(function (j) { done(j.padOrder || []); },"
        " function () { done([]); });")


def pad_key_shown(place):
    return phone.find('.pads [data-place="%d"] div' % place).text.split()[1:] or [""]


def check_fader_kept(moment):
    label = step("fader name " + moment, lambda: phone.text(".fad .fn"))
    if label != FADER_NAME or phone.script("return document.querySelectorAll('.fad i').length"):
        phone.fail("fader name %r shown as markup or lost %s" % (label, moment))


try:
    phone.sign_in(address, pin)

    # The fader sheet: only channel faders and send levels, labelled without the set-a-level ending.
    tap("#edit")
    step("edit hint", lambda: phone.text(".hint") == "Tap a pad or the fader to assign it. Drag to change the order")
    tap("#fader")
    step("fader sheet", lambda: phone.text("#sheet h2") == "FADER TARGET")
    labels = step("fader sheet labels", lambda: [label.text for label in phone.find_all("#sheet label")])
    if labels != ["CHANNEL FADER OR SEND LEVEL", "NAME (empty = automatic)"]:
        phone.fail("fader sheet labels %r" % labels)
    step("fader targets", lambda: "Audio 1: Fader" in rows())
    listed = step("fader targets listed", rows)
    if [r for r in listed if not (r.endswith(": Fader") or ": Send level to " in r)]:
        phone.fail("the fader sheet lists other targets: %r" % listed)
    if "Search a track or a control" != phone.find("#search").get_attribute("placeholder"):
        phone.fail("search placeholder")
    phone.find("#search").send_keys("audio 1 send")
    step("search narrows", lambda: len(rows()) >= 1 and all(": Send level to " in r for r in rows()))
    send_row = step("send row", lambda: rows()[0])
    tap_row(send_row)
    phone.find("#name").send_keys(FADER_NAME)
    phone.screenshot("fader-sheet")
    tap("#save")
    step("fader sheet closed", lambda: not phone.find_all("#sheet"))
    check_fader_kept("after save")
    send_marks = step("fader scale", lambda: [m.text for m in phone.find_all(".track .mark")])
    if "12" not in send_marks or "-60" not in send_marks:
        phone.fail("the send level has the channel scale: %r" % send_marks)

    # Drag reordering of the buttons: the mute to the empty fifth place, then the scene onto it (a swap).
    def marked():
        step("drop place marked", lambda: "drop" in phone.find('#buttons [data-place="4"]').get_attribute("class"))
        phone.screenshot("button-drag")
    phone.drag('#buttons [data-place="0"]', '#buttons [data-place="4"]', midway=marked)
    step("mute moved", lambda: text('#buttons [data-place="4"] .l') == "Mute A1"
         and text('#buttons [data-place="0"]') == "+")
    phone.drag('#buttons [data-place="1"]', '#buttons [data-place="4"]')
    step("buttons swapped", lambda: text('#buttons [data-place="4"] .l') == "Second"
         and text('#buttons [data-place="1"] .l') == "Mute A1")
    if phone.find_all("#sheet"):
        phone.fail("a drag opened a sheet")

    # A button's sheet asks only what its target uses: a scene neither mode nor level, a fader its level.
    def shown(selector):
        return phone.script("var e = document.querySelector(arguments[0]);"
                            " return !!e && e.offsetParent !== null", selector)
    tap('#buttons [data-place="4"]')
    step("scene button's sheet", lambda: phone.text("#sheet h2") == "EDIT BUTTON")
    if shown("#mode-toggle") or shown("#level"):
        phone.fail("a scene button's sheet asks for a mode or a level")
    tap("#cancel")
    step("level button", lambda: text('#buttons [data-place="2"] .f') == "-6 dB")
    tap('#buttons [data-place="2"]')
    step("level shown", lambda: phone.find("#level").get_attribute("value") == "-6")
    if shown("#mode-toggle"):
        phone.fail("a fader button's sheet asks for a mode")
    labels = step("button sheet labels",
                  lambda: [label.text for label in phone.find_all("#sheet label") if label.is_displayed()])
    if labels != ["TARGET", "NAME (top line)", "FUNCTION (bottom line, empty = automatic)", "LEVEL (dB)", "COLOUR"]:
        phone.fail("button sheet labels %r" % labels)
    phone.find("#level").clear()
    phone.find("#level").send_keys("-4.5")
    phone.screenshot("button-sheet")
    tap("#save")
    step("new level shown", lambda: not phone.find_all("#sheet") and text('#buttons [data-place="2"] .f') == "-4.5 dB")

    # The pad-key sheet on tab 3.
    tap("#tab3")
    tap("#edit")
    step("pad hint", lambda: phone.text(".hint") == "Drag to change the order")
    tap('.pads [data-place="2"]')
    step("pad key sheet", lambda: phone.text("#sheet h2") == "PAD A3 KEY")
    if phone.text("#sheet label") != "PRESS THE KEY (or type one character). EMPTY = NO KEY":
        phone.fail("pad key label %r" % phone.text("#sheet label"))
    phone.find("#padkey").send_keys(free_key.lower())
    step("key upper-cased", lambda: phone.find("#padkey").get_attribute("value") == free_key)
    phone.screenshot("padkey-sheet")
    tap("#save")
    step("pad key kept", lambda: not phone.find_all("#sheet") and pad_key_shown(2) == [free_key])

    # A key a command holds is refused, and the page says so.
    tap('.pads [data-place="3"]')
    step("fourth pad's sheet", lambda: phone.text("#sheet h2") == "PAD A4 KEY")
    phone.find("#padkey").send_keys(command_key)
    tap("#save")
    step("clash told", lambda: phone.text("#notice") == "That key is already used by another command.")
    phone.screenshot("padkey-refused")
    refused = step("fourth pad's key", lambda: pad_key_shown(3))
    if refused != [""]:
        phone.fail("the refused key shows on the pad: %r" % refused)

    # Clear takes the first pad's key away.
    tap('.pads [data-place="0"]')
    step("first pad's key in its sheet", lambda: phone.find("#padkey").get_attribute("value") == held_key)
    tap("#clear")
    step("key cleared", lambda: not phone.find_all("#sheet") and pad_key_shown(0) == [""])

    # The first pad dragged onto the sixth place: the pads between close up.
    phone.drag('.pads [data-place="0"]', '.pads [data-place="5"]')
    step("pads reordered", lambda: pad_order()[:7] == [1, 2, 3, 4, 5, 0, 6])
    if phone.find_all("#sheet"):
        phone.fail("a pad drag opened a sheet")

    # The drag's save is still on its way; a reload before it lands would show the old order.
    step("pad order saved", lambda: saved_pad_order()[:7] == [1, 2, 3, 4, 5, 0, 6])

    # A reload shows the layout every phone shares and the keys the mixer keeps.
    phone.driver.refresh()
    phone.wait_connected()
    check_fader_kept("after reload")
    step("buttons kept", lambda: text('#buttons [data-place="4"] .l') == "Second"
         and text('#buttons [data-place="1"] .l') == "Mute A1" and text('#buttons [data-place="0"]') == "+")
    phone.screenshot("kept-control")
    tap("#tab3")
    step("pad order kept", lambda: pad_order()[:7] == [1, 2, 3, 4, 5, 0, 6])
    step("pad key after reload", lambda: pad_key_shown(1) == [free_key])
    phone.screenshot("kept-pads")
    # Forgotten while a sheet is open: the next answer with the token is 401 and the PIN screen is back.
    tap("#tab1")
    tap("#edit")
    tap("#fader")
    step("sheet open before forgetting", lambda: phone.text("#sheet h2") == "FADER TARGET")
    with open(result_path + ".forget", "w") as signal:
        signal.write("forget the phones")
    step("pin screen after 401", lambda: phone.find_all("#pin") and not phone.find_all("#sheet"))
    if phone.script("return localStorage.getItem('tessaro_token')"):
        phone.fail("the forgotten token is still stored")
    with open(result_path, "w") as out:
        json.dump({"send": send_row}, out)
finally:
    phone.quit()
