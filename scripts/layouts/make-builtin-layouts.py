#!/usr/bin/env python3
"""Writes the seven built-in panel layouts (resources/catalogue/*.tessaroui) with their skins and pictures.

The layouts are data; this script is where they are drawn. Run it from the checkout's top folder after a
change and commit the files it writes.
"""
import base64
import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "catalogue")
PRODUCT = "Tessaro-Nomi"


# ---------------------------------------------------------------------------------------------- helpers
def skew_value(lo, hi, centre, p):
    """The parameter value at proportion p of a knob's travel (the knobs' skew around a centre value)."""
    if lo < centre < hi:
        skew = math.log(0.5) / math.log((centre - lo) / (hi - lo))
        return lo + (hi - lo) * math.exp(math.log(p) / skew) if p > 0 else lo
    return lo + (hi - lo) * p


def proportion(lo, hi, centre, v):
    if lo < centre < hi:
        skew = math.log(0.5) / math.log((centre - lo) / (hi - lo))
        x = (v - lo) / (hi - lo)
        return x ** skew if x > 0 else 0.0
    return (v - lo) / (hi - lo)


def nice(v):
    if abs(v) >= 1000:
        t = "%.1fk" % (v / 1000.0)
        return t.replace(".0k", "k")
    if abs(v) >= 100:
        return "%d" % round(v)
    if abs(v) >= 10:
        return "%d" % round(v)
    t = "%.1f" % v
    return t[:-2] if t.endswith(".0") else t


def text(t, x, y, w, h, size=11, colour="ffeceef2", align="centre", bold=False, kerning=0, **extra):
    item = {"type": "text", "text": t, "x": x, "y": y, "w": w, "h": h, "size": size, "colour": colour,
            "align": align}
    if bold:
        item["bold"] = True
    if kerning:
        item["kerning"] = kerning
    item.update(extra)
    return item


def knob(param, cx, cy, size, label, ring=0, marks=None, skin=None, fs=11, **extra):
    part = {"type": "knob", "param": param, "kind": "smooth", "cx": cx, "cy": cy, "size": size, "ringR": ring,
            "label": label, "fs": fs}
    if marks is not None:
        part["marks"] = marks
    if skin:
        part["skin"] = skin
    part.update(extra)
    return part


def chip(param, x, y, w, h, caption, title, value=-1, skin=None, kind="chip", description=None):
    part = {"type": "button", "param": param, "kind": kind, "x": x, "y": y, "w": w, "h": h, "text": caption,
            "title": title, "value": value}
    part["description"] = description or ("{Switches }" + title + "{. Press to switch.}" if value < 0
                                          else title + "{. Press to choose.}")
    if skin:
        part["skin"] = skin
    return part


def scale_texts(cx, cy, radius, values, lo, hi, centre=0.0, size=9, colour="ffe9edf6", labels=None):
    """Decor texts of a knob's scale: each value at its angle of the knob's travel."""
    out = []
    for i, v in enumerate(values):
        a = math.radians(proportion(lo, hi, centre, v) * 300.0 - 150.0)
        x, y = cx + radius * math.sin(a), cy - radius * math.cos(a)
        t = labels[i] if labels else nice(v)
        out.append(text(t, int(round(x - 16)), int(round(y - 6)), 32, 12, size=size, colour=colour))
    return out


def round2(v):
    """v rounded to two significant figures, so scale numbers read as round values."""
    if v == 0:
        return 0
    digits = 1 - int(math.floor(math.log10(abs(v))))
    return round(v, digits)


def equal_marks(lo, hi, centre, count=11, fmt=nice):
    """Marks at about equal steps of knob travel, each at a round value and placed where that value lies."""
    marks = []
    for i in range(count):
        v = lo if i == 0 else hi if i == count - 1 else round2(skew_value(lo, hi, centre, i / (count - 1)))
        marks.append([v, fmt(v)])
    return marks


def choice_marks(names):
    return [[i, n] for i, n in enumerate(names)]


