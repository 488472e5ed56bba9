#!/usr/bin/env python3
"""Writes the program's embedded files into resources/: pictures drawn pixel by pixel, a synthesised
start-up chime, panel layouts, short manuals, channel and effect presets and the default project.

Everything here is made by this script for Tessaro Nomi; run it again after changing it and commit the
output. Only the standard library is used, so the files come out the same on every machine.
"""

import json
import math
import os
import plistlib
import struct
import sys
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
CATALOGUE = os.path.join(ROOT, "catalogue")


def out(name):
    os.makedirs(CATALOGUE, exist_ok=True)
    return os.path.join(CATALOGUE, name)


# ---------------------------------------------------------------------------------------------- PNG

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


# A 5 x 7 block alphabet for the few words drawn into pictures.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def text_mask(text, x0, y0, scale):
    """A function (x, y) -> bool that is true inside the block letters of text."""
    def inside(x, y):
        gx = (x - x0) // scale
        gy = (y - y0) // scale
        if gy < 0 or gy >= 7 or gx < 0:
            return False
        index, column = divmod(gx, 6)
        if index >= len(text) or column >= 5:
            return False
        return GLYPHS[text[index]][gy][column] == "1"
    return inside


def logo(path):
    size = 600
    c, cy = size / 2, 250
    title = text_mask("TESSARO", 300 - (7 * 6 * 6 - 6) // 2, 470, 6)

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - cy
        r = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        colour = (0, 0, 0, 0)
        # The ring: a blue-to-amber sweep around a dark disc.
        if 150 <= r <= 196:
            t = (1 - math.cos(angle)) / 2
            edge = clamp(min(r - 150, 196 - r) / 2)
            base = mix((70, 130, 230), (240, 170, 60), t)
            colour = base + (int(255 * edge),)
        elif r < 150:
            shade = int(40 + 18 * (1 - r / 150))
            colour = (shade, shade, shade + 6, 255)
            # Five fader slots with their caps at different heights: a mixer's face.
            for i, cap in enumerate((40, -20, 10, -50, 25)):
                sx = c - 80 + i * 40
                if abs(x + 0.5 - sx) <= 3 and abs(dy) <= 90:
                    colour = (20, 20, 24, 255)
                if abs(x + 0.5 - sx) <= 13 and abs(y + 0.5 - (cy + cap)) <= 7:
                    colour = (230, 233, 240, 255)
        if title(x, y):
            colour = (230, 233, 240, 255)
        return colour

    write_png(path, size, size, pixel)


def badge(path):
    """The audio-driver badge under the logo: a rounded plate with the word in block letters."""
    width, height = 192, 72
    word = text_mask("ASIO", (width - (4 * 6 * 6 - 6)) // 2, (height - 42) // 2, 6)

    def pixel(x, y):
        rx = min(x, width - 1 - x)
        ry = min(y, height - 1 - y)
        corner = 14
        if rx < corner and ry < corner and math.hypot(corner - rx, corner - ry) > corner:
            return (0, 0, 0, 0)
        if word(x, y):
            return (20, 22, 28, 255)
        t = y / height
        return mix((236, 238, 244), (190, 196, 208), t) + (255,)

    write_png(path, width, height, pixel)


def icon_sheet(path):
    """Sixteen plain pictograms in a 4 x 4 grid of 64 px cells."""
    cell = 64

    def pixel(x, y):
        i = (y // cell) * 4 + (x // cell)
        u = (x % cell) + 0.5 - cell / 2
        v = (y % cell) + 0.5 - cell / 2
        hue = mix((90, 150, 240), (240, 120, 90), i / 15)
        kind = i % 4
        on = False
        if kind == 0:
            on = math.hypot(u, v) < 22
        elif kind == 1:
            on = abs(u) < 20 and abs(v) < 20
        elif kind == 2:
            on = v > -20 and abs(u) < (v + 20) * 0.6
        else:
            on = 14 < math.hypot(u, v) < 22
        return hue + (255,) if on else (0, 0, 0, 0)

    write_png(path, cell * 4, cell * 4, pixel)


# ---------------------------------------------------------------------------------------------- WAV

def chime(path):
    """A soft major-chord chime: three partial groups that fade out over about 1.6 s."""
    rate = 44100
    length = int(rate * 1.8)
    notes = [(523.25, 0.0), (659.25, 0.12), (783.99, 0.24), (1046.5, 0.36)]
    frames = bytearray()
    for n in range(length):
        t = n / rate
        left = right = 0.0
        for k, (freq, start) in enumerate(notes):
            if t < start:
                continue
            local = t - start
            env = (1 - math.exp(-local * 60)) * math.exp(-local * 2.6)
            tone = math.sin(2 * math.pi * freq * local) + 0.3 * math.sin(2 * math.pi * 2 * freq * local)
            pan = 0.3 + 0.4 * k / (len(notes) - 1)
            left += tone * env * (1 - pan)
            right += tone * env * pan
        tail = clamp((1.8 - t) / 0.2)
        for s in (left, right):
            frames.extend(struct.pack("<h", int(clamp(s * 0.22 * tail, -1, 1) * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


# ---------------------------------------------------------------------------------------------- PDF

def pdf(path, title, paragraphs):
    """A plain text document in the standard Helvetica fonts, wrapped to A4 pages."""
    def escape(s):
        return s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")

    lines = [("F2", 20, title), ("F1", 11, "")]
    for heading, body in paragraphs:
        lines.append(("F2", 13, heading))
        words, current = body.split(), ""
        for word in words:
            if len(current) + len(word) + 1 > 88:
                lines.append(("F1", 11, current))
                current = word
            else:
                current = (current + " " + word).strip()
        lines.append(("F1", 11, current))
        lines.append(("F1", 11, ""))

    pages, page, y = [], [], 780
    for font, size, text in lines:
        if y < 60:
            pages.append(page)
            page, y = [], 780
        page.append((font, size, 56, y, text))
        y -= size + 6
    pages.append(page)

    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalogue = add(None)
    page_tree = add(None)
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for number, items in enumerate(pages, start=1):
        stream = "BT\n"
        for font, size, x, yy, text in items:
            stream += "/%s %d Tf 1 0 0 1 %d %d Tm (%s) Tj\n" % (font, size, x, yy, escape(text))
        stream += "/F1 9 Tf 1 0 0 1 290 30 Tm (%d) Tj\nET\n" % number
        data = stream.encode("cp1252")
        content = add(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 595 842] "
                        b"/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> /Contents %d 0 R >>"
                        % (page_tree, regular, bold, content)))
    objects[catalogue - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % page_tree
    objects[page_tree - 1] = (b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % k for k in kids)
                              + b"] /Count %d >>" % len(kids))

    body = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, obj in enumerate(objects, start=1):
        offsets.append(len(body))
        body += b"%d 0 obj\n" % i + obj + b"\nendobj\n"
    xref = len(body)
    body += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        body += b"%010d 00000 n \n" % off
    body += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalogue, xref)
    with open(path, "wb") as f:
        f.write(bytes(body))


MANUAL_EN = [
    ("Welcome", "Tessaro Nomi is a live mixing console for streaming, podcasts, bands and shows. Every "
     "source gets a channel strip with input gain, filters, eight insert effects, sends, pan and a fader."),
    ("First start", "At the first start the program asks for the language. It then installs factory "
     "channel presets, effect presets and a default project in the folder Tessaro-Nomi of your Music "
     "folder. Nothing you already have there is overwritten."),
    ("Channels", "Add a channel with the plus button of the toolbar. Choose its input from the devices, "
     "the media player, the sample pads or a running application, and its output from the masters, "
     "groups and buses."),
    ("Effects", "Click an insert slot to choose an effect. The effect window has presets, undo and a "
     "bypass switch. Presets are stored in the folder Plug-In Presets."),
    ("Scenes and projects", "A project holds scenes. Store the mixer into a scene, switch between scenes "
     "during a show and save the project file."),
    ("Reset", "Setup > Reset puts chosen parts back to a fresh installation at the next start. "
     "Everything that is reset is moved into a dated backup folder beside your music folder, with a log."),
]

MANUAL_ID = [
    ("Selamat datang", "Tessaro Nomi adalah konsol mixing live untuk streaming, podcast, band dan "
     "pertunjukan. Setiap sumber mendapat channel strip dengan input gain, filter, delapan efek insert, "
     "send, pan dan fader."),
    ("Start pertama", "Pada start pertama program menanyakan bahasa. Lalu program memasang preset "
     "channel, preset efek dan proyek bawaan di folder Tessaro-Nomi dalam folder Musik Anda. File yang "
     "sudah ada tidak ditimpa."),
    ("Channel", "Tambah channel dengan tombol plus di toolbar. Pilih input dari device, media player, "
     "sample pad atau aplikasi yang berjalan, dan output dari master, grup dan bus."),
    ("Efek", "Klik slot insert untuk memilih efek. Jendela efek punya preset, undo dan tombol bypass. "
     "Preset disimpan di folder Plug-In Presets."),
    ("Scene dan proyek", "Sebuah proyek berisi scene. Simpan mixer ke sebuah scene, pindah antar scene "
     "selama pertunjukan dan simpan file proyek."),
    ("Reset", "Setup > Reset mengembalikan bagian yang dipilih ke keadaan instalasi baru pada start "
     "berikutnya. Semua yang di-reset dipindahkan ke folder cadangan bertanggal di samping folder musik "
     "Anda, dengan log."),
]


# ------------------------------------------------------------------------------------------- layouts

def layout(name, title, accent, knobs):
    doc = {
        "format": "tessaroui",
        "version": 1,
        "name": name,
        "panel": {
            "width": 120 + 90 * len(knobs),
            "height": 220,
            "background": "ff26262b",
            "title": {"text": title, "x": 16, "y": 10, "w": 300, "h": 24, "colour": accent},
            "controls": [
                {"type": "knob", "param": index, "label": label, "x": 60 + 90 * index, "y": 60,
                 "w": 72, "h": 72, "skin": "knobTessarosmooth19"}
                for index, label in enumerate(knobs)
            ],
        },
    }
    return doc


def knob_skin():
    """A knob of three layers: a dark body, a value arc and a pointer line."""
    return {
        "layers": [
            {"kind": "ellipse", "inset": 4, "fill": "ff1c1c20", "stroke": "ff55555c", "strokeWidth": 1},
            {"kind": "arc", "inset": 1, "from": -135, "to": 135, "value": True, "colour": "ff8fb4e8",
             "thickness": 3},
            {"kind": "pointer", "inset": 10, "from": -135, "to": 135, "colour": "ffe6e9f0", "thickness": 2},
        ]
    }


LAYOUTS = [
    ("ConsoleEq", "Console EQ", "ff8fb4e8", ["Low", "Low Mid", "High Mid", "High", "Output"]),
    ("PlateReverb", "Plate Reverb", "ffb48fe8", ["Decay", "Pre-delay", "Damping", "Mix"]),
    ("BassContour", "Bass Contour", "ffe8b48f", ["Frequency", "Amount", "Tighten"]),
    ("PassiveEq", "Passive EQ", "ff8fe8b4", ["Low Boost", "Low Cut", "High Boost", "High Cut"]),
    ("Halo", "Halo", "ffe8e08f", ["Size", "Shimmer", "Tone", "Mix"]),
    ("DigitalHall", "Digital Hall", "ff8fd8e8", ["Decay", "Size", "Diffusion", "Mix"]),
    ("WideChorus", "Wide Chorus", "ffe88fb4", ["Rate", "Depth", "Width", "Mix"]),
]


# ------------------------------------------------------------------------------------------- presets

EFFECT_TYPES = {
    "Channel Strip": 42, "Chorus": 7, "Compander": 10, "Compressor": 4, "Delay": 6, "Ducking": 29,
    "EQ": 3, "FX Chain": 37, "Harmonizer": 17, "Limiter": 9, "Reverb": 5, "Tempo Detector": 12,
    "Vocal Reverb": 40, "Voice Denoise": 30,
}

FX_PRESETS = [
    ("Channel Strip", "Radio Voice", [80.0, 1.0, -18.0, 3.0, 4.0, 2500.0, 0.0]),
    ("Chorus", "Chorus", [0.8, 0.35, 0.5, 0.4]),
    ("Compander", "Vocal", [-30.0, 2.0, -12.0, 4.0, 10.0, 120.0]),
    ("Compressor", "Chat", [-22.0, 3.0, 8.0, 150.0, 4.0]),
    ("Compressor", "Sample Pad", [-16.0, 2.0, 3.0, 80.0, 2.0]),
    ("Compressor", "TTS", [-26.0, 4.0, 5.0, 120.0, 6.0]),
    ("Delay", "Delay", [375.0, 0.35, 0.25, 6000.0]),
    ("Ducking", "Music", [-30.0, -12.0, 20.0, 400.0]),
    ("Ducking", "Text To Speech", [-34.0, -18.0, 10.0, 600.0]),
    ("EQ", "Chorus", [120.0, -2.0, 3000.0, 2.0, 9000.0, 1.5]),
    ("EQ", "Group Master", [40.0, -1.0, 500.0, -0.5, 10000.0, 1.0]),
    ("EQ", "Music", [80.0, 1.0, 2500.0, -1.5, 12000.0, 1.0]),
    ("EQ", "Vocal", [100.0, -3.0, 3500.0, 2.5, 10000.0, 2.0]),
    ("FX Chain", "Master Bus", []),
    ("FX Chain", "Music", []),
    ("FX Chain", "Radio Voice", []),
    ("Harmonizer", "Harmonizer", [4.0, 7.0, 0.5, 0.5]),
    ("Limiter", "Group Master", [-1.0, 80.0, 0.0]),
    ("Limiter", "TTS", [-3.0, 60.0, 2.0]),
    ("Limiter", "Vocal", [-2.0, 100.0, 1.0]),
    ("Reverb", "Reverb", [0.6, 0.5, 0.3, 0.25]),
    ("Reverb", "Sample Pad", [0.4, 0.6, 0.2, 0.15]),
    ("Reverb", "Vocal Reverb", [0.55, 0.45, 0.35, 0.2]),
    ("Tempo Detector", "Music", [0.0, 1.0]),
    ("Vocal Reverb", "Vocal Verb", [1.8, 20.0, 0.5, 0.22]),
    ("Voice Denoise", "Vocal", [-50.0, 0.6, 1.0]),
]

CHAIN_STATES = {
    "Master Bus": [("EQ", [40.0, -1.0, 500.0, -0.5, 10000.0, 1.0]), ("Limiter", [-1.0, 80.0, 0.0])],
    "Music": [("EQ", [80.0, 1.0, 2500.0, -1.5, 12000.0, 1.0]), ("Compressor", [-18.0, 2.0, 10.0, 200.0, 2.0])],
    "Radio Voice": [("Channel Strip", [80.0, 1.0, -18.0, 3.0, 4.0, 2500.0, 0.0]),
                    ("Limiter", [-2.0, 100.0, 1.0])],
}


def fx_preset(effect, preset, values):
    doc = {"type": EFFECT_TYPES[effect], "values": values}
    if effect == "FX Chain":
        doc["state"] = {"slots": [{"type": EFFECT_TYPES[e], "values": v, "bypassed": False}
                                  for e, v in CHAIN_STATES[preset]]}
    return json.dumps(doc, indent=2) + "\n"


CHANNEL_PRESETS = [
    # file name, fader dB, pan, high-pass Hz (0 = off), insert effects
    ("14 - Delay.plist", -6.0, 0.0, 0, ["Delay"]),
    ("Chat.plist", 0.0, 0.0, 100, ["Compressor", "EQ"]),
    ("Chorus.plist", -3.0, 0.0, 0, ["Chorus"]),
    ("Delay.plist", -4.0, 0.0, 0, ["Delay"]),
    ("Guest.plist", 0.0, 0.2, 90, ["Voice Denoise", "Compressor"]),
    ("Harmonizer.plist", -3.0, 0.0, 0, ["Harmonizer"]),
    ("Master.plist", 0.0, 0.0, 0, ["EQ", "Limiter"]),
    ("Music.plist", -8.0, 0.0, 0, ["EQ", "Ducking"]),
    ("Reverb.plist", -5.0, 0.0, 0, ["Reverb"]),
    ("Sample Pad.plist", -4.0, 0.0, 0, ["Compressor", "Reverb"]),
    ("Stream Group.plist", 0.0, 0.0, 0, ["Compressor", "Limiter"]),
    ("Stream-2.plist", -2.0, 0.0, 0, ["EQ"]),
    ("TTS.plist", -6.0, 0.0, 120, ["Compressor", "Limiter"]),
    ("Vocal Reverb.plist", -5.0, 0.0, 0, ["Vocal Reverb"]),
    ("Vocal.plist", 0.0, 0.0, 80, ["Voice Denoise", "EQ", "Compressor", "Limiter"]),
]


def channel_settings(fader, pan, hpf, inserts):
    # The channel record's own ranges: four insert slots where 1 is empty, pan -100..100, width in
    # percent, filters 20..20000 Hz with their ends meaning "open".
    slots = [EFFECT_TYPES[e] for e in inserts] + [1] * (4 - len(inserts))
    return {
        "fader": fader,
        "faderMin": -96.0,
        "panValue": pan * 100.0,
        "panWidth": 100.0,
        "panMode": 0,
        "inputGain": 0.0,
        "phase": False,
        "hpf": float(hpf) if hpf > 0 else 20.0,
        "lpf": 20000.0,
        "insertId": slots,
        "insertBypassed": [False] * 4,
    }


def project():
    strips = [
        {"type": 0, "index": 1, "name": "Mic", "settings": channel_settings(0.0, 0.0, 80, ["EQ", "Compressor"])},
        {"type": 0, "index": 2, "name": "Music", "settings": channel_settings(-8.0, 0.0, 0, ["EQ"])},
        {"type": 4, "index": 1, "name": "Master", "settings": channel_settings(0.0, 0.0, 0, ["Limiter"])},
    ]
    state = {"strips": strips, "tempo": 120.0}
    return {"app": "Tessaro", "version": 1, "activeScene": 0, "scenes": [{"name": "Scene 1", "state": state}]}


# ---------------------------------------------------------------------------------------------- main

def main():
    logo(out("logo.png"))
    badge(out("asio_logo.png"))
    icon_sheet(out("icons_sheet.png"))
    chime(out("startup.wav"))
    for name, title, accent, knobs in LAYOUTS:
        doc = layout(name, title, accent, knobs)
        if name == "ConsoleEq":
            doc["skins"] = {"knobTessarosmooth19": knob_skin()}
        with open(out(name + ".tessaroui"), "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
    pdf(out("Tessaro-Manual-en.pdf"), "Tessaro Nomi - User Guide", MANUAL_EN)
    pdf(out("Tessaro-Manual-id.pdf"), "Tessaro Nomi - Panduan Pengguna", MANUAL_ID)
    for effect, preset, values in FX_PRESETS:
        with open(out("FX_%s__%s.vellfxpreset" % (effect, preset)), "w", encoding="utf-8") as f:
            f.write(fx_preset(effect, preset, values))
    for name, fader, pan, hpf, inserts in CHANNEL_PRESETS:
        with open(out(name), "wb") as f:
            plistlib.dump(channel_settings(fader, pan, hpf, inserts), f, sort_keys=False)
    with open(out("My Preset.vellnomi"), "wb") as f:
        plistlib.dump(project(), f, sort_keys=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
