#!/usr/bin/python3
"""A screen reader's view of the running mixer, through at-spi2's Python client.

    atspi_client.py find APP            every strip's fader, mute and solo by name and role
    atspi_client.py set APP NAME VALUE  sets a control's value and waits for its value event
    atspi_client.py press APP NAME      presses a button through its action, waits for its checked event
    atspi_client.py focus APP NAME...   moves the keyboard focus to each control, waits for its focus event
    atspi_client.py names APP NAME|ROLE...
                                        waits until a control of each name and role is in the tree; lists
                                        the ones missing with the names of the strip they belong to
    atspi_client.py choose APP BOX ROW NEW [ROW NEW]...
                                        opens the combo box BOX through its action; for each pair presses
                                        the pop-up's row ROW ("Sub-menu>row" for a row in a sub-menu) and
                                        waits for the box's name event and its new name NEW
    atspi_client.py window APP TITLE    reads a window's label, text field and list, selects a row, presses
                                        "Add" and waits for the child it adds, the label's new name and
                                        text, and the keyboard focus it moves to the text field
    atspi_client.py controls APP TITLE...
                                        walks each window and lists every control without a name, every
                                        value control without a value text and every toggle without a
                                        checkable state; prints each control with its value text and
                                        states, each text with its name, and "checked N" for the number
                                        of controls
    atspi_client.py rest APP TITLE SECONDS
                                        walks a window whole, as a screen reader's first look does, and
                                        counts the events the program sends over that many seconds of
                                        rest ("rest N events"); then presses "Change" and waits for the
                                        group "Deep group" to gain the child "Deep" and lose one; then
                                        presses "Move" and waits for the group to lose one more
    atspi_client.py states APP TITLE SECONDS
                                        reads the states of every object of a window over and over, as a
                                        screen reader does, for that many seconds; fails at the first
                                        question left without an answer
    atspi_client.py activate APP TITLE TITLE...
                                        presses "To <next title>" in each window in turn and waits until
                                        the next window alone reads as active ("active TITLE")
    atspi_client.py notices APP TITLE EVENT...
                                        walks a window whole, presses "Change" (in whichever window it
                                        is) and waits for each event, given as KIND:NAME[:DETAIL]: KIND
                                        "name" for a name event carrying NAME, "value" for a value event of
                                        NAME, a state's name ("checked", "enabled") for that state of NAME
                                        turning to DETAIL, "add" for NAME gaining the child DETAIL; prints
                                        "heard EVENT" or "missing EVENT" for each

Each wait has a generous limit; the exit code is 0 when everything asked for happened.
"""
import os
import sys
import time

import pyatspi
from gi.repository import Atspi, Gio, GLib

# A program built with a sanitizer runs several times slower; its test binary names the factor its waits
# take (tests/support/WaitScale.h), 1 for a plain build.
WAIT_SCALE = max(1.0, float(os.environ.get("TESSARO_TEST_WAIT_SCALE", "1") or "1"))

LIMIT_S = 30 * WAIT_SCALE

# A question to the program is given up after 0.8 s by default, and a name asked for then reads as empty.
# A loaded test machine keeps the program's message thread from answering that fast now and then; a
# screen reader's user would only wait a little longer, so the client does too.
Atspi.set_timeout(int(10000 * WAIT_SCALE), int(30000 * WAIT_SCALE))


def ask(condition):
    """A question the program does not answer in time raises. Raised out of the main loop's check, it
    would end the check for good and leave the loop waiting with nothing to wake it; it reads as "not
    yet" instead, and the last one is told when the wait gives up."""
    try:
        return condition()
    except Exception as error:  # noqa: BLE001 - any failed look is a look to take again
        ask.last_error = error
        return False


ask.last_error = None


