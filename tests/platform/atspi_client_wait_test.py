#!/usr/bin/python3
"""The client's wait keeps the answer of the walk that held: a later walk that misses a control, or a
condition that acted and cannot act again, must not turn it into a failure."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_client  # noqa: E402


def answers(*values):
    """A condition giving these answers in turn, then False; and the list of the ones it gave."""
    given = []

    def condition():
        value = values[len(given)] if len(given) < len(values) else False
        given.append(value)
        return value

    return condition, given


failures = []
for name, values, limit_s, expected, asked in (
        ("held at once", (True,), 1.0, True, 1),
        ("held on the main loop's third look", (False, False, True), 1.0, True, 3),
        ("held, then missed by the next walk", (False, True, False), 1.0, True, 2),
        ("never held", (), 0.2, False, None)):
    condition, given = answers(*values)
    result = atspi_client.wait_for(condition, limit_s)
    if result != expected or (asked is not None and len(given) != asked):
        failures.append("%s: returned %s after %d looks" % (name, result, len(given)))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
