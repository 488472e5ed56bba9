#!/usr/bin/python3
"""A phone 390 px wide on the control page: the title stands on one line, the pad grid's columns keep one
width with a long pad name in it, and loading the page logs nothing in the browser's console.

Arguments: page address, PIN, file for the result (one JSON object with what was measured).
Exit status 0 when every check held, 1 with the failed step or check on stderr.
"""

import json
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from phone_browser import Phone  # noqa: E402

address, pin, result_path = sys.argv[1], sys.argv[2], sys.argv[3]
phone = Phone(result_path)
step, tap = phone.step, phone.tap
failures = []

try:
    phone.sign_in(address, pin)
    measured = {"width": phone.script("return window.innerWidth")}

    # Lines of the title's text, and whether all of it is seen.
    title = phone.script(
        "var t = document.querySelector('header .title'), r = document.createRange();"
        "r.selectNodeContents(t);"
        "var tops = {}; Array.from(r.getClientRects()).forEach(function (x) { tops[Math.round(x.top)] = 1; });"
        "return {lines: Object.keys(tops).length, text: t.textContent, cut: t.scrollWidth > t.clientWidth};")
    measured["title"] = title
    if title["text"] != "Tessaro Nomi Controller" or title["lines"] != 1 or title["cut"]:
        failures.append("title: %r" % title)
    phone.screenshot("layout-control")

    tap("#tab3")
    step("pads shown", lambda: len(phone.find_all(".pads .pad")) == 16)
    step("long name shown", lambda: [p for p in phone.find_all(".pads .pad") if "Long" in p.text])
    # The cells' widths and left edges by column, over every row.
    cells = phone.script(
        "return Array.from(document.querySelectorAll('.pads .pad')).map(function (c) {"
        " var b = c.getBoundingClientRect(); return [b.left, b.width]; });")
    measured["cells"] = cells
    widths = [w for _, w in cells]
    if max(widths) - min(widths) > 1.0:
        failures.append("pad columns of different widths: %r" % widths)
    grid = phone.script("var b = document.querySelector('.pads').getBoundingClientRect(); return b.right;")
    if max(left + width for left, width in cells) > grid + 0.5:
        failures.append("a pad stands out of the grid")
    phone.screenshot("layout-pads")

    # A fresh load, then everything the console got.
    phone.driver.get(address)
    phone.wait_connected()
    logged = [entry["message"] for entry in phone.driver.get_log("browser")]
    measured["console"] = logged
    if logged:
        failures.append("the console logged: %r" % logged)

    with open(result_path, "w") as out:
        json.dump(measured, out)
    if failures:
        phone.fail("; ".join(failures))
finally:
    phone.quit()