def wait_for(condition, limit_s=LIMIT_S):
    """Runs the client's main loop until the condition holds or the limit passes. The condition is not
    asked again once it held: a walk of the tree now and then misses a control that is there, and a
    condition may act (press a row that then goes away)."""
    ask.last_error = None
    if ask(condition):
        return True
    loop = GLib.MainLoop()
    end = time.monotonic() + limit_s
    held = []

    def check():
        if ask(condition):
            held.append(True)
        if held or time.monotonic() > end:
            loop.quit()
            return False
        return True

    GLib.timeout_add(20, check)
    loop.run()
    if not held and ask.last_error is not None:
        print("the last look failed:", ask.last_error, file=sys.stderr)
    return bool(held)


def application(name):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                for window in app:
                    if window is not None and window.childCount > 0:
                        found.append(app)
                        return True
        return False

    if not wait_for(look):
        print("no application", name)
        sys.exit(1)
    return found[0]


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def control(app, name):
    # A walk of the tree now and then misses a control that is there: the one after it finds it, so
    # the control's appearance is waited for.
    found = []
    if not wait_for(lambda: found.extend(n for n in walk(app) if n.name == name) or found):
        print("no control", name)
        sys.exit(1)
    return found[0]


def strips(app):
    names = {}
    for node in walk(app):
        names.setdefault(node.name, node)
    numbers = sorted(int(n.split()[-1]) for n in names if n.startswith("Channel Audio "))
    return names, numbers


STRIP_CONTROLS = (("Audio %d fader", pyatspi.ROLE_SLIDER, "Value"),
                  ("Mute Audio %d", pyatspi.ROLE_TOGGLE_BUTTON, "Action"),
                  ("Solo Audio %d", pyatspi.ROLE_TOGGLE_BUTTON, "Action"))


def strip_report(names, numbers):
    """One line per strip control, and how many are missing or have no extents."""
    lines, missing = [], 0
    for n in numbers:
        for pattern, role, interface in STRIP_CONTROLS:
            name = pattern % n
            node = names.get(name)
            if node is None or node.getRole() != role or interface not in pyatspi.listInterfaces(node):
                lines.append("missing " + name)
                missing += 1
                continue
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if extents.width <= 0 or extents.height <= 0:
                lines.append("no extents " + name)
                missing += 1
                continue
            lines.append("found %s %s %s" % (name, node.getRoleName(), interface))
    return lines, missing


def find(app):
    # The main window fills with strips a moment after it appears, and a walk now and then misses a
    # control that the next one finds: the strips are read until every one is complete.
    result = []

    def complete():
        names, numbers = strips(app)
        result.append((numbers,) + strip_report(names, numbers))
        return bool(numbers) and result[-1][2] == 0

    wait_for(complete)
    numbers, lines, missing = result[-1]
    if not numbers:
        print("no audio strips")
        return 1
    for line in lines:
        print(line)
    print("strips", len(numbers))
    return 1 if missing else 0


def strip_of(app, name):
    """The names in the strip whose channel the control's name holds, to show what a missing one reads."""
    words = name.replace(",", " ").split()
    for node in walk(app):
        if node.name.startswith("Channel "):
            channel = node.name[len("Channel "):].split(",")[0]
            if channel and channel in name:
                return ["%r|%s" % (n.name, n.getRoleName()) for n in walk(node) if n is not node]
    return ["no strip for %s" % " ".join(words)]


def names_check(app, wanted):
    # The strips fill their lists a moment after the window appears: the names are waited for, each
    # with its role.
    pairs = [w.rsplit("|", 1) for w in wanted]
    missing = []

    def complete():
        seen = {(n.name, n.getRoleName()) for n in walk(app)}
        missing[:] = [(name, role) for name, role in pairs if (name, role) not in seen]
        return not missing

    wait_for(complete)
    for name, role in pairs:
        print("%s %s|%s" % ("missing" if (name, role) in missing else "found", name, role))
    for name, _ in missing[:1]:
        for line in strip_of(app, name):
            print("  strip has", line)
    return 1 if missing else 0