# ---------------------------------------------------------------------------------------------- pictures
def png(width, height, pixel):
    """A PNG of RGBA pixels from pixel(x, y) -> (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def cap_picture(rgb, lit, size=56):
    """A round push cap seen from above: a shaded dome in its colour, brighter and glowing when lit."""
    c = size / 2.0
    r = size / 2.0 - 3.0

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(dx, dy)
        if d > r + 1.0:
            # a soft drop shadow below the cap
            sd = math.hypot(dx, dy - 2.0)
            a = max(0.0, 1.0 - (sd - r) / 3.0) * 110
            return (0, 0, 0, a)
        edge = max(0.0, min(1.0, r + 1.0 - d))
        light = 1.0 - math.hypot(dx + r * 0.35, dy + r * 0.45) / (2.0 * r)
        k = (0.55 + 0.75 * light) * (1.25 if lit else 0.6)
        rim = 0.55 if d > r - 2.0 else 1.0
        col = [min(255, v * k * rim + (60 if lit and d < r * 0.5 else 0) * (1 - d / r)) for v in rgb]
        return (col[0], col[1], col[2], 255 * edge)

    return base64.b64encode(png(size, size, pixel)).decode("ascii")


# ---------------------------------------------------------------------------------------------- skins
def smooth_knob_skin(body_top="ff4a4b4f", body_bottom="ff060607", pointer="fff4f4f4"):
    """The smooth knob as layers: shadow, radial body, rim, 48 brushed wedges, pointer."""
    r = 46.0
    layers = [
        {"name": "shadow", "shape": "ellipse", "x": 5, "y": 8, "w": 92, "h": 92, "fill1": "8c000000"},
        {"name": "body", "shape": "ellipse", "x": 4, "y": 4, "w": 92, "h": 92, "fillType": "radial",
         "fill1": body_top, "fill2": body_bottom, "fillCx": 35, "fillCy": 27.5, "fillR": 1.806},
        {"name": "rim", "shape": "ellipse", "x": 5, "y": 5, "w": 90, "h": 90, "fillType": "none",
         "strokeWidth": 1, "strokeColour": "1fffffff"},
    ]
    cap = 0.6 * r
    for i in range(48):
        a0, a1 = math.radians(7.5 * i), math.radians(7.5 * i + 7.6)
        s = int(150 + 85 * abs(math.sin(math.radians(7.5 * i) + 0.6)))
        x0, y0 = 50 + cap * math.sin(a0), 50 - cap * math.cos(a0)
        x1, y1 = 50 + cap * math.sin(a1), 50 - cap * math.cos(a1)
        layers.append({"name": "wedge%d" % i, "shape": "path",
                       "path": "M50 50 L%.3f %.3f A%.2f %.2f 0 0 1 %.3f %.3f Z" % (x0, y0, cap, cap, x1, y1),
                       "fill1": "ff%02x%02x%02x" % (s - 30, s - 28, s - 24)})
    layers.append({"name": "capRim", "shape": "ellipse", "x": 50 - cap, "y": 50 - cap, "w": 2 * cap, "h": 2 * cap,
                   "fillType": "none", "strokeWidth": 1.2, "strokeColour": "8c000000"})
    layers.append({"name": "pointer", "shape": "line", "rotate": True, "x1": 50, "y1": 50 - 0.27 * r, "x2": 50,
                   "y2": 50 - (r - 1), "fillType": "solid", "fill1": pointer, "strokeWidth": round(0.09 * r, 2)})
    return {"type": "knob", "layers": layers}


def plain_knob_skin(body, rim, pointer):
    return {"type": "knob", "layers": [
        {"shape": "ellipse", "x": 6, "y": 9, "w": 90, "h": 90, "fill1": "80000000"},
        {"shape": "ellipse", "x": 4, "y": 4, "w": 92, "h": 92, "fillType": "radial", "fill1": body,
         "fill2": "ff050506", "fillCx": 35, "fillCy": 30, "fillR": 1.5, "strokeWidth": 1.5, "strokeColour": rim},
        {"shape": "rect", "rotate": True, "x": 47.5, "y": 8, "w": 5, "h": 34, "fill1": pointer},
    ]}


def chip_skin(lamp, ring=False):
    """A chip with a lamp: dark body, the lamp lit when on, the caption as a label."""
    lens = {"shape": "ellipse", "x": 8, "y": 35, "w": 30, "h": 30, "anchorRight": False}
    layers = [
        {"shape": "roundRect", "x": 2, "y": 2, "w": 96, "h": 96, "stretchX": True, "stretchY": True,
         "radius": 14 if ring else 10, "fillType": "linear", "fill1": "ff3a3b41", "fill2": "ff1c1d21",
         "strokeWidth": 2, "strokeColour": "ff0b0b0d", "shadowColour": "99000000", "shadowBlur": 4,
         "shadowDy": 2},
        {"shape": "roundRect", "when": "pressed", "x": 2, "y": 2, "w": 96, "h": 96, "stretchX": True,
         "stretchY": True, "radius": 10, "fill1": "40000000"},
        dict(lens, fill1="ff2a0d0b", when="off", innerColour="aa000000", innerBlur=3),
        dict(lens, fill1=lamp, when="on", shadowColour=lamp, shadowBlur=8, shadowDy=0),
        {"shape": "label", "x": 40, "y": 10, "w": 56, "h": 80, "stretchX": True, "textSize": 44, "bold": True,
         "textColour": "ffe8e9ec", "when": "off"},
        {"shape": "label", "x": 40, "y": 10, "w": 56, "h": 80, "stretchX": True, "textSize": 44, "bold": True,
         "textColour": "ffffffff", "when": "on"},
        {"shape": "roundRect", "when": "hover", "x": 2, "y": 2, "w": 96, "h": 96, "stretchX": True,
         "stretchY": True, "radius": 10, "fillType": "none", "strokeWidth": 2, "strokeColour": "55ffffff"},
    ]
    return {"type": "button", "layers": layers}


def cap_button_skin(rgb):
    return {"type": "button", "layers": [
        {"name": "off", "shape": "image", "when": "off", "png": cap_picture(rgb, False)},
        {"name": "on", "shape": "image", "when": "on", "png": cap_picture(rgb, True)},
    ]}


def rack_ear_skin(mirror=False, top="ff2b2c30", bottom="ff111214"):
    edge = "ff3c3d42"
    return {"type": "plate", "layers": [
        {"shape": "rect", "x": 0, "y": 0, "w": 100, "h": 100, "stretchY": True, "fillType": "linear",
         "fillAngle": 180 if mirror else 0, "fill1": top, "fill2": bottom},
        {"shape": "rect", "x": 0 if mirror else 94, "y": 0, "w": 6, "h": 100, "stretchY": True, "fill1": edge},
        {"shape": "roundRect", "x": 14, "y": 60, "w": 72, "h": 36, "radius": 18, "fill1": "ff050506",
         "innerColour": "cc000000", "innerBlur": 4},
        {"shape": "roundRect", "x": 14, "y": 0, "w": 72, "h": 36, "radius": 18, "anchorBottom": True,
         "fill1": "ff050506", "innerColour": "cc000000", "innerBlur": 4},
        {"shape": "roundRect", "x": 14, "y": -60, "w": 72, "h": 36, "radius": 18, "anchorBottom": True,
         "fill1": "ff050506", "innerColour": "cc000000", "innerBlur": 4},
    ]}


def wave_skin(path):
    return {"type": "plate", "layers": [
        {"shape": "path", "path": path, "fillType": "none", "strokeWidth": 7, "strokeColour": "ffc9c3cc"},
    ]}


WAVES = {
    "waveSine": "M5 50 C20 5 35 5 50 50 C65 95 80 95 95 50",
    "waveTriangle": "M5 50 L27 12 L73 88 L95 50",
    "waveSquare": "M5 80 L5 20 L50 20 L50 80 L95 80 L95 20",
    "waveSawUp": "M5 85 L50 15 L50 85 L95 15 L95 85",
    "waveSawDown": "M5 15 L50 85 L50 15 L95 85 L95 15",
    "waveRandom": "M5 60 L20 60 L20 25 L38 25 L38 75 L55 75 L55 40 L72 40 L72 85 L95 85",
}


# ---------------------------------------------------------------------------------------------- layouts
def document(effect, type_id, window, parts, decor, skins=None):
    doc = {"format": "tessaroui", "version": 1, "effect": effect, "typeId": type_id, "window": window,
           "parts": parts, "decor": decor}
    if skins is not None:
        doc["skins"] = skins
    return doc


def window(w, h, top, bottom, ink, black_bezel):
    return {"w": w, "h": h, "top": top, "bottom": bottom, "ink": ink, "dark": True, "premium": True,
            "slots": False, "blackBezel": black_bezel}


def plate_reverb():
    thin = "\u2009"
    parts = []
    labels = ["DECAY s", "DAMPING %", "PRE-DELAY ms", "LOW CUT Hz", "WIDTH %", "MIX %"]
    params = ["Decay", "Damping", "Pre-Delay", "Low Cut", "Width", "Mix"]
    percent = [[v, str(v)] for v in range(0, 101, 10)]
    decay_values = [0.4, 0.44, 0.566, 0.783, 1.094, 1.5, 2.003, 2.603, 3.302, 4.101, 5.0]
    decay_texts = ["0.4", "0.44", "0.57", "0.78", "1.1", "1.5", "2", "2.6", "3.3", "4.1", "5"]
    cut_values = [20, 22.149, 30.2, 45.375, 68.445, 100.002, 140.528, 190.445, 250.115, 319.865, 400]
    cut_texts = ["20", "22", "30", "45", "68", "100", "140", "190", "250", "320", "400"]
    marks = {
        "Decay": [[v, t] for v, t in zip(decay_values, decay_texts)],
        "Low Cut": [[v, thin + t + thin] for v, t in zip(cut_values, cut_texts)],
    }
    for i, (param, label) in enumerate(zip(params, labels)):
        parts.append({"type": "knob", "param": param, "kind": "smooth", "cx": 90 + 164 * i, "cy": 180, "size": 78,
                      "ringR": 54, "labelY": 256, "fs": 11, "label": label,
                      "marks": marks.get(param, [[v, " " + t + " "] if v == 100 else [v, t] for v, t in percent])})
    decor = [
        {"type": "roundRect", "x": 40, "y": 22, "w": 920, "h": 62, "radius": 3, "fillTop": "ff9aa0a8",
         "fillBottom": "ff5b6068"},
        {"type": "line", "x1": 42, "y1": 23, "x2": 958, "y2": 23, "thickness": 1.2, "colour": "ffffffff",
         "alpha": 0.25},
        {"type": "roundRect", "x": 40, "y": 22, "w": 920, "h": 62, "radius": 3, "stroke": "ff000000",
         "strokeAlpha": 0.5, "strokeWidth": 1},
    ]
    for x, y in [(48, 30), (48, 68), (944, 30), (944, 68)]:
        decor.append({"type": "ellipse", "x": x, "y": y, "w": 8, "h": 8, "colour": "ff2a2c30"})
    decor += [
        text("{PLATE REVERB}", 382, 30, 236, 32, size=28, colour="ff1a1c20", kerning=0.2),
        text("{STEEL PLATE  /  TWO PICK-UPS}", 407, 68, 186, 14, size=10, colour="ff1a1c20", bold=True,
             kerning=0.15),
        text(PRODUCT, 455, 90, 90, 20, size=15, colour="ffeceef2", bold=True, kerning=0.1),
    ]
    return document("Plate Reverb", 73, window(1000, 310, "ff3a3d42", "ff25272b", "ffeceef2", False), parts,
                    decor)


def passive_eq():
    ink = "ffece6d2"
    row = [("Low Boost", "{BOOST}", None), ("Low Freq", "{CPS}", ["20", "30", "60", "100"]),
           ("Low Atten", "{ATTEN}", None), ("High Freq", "{KCS}", ["3", "4", "5", "8", "10", "12", "16"]),
           ("High Boost", "{BOOST}", None), ("Bandwidth", "{BANDWIDTH}", None)]
    xs = [110, 260, 410, 590, 740, 890]
    tenth = [[v, str(v)] for v in range(0, 11)]
    parts = []
    for (param, label, choices), x in zip(row, xs):
        marks = choice_marks(choices) if choices else tenth
        if param == "Bandwidth":
            marks = [[0, "{SHARP}"[1:-1]], [2, "2"], [4, "4"], [6, "6"], [8, "8"], [10, "BROAD"]]
        parts.append(knob(param, x, 200, 78, label, ring=54, marks=marks, fs=10))
    parts.append(knob("Atten Freq", 150, 392, 58, "{ATTEN SEL} kHz", ring=42, marks=choice_marks(["5", "10", "20"]),
                      fs=10, labelY=446))
    parts.append(knob("High Atten", 330, 392, 58, "{ATTEN}", ring=42, marks=[[v, str(v)] for v in range(0, 11, 2)],
                      fs=10, labelY=446))
    parts.append(knob("Output", 560, 392, 66, "{OUTPUT} dB", ring=48, fs=10, labelY=450,
                      marks=[[-12, "-12"], [-6, "-6"], [0, "0"], [6, "+6"], [12, "+12"]]))
    parts.append(chip("EQ In", 770, 352, 80, 72, "", "{EQ In}", kind="toggle",
                      description="{Switches the equaliser in or out. Press to switch.}"))
    decor = [
        {"type": "rect", "x": 55, "y": 103, "w": 115, "h": 2, "colour": ink, "alpha": 0.5},
        {"type": "rect", "x": 350, "y": 103, "w": 115, "h": 2, "colour": ink, "alpha": 0.5},
        {"type": "rect", "x": 535, "y": 103, "w": 115, "h": 2, "colour": ink, "alpha": 0.5},
        {"type": "rect", "x": 830, "y": 103, "w": 115, "h": 2, "colour": ink, "alpha": 0.5},
        text("{LOW FREQUENCY}", 175, 96, 170, 16, size=12, colour=ink, bold=True, kerning=0.12),
        text("{HIGH FREQUENCY}", 655, 96, 170, 16, size=12, colour=ink, bold=True, kerning=0.12),
        text("{PASSIVE EQ}", 40, 22, 400, 34, size=30, colour=ink, align="left", bold=True, kerning=0.15),
        text("{PROGRAM EQUALIZER}", 42, 56, 400, 16, size=11, colour=ink, align="left", kerning=0.3, alpha=0.7),
        text("{EQ IN}", 750, 430, 120, 16, size=12, colour=ink, bold=True, kerning=0.12),
        text(PRODUCT, 840, 30, 120, 20, size=15, colour=ink, align="right", bold=True, kerning=0.1),
    ]
    return document("Passive EQ", 57, window(1000, 490, "ff3b4a43", "ff2a362f", ink, False), parts, decor)


def console_eq():
    white = "ffffffff"
    rows = [
        ("Input Gain", "{INPUT} dB", [[v, "%+d" % v if v else "0"] for v in range(-20, 21, 5)]),
        ("High Pass", "{HIGH PASS} Hz", choice_marks(["OFF", "50", "80", "160", "300"])),
        ("Low", "{LOW} dB", [[v, "%+d" % v if v else "0"] for v in range(-16, 17, 4)]),
        ("Low Freq", "{LOW FREQ} Hz", choice_marks(["35", "60", "110", "220"])),
        ("Mid", "{MID} dB", [[v, "%+d" % v if v else "0"] for v in range(-18, 19, 6)]),
        ("Mid Freq", "{MID FREQ} kHz", choice_marks([".36", ".7", "1.6", "3.2", "4.8", "7.2"])),
        ("High", "{HIGH} dB", [[v, "%+d" % v if v else "0"] for v in range(-16, 17, 4)]),
        ("Drive", "", []),
        ("Output", "{OUTPUT} dB", [[v, "%+d" % v if v else "0"] for v in range(-12, 13, 4)]),
    ]
    places = [(150, 150), (290, 150), (430, 150), (570, 150), (710, 150), (220, 310), (360, 310), (500, 310),
              (640, 310)]
    parts = []
    for i, ((param, label, marks), (x, y)) in enumerate(zip(rows, places)):
        parts.append(knob(param, x, y, 78, label, ring=0 if param == "Drive" else 54, marks=marks,
                          skin="knobTessarosmooth%d" % (19 + i), fs=10))
    parts.append(chip("EQ In", 760, 282, 56, 56, "", "{EQ In}", skin="button3Dredcap",
                      description="{Switches the equaliser in or out. Press to switch.}"))
    decor = [
        {"type": "skinPlate", "skin": "plateRackearblack", "x": 0, "y": 0, "w": 38, "h": 412},
        {"type": "skinPlate", "skin": "plateRackearblackMirror", "x": 862, "y": 0, "w": 38, "h": 412},
        text("{CONSOLE EQ}", 60, 30, 400, 36, size=30, colour=white, align="left", bold=True, kerning=0.18),
        text("{EQ IN}", 728, 344, 120, 16, size=12, colour=white, bold=True, kerning=0.1),
    ]
    decor += scale_texts(500, 310, 54, list(range(0, 101, 10)), 0, 100, size=10, colour=white)
    decor.append(text("{DRIVE} %", 440, 362, 120, 16, size=13, colour=white, bold=True, kerning=0.08))
    decor.append(text(PRODUCT, 700, 30, 140, 20, size=15, colour=white, align="right", bold=True, kerning=0.1))

    skins = {}
    for i in range(1, 28):
        skins["knobTessarosmooth%d" % i] = smooth_knob_skin()
    tints = ["ff6b4a2a", "ff2a4a6b", "ff3b6b2a", "ff6b2a4a", "ff5a5a5a", "ff6b602a", "ff2a6b66",
             "ff4a2a6b", "ff7a3020", "ff204a7a", "ff446644", "ff806040", "ff505070", "ff703050"]
    for kind, rim in (("bakelite", "ff1a1a1c"), ("silver", "ffd9dade"), ("black", "ff000000")):
        for i, tint in enumerate(tints):
            skins["knobTessaro%s%d" % (kind, i + 1)] = plain_knob_skin(tint, rim, "fff4f4f4")
    caps = {"red": (200, 40, 32), "green": (40, 170, 70), "amber": (230, 150, 30), "blue": (40, 110, 210),
            "white": (220, 220, 224), "black": (70, 70, 76)}
    for name, rgb in caps.items():
        skins["button3D%scap" % name] = cap_button_skin(rgb)
    skins["buttonRed"] = chip_skin("ffff3b2f")
    for i in range(2, 11):
        skins["buttonRed%d" % i] = chip_skin("ffff3b2f")
    skins["plateRackearblack"] = rack_ear_skin()
    skins["plateRackearblackMirror"] = rack_ear_skin(mirror=True)
    skins["plateRackearsilver"] = rack_ear_skin(top="ffb9bcc2", bottom="ff6e7178")
    skins["plateRackearsilverMirror"] = rack_ear_skin(True, top="ffb9bcc2", bottom="ff6e7178")
    skins["plateScrew"] = {"type": "plate", "layers": [
        {"shape": "ellipse", "fillType": "radial", "fill1": "ffd0d2d6", "fill2": "ff55585e"},
        {"shape": "rect", "x": 45, "y": 10, "w": 10, "h": 80, "angle": 45, "fill1": "ff2a2b2e"}]}
    skins["plateBadge"] = {"type": "plate", "layers": [
        {"shape": "roundRect", "stretchX": True, "radius": 12, "fillType": "linear", "fill1": "ffd8b060",
         "fill2": "ff80602a"},
        {"shape": "text", "text": PRODUCT, "x": 5, "y": 20, "w": 90, "h": 60, "stretchX": True, "textSize": 40,
         "bold": True, "textColour": "ff2a1d10"}]}
    skins["plateVent"] = {"type": "plate", "layers": [
        {"shape": "roundRect", "x": 5 + 18 * i, "y": 10, "w": 10, "h": 80, "radius": 5, "fill1": "ff050506"}
        for i in range(5)]}
    return document("Console EQ", 72, window(900, 412, "ffaa1818", "ff000000", white, False), parts, decor, skins)


def bass_contour():
    ink = "fff0d9a8"
    parts = [
        {"type": "meter", "x": 355, "y": 64, "w": 290, "h": 190, "source": "gr0"},
        knob("Level", 120, 170, 90, "", valueY=256),
        knob("Drive", 260, 170, 90, "{DRIVE} dB", ring=62, marks=[[-24, "-24"], [-12, "-12"], [0, "0"],
                                                                  [12, "+12"]], fs=10, labelY=236, valueY=256),
        knob("Tune", 740, 170, 90, "", valueY=256),
        knob("Mix", 880, 170, 90, "", valueY=256),
        chip("AutoTrace", 365, 272, 86, 30, "{AUTO}", "{AutoTrace}", skin="buttonRed"),
        chip("Phase", 457, 272, 86, 30, "{PHASE}", "{Phase}", skin="buttonRed2"),
        chip("Solo", 549, 272, 86, 30, "{SOLO}", "{Solo}", skin="buttonRed3"),
    ]
    decor = [
        text("{BASS CONTOUR}", 40, 18, 400, 30, size=26, colour=ink, align="left", bold=True, kerning=0.15),
        text("{PARALLEL LOW-END SIDE-CHAIN}", 42, 46, 400, 14, size=10, colour=ink, align="left", kerning=0.3,
             alpha=0.7),
    ]
    decor += scale_texts(120, 170, 60, [-24, -20, -16, -12, -8, -4, 0], -24, 0, size=9, colour=ink)
    decor.append(text("{LEVEL} dB", 60, 228, 120, 16, size=13, colour=ink, bold=True, kerning=0.08))
    decor += scale_texts(740, 170, 60, [40, 50, 80, 120, 200, 300, 400], 40, 400, 120, size=9, colour=ink)
    decor.append(text("{TUNE} Hz", 680, 228, 120, 16, size=13, colour=ink, bold=True, kerning=0.08))
    decor += scale_texts(880, 170, 60, [-24, -18, -12, -6, 0, 6, 12], -24, 12, size=9, colour=ink,
                         labels=["-24", "-18", "-12", "-6", "0", "+6", "+12"])
    decor.append(text("{MIX} dB", 820, 228, 120, 16, size=13, colour=ink, bold=True, kerning=0.08))
    decor.append(text(PRODUCT, 820, 22, 140, 20, size=15, colour=ink, align="right", bold=True, kerning=0.1))
    skins = {"buttonRed": chip_skin("ffff3b2f"), "buttonRed2": chip_skin("ffff3b2f"),
             "buttonRed3": chip_skin("ffff3b2f")}
    return document("Bass Contour", 74, window(1000, 330, "ff222224", "ff111112", ink, True), parts, decor, skins)


def wide_chorus():
    ink = "ffe8e9ec"
    parts = [knob("Width", 110, 150, 84, "{WIDTH} %", ring=58, fs=10),
             knob("Mix", 594, 150, 84, "{MIX} %", ring=58, fs=10)]
    for value, caption in enumerate(["OFF", "1", "2", "3", "4", "1+4", "2+4", "3+4"]):
        row, col = divmod(value, 4)
        parts.append(chip("Mode", 224 + col * 66, 116 + row * 40, 58, 32, caption, "{Mode }" + caption,
                          value=value, skin="buttonRingMod", description="Mode{. Press to choose.}"))
    decor = [
        text("{WIDE CHORUS}", 30, 16, 300, 28, size=24, colour=ink, align="left", bold=True, kerning=0.15),
        text("{STEREO WIDENER}", 32, 42, 300, 14, size=10, colour=ink, align="left", kerning=0.3, alpha=0.7),
        text("{MODE}", 302, 94, 100, 16, size=12, colour=ink, bold=True, kerning=0.12),
        text(PRODUCT, 540, 20, 140, 20, size=15, colour=ink, align="right", bold=True, kerning=0.1),
    ]
    skins = {"buttonRingMod": chip_skin("ff4fc3ff", ring=True)}
    return document("Wide Chorus", 80, window(704, 280, "ff25272b", "ff101113", ink, True), parts, decor, skins)


def digital_hall():
    ink = "ffe9edf6"
    knobs = [
        ("Reverb Time", 155, 170, "{REVERB TIME} s", 0.2, 12, 2, "knobHall1"),
        ("Bass Time", 285, 170, "{BASS TIME} x", 0.3, 3, 1, "knobHall2"),
        ("Crossover", 415, 170, "{CROSSOVER} Hz", 100, 2000, 500, "knobHall3"),
        ("Treble Decay", 545, 170, "{TREBLE DECAY} Hz", 1000, 16000, 5000, "knobHall4"),
        ("Mix", 155, 345, "{MIX} %", 0, 100, 0, "knobHall5"),
        ("Depth", 285, 345, "{DEPTH} %", 0, 100, 0, "knobHall5"),
        ("Pre-Delay", 415, 345, "{PRE-DELAY} ms", 0, 255, 0, "knobHall5"),
    ]
    parts, decor = [], []
    for param, x, y, label, lo, hi, centre, skin in knobs:
        parts.append(knob(param, x, y, 68, "", skin=skin))
        values = [lo if i == 0 else hi if i == 10 else round2(skew_value(lo, hi, centre, i / 10.0))
                  for i in range(11)]
        if param == "Pre-Delay":
            values = [0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 255]
        decor += scale_texts(x, y, 50, values, lo, hi, centre, size=8, colour=ink)
        decor.append(text(label, x - 60, y + 58, 120, 14, size=11, colour=ink, bold=True, kerning=0.06))
    for value, caption in enumerate(["{HALL}", "{ROOM}", "{PLATE}"]):
        parts.append(chip("Program", 505, 300 + value * 36, 110, 30, caption, "{Program }" + caption[1:-1],
                          value=value, skin=["buttonRed", "buttonRed2", "buttonRed3"][value]))
    decor += [
        {"type": "skinPlate", "skin": "plateRackearblack", "x": 0, "y": 0, "w": 38, "h": 472},
        {"type": "skinPlate", "skin": "plateRackearblackMirror", "x": 662, "y": 0, "w": 38, "h": 472},
        text("{DIGITAL HALL}", 60, 22, 360, 30, size=26, colour=ink, align="left", bold=True, kerning=0.15),
        text("{DIGITAL REVERBERATOR}", 62, 52, 360, 14, size=10, colour=ink, align="left", kerning=0.3, alpha=0.7),
        text(PRODUCT, 500, 26, 140, 20, size=15, colour=ink, align="right", bold=True, kerning=0.1),
    ]
    skins = {"buttonRed": chip_skin("ffff3b2f"), "buttonRed2": chip_skin("ffff3b2f"),
             "buttonRed3": chip_skin("ffff3b2f"), "plateRackearblack": rack_ear_skin(),
             "plateRackearblackMirror": rack_ear_skin(mirror=True)}
    for i, body in enumerate(["ff3a5f95", "ff3a5f95", "ff3a5f95", "ff3a5f95", "ff8a8f99"]):
        skins["knobHall%d" % (i + 1)] = smooth_knob_skin(body_top=body, body_bottom="ff0a0f1c")
    return document("Digital Hall", 81, window(700, 472, "ff2e507c", "ff0b1123", ink, True), parts, decor, skins)


def halo():
    ink = "ffe8e8ea"
    pink = "ffe08aab"
    parts = [
        knob("Size", 130, 150, 100, "{SIZE} %", labelY=228),
        knob("Decay", 320, 150, 100, "{DECAY} s", labelY=228),
        knob("Bloom", 720, 150, 100, "{BLOOM} %", ring=66, fs=10, labelY=228),
        knob("Mix", 910, 150, 100, "{MIX} %", ring=66, fs=10, labelY=228),
    ]
    small = dict(size=56, ring=38, fs=8, markGap=5)

    def sk(param, x, y, label, **extra):
        spec = dict(small)
        spec.update(extra)
        return knob(param, x, y, spec.pop("size"), label, ring=spec.pop("ring"), labelY=y + 46, **spec)

    parts += [
        sk("Shimmer Amount", 150, 388, "{AMOUNT} %"),
        sk("Pre-Delay", 300, 388, "{PRE-DELAY} ms"),
        sk("Bloom Release", 400, 388, "{RELEASE} s", marks=equal_marks(0.1, 4, 1, 5)),
        sk("Fade", 600, 388, "{FADE} s", marks=equal_marks(0.5, 20, 4, 5)),
        sk("Low Cut", 720, 388, "{LOW CUT} Hz", marks=equal_marks(20, 1000, 200, 5)),
        sk("High Cut", 830, 388, "{HIGH CUT} Hz", marks=equal_marks(1000, 20000, 6000, 5)),
        sk("Tilt", 940, 388, "{TILT} dB"),
        sk("Pan Rate", 200, 548, "{RATE} Hz", marks=equal_marks(0.05, 10, 1, 5), showParam="Pan Sync",
           showValue=0),
        sk("Pan Note", 200, 548, "{NOTE}", showParam="Pan Sync", showValue=1,
           marks=[[0, "1/1"], [10, "1/8"], [21, "1/64T"]]),
        sk("Pan Depth", 290, 548, "{DEPTH} %"),
        sk("Pan Wave", 410, 548, "{WAVE}", marks=[]),
        sk("Tremolo Rate", 640, 548, "{RATE} Hz", marks=equal_marks(0.05, 10, 2, 5), showParam="Tremolo Sync",
           showValue=0),
        sk("Tremolo Note", 640, 548, "{NOTE}", showParam="Tremolo Sync", showValue=1,
           marks=[[0, "1/1"], [10, "1/8"], [21, "1/64T"]]),
        sk("Tremolo Depth", 730, 548, "{DEPTH} %"),
        sk("Out", 850, 548, "{OUT} dB"),
        sk("Width", 950, 548, "{WIDTH} %"),
    ]
    skin_no = iter(["buttonRed"] + ["buttonRed%d" % i for i in range(2, 12)])
    for value, caption in enumerate(["OFF", "OCT", "5TH", "O+5"]):
        parts.append(chip("Shimmer", 40 + value * 48, 326, 44, 24, caption, "{Shimmer }" + caption, value=value,
                          skin=next(skin_no)))
    parts.append(chip("Freeze", 470, 326, 90, 24, "{FREEZE}", "{Freeze}", skin=next(skin_no)))
    parts.append(chip("Pan", 40, 500, 60, 24, "{PAN}", "{Pan}", skin=next(skin_no)))
    parts.append(chip("Pan Sync", 40, 530, 60, 24, "Hz", "{Pan rate in} Hz", value=0, skin=next(skin_no)))
    parts.append(chip("Pan Sync", 40, 560, 60, 24, "{TEMPO}", "{Pan to tempo}", value=1, skin=next(skin_no)))
    parts.append(chip("Tremolo", 490, 500, 76, 24, "{TREMOLO}", "{Tremolo}", skin=next(skin_no)))
    parts.append(chip("Tremolo Sync", 490, 530, 76, 24, "Hz", "{Tremolo rate in} Hz", value=0,
                      skin=next(skin_no)))
    parts.append(chip("Tremolo Sync", 490, 560, 76, 24, "{TEMPO}", "{Tremolo to tempo}", value=1,
                      skin=next(skin_no)))

    decor = [{"type": "haloRings", "cx": 520, "cy": 146, "r": 100, "colour": pink, "sizeParam": "Size",
              "bloomParam": "Bloom"}]
    decor += [
        text("{HALO}", 40, 14, 200, 30, size=28, colour=pink, align="left", bold=True, kerning=0.3),
        text("{VOCAL ATMOSPHERE}", 42, 42, 300, 14, size=10, colour=ink, align="left", kerning=0.3, alpha=0.7),
        text("{MONO / STEREO}", 880, 475, 120, 12, size=8, colour=ink, align="right", alpha=0.6),
    ]
    sections = [("{SHIMMER}", 40, 300, 200), ("{TIME}", 250, 300, 200), ("{FREEZE}", 460, 300, 200),
                ("{TONE}", 680, 300, 320), ("{MOTION}", 40, 474, 760), ("{OUTPUT}", 810, 474, 190)]
    for title, x, y, w in sections:
        decor.append(text(title, x, y, w, 14, size=11, colour=pink, align="left", bold=True, kerning=0.2))
    decor += scale_texts(130, 150, 64, list(range(0, 101, 10)), 0, 100, size=9, colour=ink)
    decor += scale_texts(320, 150, 64, [0.3, 0.5, 1, 2, 3, 5, 8, 12, 20, 30], 0.3, 30, 3, size=9, colour=ink)
    for i, name in enumerate(WAVES):
        a = math.radians(-150 + 60 * i)
        x, y = 410 + 42 * math.sin(a), 548 - 42 * math.cos(a)
        decor.append({"type": "skinPlate", "skin": name, "x": round(x - 8), "y": round(y - 6), "w": 16, "h": 12})
    skins = {"buttonRed": chip_skin("ffff5c8a")}
    for i in range(2, 12):
        skins["buttonRed%d" % i] = chip_skin("ffff5c8a")
    for name, path in WAVES.items():
        skins[name] = wave_skin(path)
    return document("Halo", 106, window(1040, 629, "ff1c1c1f", "ff111113", ink, True), parts, decor, skins)


def main():
    layouts = {"PlateReverb": plate_reverb(), "PassiveEq": passive_eq(), "ConsoleEq": console_eq(),
               "BassContour": bass_contour(), "WideChorus": wide_chorus(), "DigitalHall": digital_hall(),
               "Halo": halo()}
    for name, doc in layouts.items():
        with open(os.path.join(OUT, name + ".tessaroui"), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
