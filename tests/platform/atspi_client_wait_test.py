#!/usr/bin/python3
"""The client's wait keeps the answer of the walk that held: a later walk that misses a control, or a
condition that acted and cannot act again, must not turn it into a failure. A look the program did not
answer in time raises; it is a look to take again, and never leaves the wait without an end."""
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_client  # noqa: E402


class Unanswered(Exception):
    """What a question the program did not answer in time raises."""


def answers(*values):
    """A condition giving these answers in turn (raising where the answer is Unanswered), then False; and
    the list of the ones it gave."""
    given = []

    def condition():
        value = values[len(given)] if len(given) < len(values) else False
        given.append(value)
        if value is Unanswered:
            raise Unanswered("no answer in time")
        return value

    return condition, given


# A wait whose look raised on the main loop once waited for ever: the alarm ends such a run as a failure.
signal.alarm(30)
failures = []
for name, values, limit_s, expected, asked in (
        ("held at once", (True,), 1.0, True, 1),
        ("held on the main loop's third look", (False, False, True), 1.0, True, 3),
        ("held, then missed by the next walk", (False, True, False), 1.0, True, 2),
        ("never held", (), 0.2, False, None),
        ("unanswered at once, then held", (Unanswered, True), 1.0, True, 2),
        ("unanswered on the main loop's look, then held", (False, Unanswered, True), 1.0, True, 3),
        ("never answered", (Unanswered,) * 1000, 0.2, False, None)):
    condition, given = answers(*values)
    result = atspi_client.wait_for(condition, limit_s)
    if result != expected or (asked is not None and len(given) != asked):
        failures.append("%s: returned %s after %d looks" % (name, result, len(given)))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