class Events:
    def __init__(self, *types):
        self.seen = []
        for t in types:
            pyatspi.Registry.registerEventListener(self.on_event, t)

    def on_event(self, event):
        # A name change carries the new name, which a screen reader speaks as it comes; asking the
        # program for it again may already give a later one.
        if event.type == "object:property-change:accessible-name" and isinstance(event.any_data, str):
            name = event.any_data
        else:
            name = event.source.name if event.source else ""
        self.seen.append((event.type, name, event.detail1))

    def has(self, kind, name, detail1=None):
        return any(t == kind and n == name and (detail1 is None or d == detail1) for t, n, d in self.seen)


def set_value(app, name, value):
    node = control(app, name)
    events = Events("object:property-change:accessible-value")
    node.queryValue().currentValue = float(value)
    if not wait_for(lambda: events.has("object:property-change:accessible-value", name)):
        print("no value event")
        return 1
    print("value %.2f" % node.queryValue().currentValue)
    return 0


def press(app, name):
    node = control(app, name)
    events = Events("object:state-changed:checked")
    was_checked = node.getState().contains(pyatspi.STATE_CHECKED)
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "click" not in names or not action.doAction(names.index("click")):
        print("no click action", names)
        return 1
    if not wait_for(lambda: events.has("object:state-changed:checked", name, 0 if was_checked else 1)):
        print("no checked event")
        return 1
    print("checked", int(node.getState().contains(pyatspi.STATE_CHECKED)))
    return 0


def press_row(app, step):
    """Presses the shown pop-up row of that name; a row of a menu that closes meanwhile is looked up anew."""
    pressed = []

    def press():
        for node in walk(app):
            if node.name == step and node.getRole() == pyatspi.ROLE_MENU_ITEM:
                action = node.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                if "click" in names and action.doAction(names.index("click")):
                    pressed.append(step)
                    return True
        return False

    return wait_for(press)


def window_of(node):
    while node is not None and node.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW,
                                                      pyatspi.ROLE_DIALOG):
        node = node.parent
    return node


def choose(app, box_name, choices):
    box = control(app, box_name)
    # The tree is there before the window manager has framed and focused the window, and a pop-up opened
    # from a window that is not yet the active one closes again: a screen reader's user only reaches the
    # box once the window is theirs.
    window = window_of(box)
    if window is None or not wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE)):
        print("the window of", box_name, "never became active")
        return 1
    events = Events("object:property-change:accessible-name")
    action = box.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "click" not in names or not action.doAction(names.index("click")):
        print("no click action", names)
        return 1
    # The pop-up stays open after a choice. A row may lie in a sub-menu: each step of its path is
    # pressed in turn.
    for row_path, new_name in zip(choices[::2], choices[1::2]):
        for step in row_path.split(">"):
            if not press_row(app, step):
                print("no row", step, "; rows",
                      [n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_MENU_ITEM])
                return 1
        if not wait_for(lambda: events.has("object:property-change:accessible-name", new_name)):
            print("no name event", [n for t, n, _ in events.seen], "; now", box.name)
            return 1
        print("renamed", box.name)
        if box.name != new_name:
            return 1
    return 0


def focus(app, names):
    events = Events("object:state-changed:focused")
    for name in names:
        node = control(app, name)
        node.queryComponent().grabFocus()
        if not wait_for(lambda: events.has("object:state-changed:focused", name, 1)):
            print("no focus event for", name)
            return 1
        if not node.getState().contains(pyatspi.STATE_FOCUSED):
            print("not focused", name)
            return 1
        print("focus", name)
    return 0


