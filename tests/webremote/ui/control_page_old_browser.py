#!/usr/bin/python3
"""A phone whose browser has no pointer events and lays out flex boxes without gaps, made so in headless
chromium: pointer events are switched off before the page loads and a style forces every gap to 0. The
page must still be worked by touch and keep its controls apart; it must throw nothing while it signs in
and waits for its first state, and it must draw the meter on the fader's own scale.

Arguments: page address, PIN, file for the result (one JSON object: the fader's shown level).
Exit status 0 when every step was seen, 1 with the failed step on stderr.
"""

import json
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from phone_browser import Phone  # noqa: E402

OLD_BROWSER = r"""
(function () {
  window.__errors = [];
  window.addEventListener("error", function (e) { window.__errors.push(String(e.message)); });
  window.addEventListener("unhandledrejection", function (e) { window.__errors.push(String(e.reason)); });
  // No pointer events: the type is gone and the browser's own ones never reach the page.
  delete window.PointerEvent;
  ["pointerdown", "pointermove", "pointerup", "pointercancel", "pointerover", "pointerout", "pointerenter",
   "pointerleave", "gotpointercapture", "lostpointercapture"].forEach(function (type) {
    window.addEventListener(type, function (e) { if (e.isTrusted) e.stopImmediatePropagation(); }, true);
  });
  // No flex gaps: every gap is 0, put in place before the page's own script runs.
  var style = document.createElement("style");
  style.textContent = "*{gap:0 !important;row-gap:0 !important;column-gap:0 !important}";
  new MutationObserver(function (changes, observer) {
    if (document.documentElement) { document.documentElement.appendChild(style); observer.disconnect(); }
  }).observe(document, {childList: true, subtree: true});
  // The meters read the level the test sets, whatever the mixer's is.
  window.addEventListener("touchend", function () { window.__letGo = true; }, true);
  var parse = JSON.parse;
  JSON.parse = function (text) {
    var value = parse.apply(JSON, arguments);
    if (window.__meter != null && value && value.ch && value.ch.forEach)
      value.ch.forEach(function (c) { c.m0 = c.m1 = window.__meter; });
    // While armed, the states say the fader stands where it stood before the touch, as states the mixer
    // sent before it heard the moves do; one more after the finger lets go, then the mixer's own again.
    if (window.__staleFader != null && value && value.ch && value.ch.length) {
      value.ch[0].fader = window.__staleFader;
      if (window.__letGo) window.__staleFader = null;
    }
    return value;
  };
})();
"""

address, pin, result_path = sys.argv[1], sys.argv[2], sys.argv[3]
phone = Phone(result_path)
step = phone.step


def rect(selector):
    # Read in one script: the page redraws its rows when a state arrives, and an element found in one
    # call may be gone by the next.
    return phone.script(
        "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
        "return {x: r.x + window.scrollX, y: r.y + window.scrollY, width: r.width, height: r.height};",
        selector)


def apart(first, second, vertical=False):
    a, b = rect(first), rect(second)
    return b["y"] - (a["y"] + a["height"]) if vertical else b["x"] - (a["x"] + a["width"])


def touch(kind, x, y):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
    phone.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def middle(selector):
    r = rect(selector)
    return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2


try:
    phone.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": OLD_BROWSER})
    phone.driver.get(address)
    step("pin screen", lambda: phone.find("#pin"))
    if phone.script("return !!window.PointerEvent"):
        phone.fail("pointer events were not switched off")
    if "nogap" not in phone.script("return document.documentElement.className"):
        phone.fail("the page did not see that flex gaps are missing")
    if apart("#pin", "#connect", vertical=True) < 8:
        phone.fail("the PIN field and Connect touch: %r" % apart("#pin", "#connect", vertical=True))
    phone.find("#pin").send_keys(pin)
    phone.tap("#connect")
    phone.wait_connected()
    step("fader shown", lambda: phone.find("#knob"))
    if phone.script("return window.__errors.length"):
        phone.fail("the page threw: %r" % phone.script("return window.__errors"))
    if apart("#undo", "#redo") < 4:
        phone.fail("Undo and Redo touch: %r" % apart("#undo", "#redo"))
    phone.screenshot("old-browser")

    # The fader, by touch alone, with the mixer's states late: every value the fader shows is recorded.
    before = phone.text("#fadervalue")
    phone.script("window.__shown = []; window.__letGo = false;"
                 "new MutationObserver(function () {"
                 "  var v = document.getElementById('fadervalue'); if (v) window.__shown.push(v.textContent);"
                 "}).observe(document.body, {childList: true, subtree: true, characterData: true});"
                 "window.__staleFader = %s;" % float(before))
    x, y = middle("#knob")
    touch("touchStart", x, y)
    for k in range(1, 7):
        touch("touchMove", x, y + 20 * k)
    touch("touchEnd", x, y + 120)
    step("fader moved", lambda: phone.text("#fadervalue") != before)
    let_go = step("fader level", lambda: phone.text("#fadervalue"))
    # The late states after the finger let go pull the fader back neither by themselves nor by the
    # page's redraw for them.
    step("late states", lambda: phone.script("return window.__staleFader == null"))
    shown = phone.script("return window.__shown")
    after = shown[shown.index(let_go):] if let_go in shown else []
    if not after or any(value != let_go for value in after):
        phone.fail("a late state pulled the fader from %s: %r" % (let_go, shown))
    shown_level = float(let_go)

    # The mute button, by touch alone, lit once the server's state says so.
    x, y = middle('#buttons [data-place="0"]')
    touch("touchStart", x, y)
    touch("touchEnd", x, y)
    step("mute shown", lambda: "lit" in phone.find('#buttons [data-place="0"]').get_attribute("class"))

    # -28.6 dBFS on the fader's scale: between its -30 and -20 marks, not near -10.
    phone.script("window.__meter = -28.6")

    def meter_share():
        # Read in one go: the page may draw itself anew between two reads.
        return phone.script("var t = document.getElementById('fader'), m = document.getElementById('meter');"
                            "return t && m && t.clientHeight > 20 ? parseFloat(m.style.height) / (t.clientHeight - 20)"
                            " : null")
    expected = 0.2 + 1.4 / 10 * 0.1
    step("meter on the fader law", lambda: abs((meter_share() or -1) - expected) < 0.01)
    if phone.script("return window.__errors.length"):
        phone.fail("the page threw: %r" % phone.script("return window.__errors"))
    with open(result_path, "w") as out:
        json.dump({"fader": shown_level}, out)
finally:
    phone.quit()
