"""A phone for the control page tests: headless chromium in a phone viewport with touch, driven through
chromium-driver, with waits that look again while the page redraws and fingers for taps and drags."""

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


class Phone:
    def __init__(self, result_path):
        self.result_path = result_path
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                    "--no-proxy-server"):
            options.add_argument(arg)
        options.add_experimental_option(
            "mobileEmulation", {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True},
                                "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) Mobile"})
        # The console's messages, for the tests that read what the page logged.
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        # The page redraws whenever the state changes, so an element found a moment ago may be gone: look again.
        self.wait = WebDriverWait(self.driver, 30, poll_frequency=0.05,
                                  ignored_exceptions=[NoSuchElementException, StaleElementReferenceException])

    def fail(self, text):
        sys.stderr.write(text + "\n")
        self.driver.save_screenshot(self.result_path + "-failed.png")
        self.driver.quit()
        sys.exit(1)

    def step(self, name, condition):
        """Waits until the condition gives a true value and returns it; ends the run when it never does."""
        try:
            return self.wait.until(lambda d: condition())
        except Exception as error:
            sys.stderr.write("step failed: %s (%s)\n" % (name, error))
            self.driver.save_screenshot(self.result_path + "-" + name.replace(" ", "-").replace("#", "") + ".png")
            self.driver.quit()
            sys.exit(1)

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def find_all(self, selector):
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def text(self, selector):
        return self.find(selector).text

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def finger(self):
        return ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))

    def tap(self, selector):
        """A finger's tap on the element the selector finds at that moment."""
        def attempt():
            touch = self.finger()
            touch.pointer_action.move_to(self.find(selector)).pointer_down().pause(0.05)
            touch.pointer_action.pointer_up()
            touch.perform()
            return True
        self.step("tap " + selector, attempt)

    def drag(self, source, target, steps=8, midway=None):
        """A finger pressed on the source element's middle, moved in steps onto the target element's
        middle and lifted there; midway is called while the finger still holds the item over the target.
        The touches go in through the browser's own input path, as a phone's would."""
        def attempt():
            start, end = self.find(source).rect, self.find(target).rect
            x0, y0 = start["x"] + start["width"] / 2, start["y"] + start["height"] / 2
            x1, y1 = end["x"] + end["width"] / 2, end["y"] + end["height"] / 2

            def touch(kind, x, y):
                points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
            touch("touchStart", x0, y0)
            for k in range(1, steps + 1):
                touch("touchMove", x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
            if midway:
                midway()
            # The finger rests before it lifts, as a placing finger does; lifted in full flight the
            # browser takes the drag for a fling and spends the next tap on stopping it.
            time.sleep(0.15)
            touch("touchMove", x1, y1)
            touch("touchEnd", x1, y1)
            return True
        self.step("drag " + source + " to " + target, attempt)

    def screenshot(self, name):
        self.driver.save_screenshot(self.result_path + "-" + name + ".png")

    def sign_in(self, address, pin):
        self.driver.get(address)
        self.step("pin screen", lambda: self.driver.find_element(By.ID, "pin"))
        self.driver.find_element(By.ID, "pin").send_keys(pin)
        self.tap("#connect")
        self.wait_connected()
        self.step("token stored", lambda: self.script("return localStorage.getItem('tessaro_token')"))

    def wait_connected(self):
        self.step("signed in and connected", lambda: self.text("#status") == "connected")

    def quit(self):
        self.driver.quit()