def window_check(app, title):
    window = []
    if not wait_for(lambda: window.extend(w for w in app if w is not None and w.name == title) or window):
        print("no window", title)
        return 1
    nodes = list(walk(window[0]))
    by_name = {n.name: n for n in nodes}
    for node in nodes:
        if node.getRole() == pyatspi.ROLE_LABEL:
            print("label", node.queryText().getText(0, -1))
    notes = by_name["Notes"]
    print("editor", notes.queryText().getText(0, -1), int(notes.getState().contains(pyatspi.STATE_EDITABLE)))

    takes = by_name["Takes"]
    selection = takes.querySelection()
    print("list", takes.getRoleName(), takes.childCount)
    chosen = selection.selectChild(1)
    if not wait_for(lambda: selection.isChildSelected(1)):
        print("no selection", chosen, [(c.name, c.getRoleName()) for c in takes])
        return 1
    print("selected", [i for i in range(takes.childCount) if selection.isChildSelected(i)],
          selection.nSelectedChildren, selection.getSelectedChild(0).name)

    events = Events("object:children-changed:add", "object:property-change:accessible-name",
                    "object:state-changed:focused")
    added = []

    def on_added(event):
        if event.any_data is not None:
            added.append((event.source.name, event.any_data.name))

    inserted = []

    def on_inserted(event):
        inserted.append(event.any_data)

    pyatspi.Registry.registerEventListener(on_added, "object:children-changed:add")
    pyatspi.Registry.registerEventListener(on_inserted, "object:text-changed:insert")
    action = by_name["Add"].queryAction()
    action.doAction(0)
    # Another name may change on the way (the window's, say); the one looked for is the label's to "Busy".
    def renamed_busy():
        return any(t.endswith("accessible-name") and n == "Busy" for t, n, _ in events.seen)

    if not wait_for(lambda: any(child == "Added" for _, child in added) and inserted and renamed_busy()
                    and events.has("object:state-changed:focused", "Notes", 1)):
        print("no change events", events.seen, added, inserted)
        return 1
    print("added", "Added", "to", [parent for parent, child in added if child == "Added"][0])
    print("renamed", "Busy")
    print("inserted", inserted[0])
    print("focus Notes")
    return 0


INTERFACES = ("Accessible", "Application", "Component", "Action", "Value", "Text", "Selection")
PROPERTIES_IF = "org.freedesktop.DBus.Properties"


