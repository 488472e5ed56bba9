#!/usr/bin/python3
"""A phone on the control page: headless chromium in a phone viewport with touch, driven through
chromium-driver. Signs in with the PIN, moves the fader with a finger, mutes a strip and recalls a
scene through the layout's buttons, and waits for the server's state to show each change.

Arguments: page address, PIN, file for the result (one JSON object: the fader's shown level).
Exit status 0 when every step was seen, 1 with the failed step on stderr.
"""

import json
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
from selenium.webdriver.support.ui import WebDriverWait

address, pin, result_path = sys.argv[1], sys.argv[2], sys.argv[3]

options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
            "--no-proxy-server"):
    options.add_argument(arg)
options.add_experimental_option("mobileEmulation",
                                {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True},
                                 "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) Mobile"})
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
# The page redraws whenever the state changes, so an element found a moment ago may be gone: look again.
wait = WebDriverWait(driver, 30, poll_frequency=0.05,
                     ignored_exceptions=[NoSuchElementException, StaleElementReferenceException])


def step(name, condition):
    try:
        return wait.until(lambda d: condition())
    except Exception as error:
        sys.stderr.write("step failed: %s (%s)\n" % (name, error))
        driver.save_screenshot(result_path + "-" + name.replace(" ", "-") + ".png")
        driver.quit()
        sys.exit(1)


def finger():
    return ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))


def tap(selector):
    """A finger's tap on the element the selector finds at that moment."""
    def attempt():
        touch = finger()
        touch.pointer_action.move_to(driver.find_element(By.CSS_SELECTOR, selector)).pointer_down().pause(0.05)
        touch.pointer_action.pointer_up()
        touch.perform()
        return True
    step("tap " + selector, attempt)


try:
    driver.get(address)
    step("pin screen", lambda: driver.find_element(By.ID, "pin"))
    driver.find_element(By.ID, "pin").send_keys(pin)
    tap("#connect")
    step("signed in and connected", lambda: driver.find_element(By.ID, "status").text == "connected")
    step("token stored", lambda: driver.execute_script("return localStorage.getItem('tessaro_token')"))

    # The layout's first button carries markup in its name: it must show as text and run nothing.
    shown = step("layout buttons", lambda: driver.find_element(By.CSS_SELECTOR, '#buttons [data-place="0"] .l').text)
    if "<img" not in shown or driver.execute_script("return document.querySelectorAll('#buttons img').length"):
        sys.stderr.write("layout text was not escaped: %r\n" % shown)
        sys.exit(1)
    if driver.execute_script("return window.stored_script_ran === true"):
        sys.stderr.write("a stored script ran\n")
        sys.exit(1)

    # The scene first (recalling it sets every fader and switch to the scene's own), lit only once the
    # server's state says so.
    tap('#buttons [data-place="1"]')
    step("scene shown", lambda: "lit" in driver.find_element(By.CSS_SELECTOR, '#buttons [data-place="1"]')
         .get_attribute("class"))
    state_scene = driver.execute_script(
        "return fetch('/api/state', {headers: {'X-Token': localStorage.getItem('tessaro_token')}})"
        ".then(function (r) { return r.json(); }).then(function (s) { return s.scene; })")
    if state_scene != 1:
        sys.stderr.write("state scene %r\n" % state_scene)
        sys.exit(1)

    # The fader: a finger on the knob, dragged down.
    before = step("fader shown", lambda: driver.find_element(By.ID, "fadervalue").text)

    def drag():
        touch = finger()
        touch.pointer_action.move_to(driver.find_element(By.ID, "knob")).pointer_down()
        for _ in range(6):
            touch.pointer_action.move_by(0, 20).pause(0.06)
        touch.pointer_action.pointer_up()
        touch.perform()
        return True
    step("fader dragged", drag)
    step("fader moved", lambda: driver.find_element(By.ID, "fadervalue").text != before)
    shown_level = float(step("fader level", lambda: driver.find_element(By.ID, "fadervalue").text))

    # Mute, lit once the server's state says so.
    tap('#buttons [data-place="0"]')
    step("mute shown", lambda: "lit" in driver.find_element(By.CSS_SELECTOR, '#buttons [data-place="0"]')
         .get_attribute("class"))
    driver.save_screenshot(result_path + "-phone.png")

    # Edit mode: a new button in the third place, bound to Audio 1's solo, saved into the shared layout.
    tap("#edit")
    tap('#buttons [data-place="2"]')
    search = step("button sheet", lambda: driver.find_element(By.ID, "search"))
    search.send_keys("audio 1 solo")
    step("solo listed", lambda: [row for row in driver.find_elements(By.CSS_SELECTOR, "#targets div")
                                 if row.text == "Audio 1: Solo"])
    driver.execute_script(
        "Array.from(document.querySelectorAll('#targets div')).filter(function (r) {"
        " return r.textContent === 'Audio 1: Solo'; })[0].click()")
    step("name filled", lambda: driver.find_element(By.ID, "name").get_attribute("value") == "Solo")
    driver.save_screenshot(result_path + "-sheet.png")
    tap("#save")
    step("sheet closed", lambda: not driver.find_elements(By.ID, "sheet"))
    tap("#edit")
    tap('#buttons [data-place="2"]')
    step("solo shown", lambda: "lit" in driver.find_element(By.CSS_SELECTOR, '#buttons [data-place="2"]')
         .get_attribute("class"))
    with open(result_path, "w") as out:
        json.dump({"fader": shown_level}, out)
finally:
    driver.quit()