def accessibility_bus():
    """The accessibility bus itself, for the calls the client library does not make."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags, None, None)


def properties_call(bus, node, method, arguments, signature):
    try:
        reply = bus.call_sync(node.app.bus_name, node.path, PROPERTIES_IF, method,
                              GLib.Variant(signature, arguments), None, Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0], None
    except GLib.Error as error:
        return None, error.message


def all_properties(bus, node, label, implemented):
    """GetAll of every interface on one object; the problems found, each as a line."""
    problems = []
    for short in INTERFACES:
        interface = "org.a11y.atspi." + short
        values, error = properties_call(bus, node, "GetAll", (interface,), "(s)")
        if error is not None and ("NoReply" in error or "Disconnected" in error):
            # The program is gone or hangs: nothing more to ask.
            return problems + ["%s %s: no answer (%s)" % (label, short, error)]
        if short not in implemented:
            if values:
                problems.append("%s %s: properties of an interface it lacks %s" % (label, short, values))
            continue
        if values is None:
            problems.append("%s %s: %s" % (label, short, error))
            continue
        for name, value in values.items():
            alone, error = properties_call(bus, node, "Get", (interface, name), "(ss)")
            if alone != value:
                problems.append("%s %s.%s: all at once %r, alone %r %s" % (label, short, name, value, alone,
                                                                         error or ""))
        print("getall", label, short, " ".join("%s=%s" % (k, values[k]) for k in sorted(values)))
    return problems


def properties_check(app, title):
    window = []
    if not wait_for(lambda: window.extend(w for w in app if w is not None and w.name == title) or window):
        print("no window", title)
        return 1
    bus = accessibility_bus()
    problems = all_properties(bus, app, "root", ("Accessible", "Application"))
    for node in walk(window[0]):
        problems += all_properties(bus, node, "%s(%s)" % (node.name, node.getRoleName()),
                                   pyatspi.listInterfaces(node))
    for line in problems:
        print("problem", line)
    return 1 if problems else 0


CONTROL_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                 pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
                 pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TABLE_ROW,
                 pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_PAGE_TAB}
TOGGLE_ROLES = {pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON}


def control_problems(node, where):
    role = node.getRole()
    if role not in CONTROL_ROLES:
        return []
    label = "%s: %s(%s)" % (where, node.name, node.getRoleName())
    problems = []
    name = node.name.strip()
    if not name or (role == pyatspi.ROLE_TABLE_ROW and name.startswith("Row ")):
        problems.append(label + " has no name")
    if "Value" in pyatspi.listInterfaces(node):
        if not node.getAttributes() or not any(a.startswith("valuetext:") and len(a) > 10
                                               for a in node.getAttributes()):
            problems.append(label + " has no value text")
    if role in TOGGLE_ROLES and not node.getState().contains(pyatspi.STATE_CHECKABLE):
        problems.append(label + " has no on or off state")
    return problems


def controls_check(app, titles):
    problems, count = [], 0
    for title in titles:
        window = []
        if not wait_for(lambda: window.extend(w for w in app if w is not None and w.name == title) or window):
            problems.append("no window " + title)
            continue
        for node in walk(window[0]):
            if node.getRole() in CONTROL_ROLES:
                count += 1
                texts = [a[len("valuetext:"):] for a in node.getAttributes() if a.startswith("valuetext:")]
                state = node.getState()
                tab = node.getRole() == pyatspi.ROLE_PAGE_TAB
                print("control %s(%s)%s%s%s%s" % (node.name, node.getRoleName(),
                                                  " value " + texts[0] if texts else "",
                                                  " checkable" if state.contains(pyatspi.STATE_CHECKABLE) else "",
                                                  " selected" if tab and state.contains(pyatspi.STATE_SELECTED)
                                                  else "",
                                                  "" if state.contains(pyatspi.STATE_ENABLED) else " disabled"))
            if node.getRole() == pyatspi.ROLE_LABEL and "Text" in pyatspi.listInterfaces(node):
                print("text %s: %s" % (node.name, node.queryText().getText(0, -1)))
            problems += control_problems(node, title)
    for line in problems:
        print("problem", line)
    print("checked", count)
    return 1 if problems else 0


def states_loop(app, title, seconds):
    window = []
    if not wait_for(lambda: window.extend(w for w in app if w is not None and w.name == title) or window):
        print("no window", title, "among", [w.name for w in app if w is not None])
        return 1
    bus = accessibility_bus()
    nodes = [(node.app.bus_name, node.path) for node in walk(window[0])]
    end = time.monotonic() + seconds
    reads = 0
    while time.monotonic() < end:
        for name, path in nodes:
            try:
                bus.call_sync(name, path, "org.a11y.atspi.Accessible", "GetState", None,
                              GLib.VariantType.new("(au)"), Gio.DBusCallFlags.NONE, 5000, None)
            except GLib.Error as error:
                if "NoReply" in error.message or "Timeout" in error.message or "Disconnected" in error.message:
                    print("no answer after", reads, "reads:", error.message)
                    return 1
            reads += 1
    print("read", reads, "states of", len(nodes), "objects")
    return 0


def rest_check(app, title, seconds):
    window = []
    if not wait_for(lambda: window.extend(w for w in app if w is not None and w.name == title) or window):
        print("no window", title)
        return 1
    by_name = {n.name: n for n in walk(window[0])}
    heard = []

    def on_event(event):
        heard.append((event.type, event.source.name if event.source else ""))

    for kind in ("object:", "window:", "focus:"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    # The registration reaches the program through the registry; a moment for it to land, then the span.
    wait_for(lambda: False, 0.5)
    del heard[:]
    wait_for(lambda: False, seconds)
    print("rest", len(heard), "events", heard[:10])

    added, removed = [], []

    def on_children(event):
        if event.source is None or event.source.name != "Deep group":
            return
        if event.type.endswith(":add"):
            added.append(event.any_data.name if event.any_data is not None else "")
        else:
            removed.append(event.detail1)

    pyatspi.Registry.registerEventListener(on_children, "object:children-changed")
    by_name["Change"].queryAction().doAction(0)
    if not wait_for(lambda: "Deep" in added and removed):
        print("no children events", added, removed, heard[-10:])
        return 1
    print("added Deep to Deep group")
    print("removed", len(removed), "from Deep group")
    by_name["Move"].queryAction().doAction(0)
    if not wait_for(lambda: len(removed) >= 2):
        print("no event for the control moved out", removed)
        return 1
    print("moved out", len(removed))
    return 0


def notices_check(app, title, wanted):
    window = []
    if not wait_for(lambda: window.extend(w for w in app if w is not None and w.name == title) or window):
        print("no window", title)
        return 1
    # A screen reader's first look: every object of the window is known to it from now on.
    names = [n.name for n in walk(window[0])]
    change = control(app, "Change")
    heard = []

    def on_event(event):
        kind = event.type.split(":")
        source = event.source.name if event.source else ""
        if event.type == "object:property-change:accessible-name" and isinstance(event.any_data, str):
            heard.append("name:" + event.any_data)
        elif event.type == "object:property-change:accessible-value":
            heard.append("value:" + source)
        elif kind[1] == "state-changed":
            heard.append("%s:%s:%d" % (kind[2], source, event.detail1))
        elif kind[1] == "children-changed" and kind[2] == "add" and event.any_data is not None:
            heard.append("add:%s:%s" % (source, event.any_data.name))

    for kind in ("object:property-change", "object:state-changed", "object:children-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    if not change.queryAction().doAction(0):
        print("Change could not be pressed")
        return 1
    wait_for(lambda: all(w in heard for w in wanted))
    for w in wanted:
        print("heard" if w in heard else "missing", w)
    if not all(w in heard for w in wanted):
        print("walked", len(names), "objects; heard", heard)
        return 1
    return 0


def activate_check(app, titles):
    """Each window in turn hands the keyboard to the next by a button of its own, "To <next title>"; the
    window handed to is read as the active one, and every other as not."""
    windows = {}

    def look():
        windows.update((w.name, w) for w in app if w is not None and w.name in titles)
        return len(windows) == len(titles)

    if not wait_for(look):
        print("no windows", titles, sorted(windows))
        return 1

    def active(title):
        return windows[title].getState().contains(pyatspi.STATE_ACTIVE)

    for here, there in zip(titles, titles[1:] + titles[:1]):
        button = [n for n in walk(windows[here]) if n.name == "To " + there]
        if not button or not button[0].queryAction().doAction(0):
            print("no button to", there, "in", here)
            return 1
        if not wait_for(lambda: active(there) and not any(active(t) for t in titles if t != there)):
            print("after", here, "handed over:", [(t, active(t)) for t in titles])
            return 1
        print("active", there)
    return 0


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    mode, app = argv[1], application(argv[2])
    if mode == "find":
        return find(app)
    if mode == "set" and len(argv) == 5:
        return set_value(app, argv[3], argv[4])
    if mode == "press" and len(argv) == 4:
        return press(app, argv[3])
    if mode == "names" and len(argv) >= 4:
        return names_check(app, argv[3:])
    if mode == "choose" and len(argv) >= 6 and len(argv) % 2 == 0:
        return choose(app, argv[3], argv[4:])
    if mode == "focus" and len(argv) >= 4:
        return focus(app, argv[3:])
    if mode == "window" and len(argv) == 4:
        return window_check(app, argv[3])
    if mode == "properties" and len(argv) == 4:
        return properties_check(app, argv[3])
    if mode == "controls" and len(argv) >= 4:
        return controls_check(app, argv[3:])
    if mode == "rest" and len(argv) == 5:
        return rest_check(app, argv[3], float(argv[4]))
    if mode == "activate" and len(argv) >= 5:
        return activate_check(app, argv[3:])
    if mode == "notices" and len(argv) >= 5:
        return notices_check(app, argv[3], argv[4:])
    if mode == "states" and len(argv) == 5:
        return states_loop(app, argv[3], float(argv[4]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
