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

# Each preset effect's parameters in its own order, with their defaults, as the effects define them;
# a preset names only the values it changes and is written whole, so it is read by position.
PARAMS = {
    'Channel Strip': [
        ('Trim', 0), ('Invert', 0), ('HPF', 20), ('LPF', 20000), ('Exp Mode', 0), ('Exp Thresh', -80),
        ('Exp Range', 24), ('Exp Release', 150), ('Comp Ratio', 1), ('Comp Thresh', 0), ('Comp Attack', 10),
        ('Comp Release', 400), ('Comp Makeup', 0), ('LF Gain', 0), ('LF Freq', 90), ('LF Shape', 0),
        ('LMF Gain', 0), ('LMF Freq', 800), ('LMF Q', 0.9), ('HMF Gain', 0), ('HMF Freq', 3200),
        ('HMF Q', 1.2), ('HF Gain', 0), ('HF Freq', 8000), ('HF Shape', 0), ('EQ Position', 0),
        ('Lim Ceiling', 0), ('Lim Release', 100), ('Out Trim', 0), ('Expander In', 1), ('Compressor In', 1),
        ('EQ In', 1), ('Limiter In', 1), ('Comp Auto Rel', 0), ('Comp Peak', 1), ('Filters To Dyn', 1),
        ('Denoise In', 0), ('De-esser In', 0), ('Dns Amount', 70), ('Dns Range', 24), ('Dns Attack', 10),
        ('Dns Release', 250), ('Dns Latency', 3), ('Dns Learn', 0), ('Des Freq', 6500), ('Des Thresh', -30),
        ('Des Range', 12), ('Des Mode', 0), ('Des Listen', 0), ('Exp Attack', 1),
    ],
    'Chorus': [
        ('Rate', 0.6), ('Depth', 50), ('Voices', 3), ('Delay', 14), ('Feedback', 0), ('Spread', 100),
        ('Hi Cut', 14000), ('Mix', 50), ('Sync', 0), ('Note', 15),
    ],
    'Compander': [
        ('Exp Thr', -55), ('Exp Ratio', 2.5), ('Range', 24), ('Comp Thr', -12), ('Comp Ratio', 1),
        ('Knee', 6), ('Attack', 5), ('Release', 150), ('Exp Rel', 300), ('Lookahead', 1), ('Makeup', 0),
        ('Mix', 100), ('Key HP', 20), ('Key LP', 20000), ('Key Listen', 0), ('Key Source', 0),
        ('Live Mode', 0),
    ],
    'Compressor': [
        ('Threshold', -18), ('Ratio', 4), ('Knee', 6), ('Attack', 10), ('Release', 120), ('Makeup', 0),
        ('Mix', 100), ('Key HP', 20), ('Key Listen', 0), ('Key Source', 0),
    ],
    'Delay': [
        ('Mode', 0), ('Base', 0), ('Time', 375), ('Note', 10), ('R Ratio', 100), ('Feedback', 35),
        ('Lo Cut', 80), ('Hi Cut', 7000), ('Mix', 100),
    ],
    'Ducking': [
        ('Threshold', -24), ('Range', -12), ('Attack', 50), ('Release', 1200), ('Key Source', 0),
        ('Toolbar', 0),
    ],
    'EQ': [
        ('HP On', 0), ('HP Freq', 30), ('HP Slope', 0), ('LP On', 0), ('LP Freq', 16000), ('LP Slope', 0),
        ('B1 On', 1), ('B1 Freq', 80), ('B1 Gain', 0), ('B1 Q', 0.71), ('B2 On', 1), ('B2 Freq', 250),
        ('B2 Gain', 0), ('B2 Q', 1), ('B3 On', 1), ('B3 Freq', 800), ('B3 Gain', 0), ('B3 Q', 1),
        ('B4 On', 1), ('B4 Freq', 2500), ('B4 Gain', 0), ('B4 Q', 1), ('Out Gain', 0), ('B1 Shape', 1),
        ('B2 Shape', 0), ('B3 Shape', 0), ('B4 Shape', 0), ('B5 On', 1), ('B5 Freq', 6000), ('B5 Gain', 0),
        ('B5 Q', 1), ('B6 On', 1), ('B6 Freq', 12000), ('B6 Gain', 0), ('B6 Q', 0.71), ('B5 Shape', 0),
        ('B6 Shape', 2), ('RTA', 1),
    ],
    'FX Chain': [
        ('Slot 1', 2), ('Slot 2', 6), ('Slot 3', 5), ('Slot 4', 0), ('Slot 5', 0), ('Slot 6', 0),
        ('EQ Mode', 0), ('Live', 0), ('In Trim', 0), ('Out Trim', 0), ('Voice Denoise Bypass', 1),
        ('Gate Bypass', 1), ('Expander Bypass', 1), ('De-esser Bypass', 1), ('Compressor Bypass', 1),
        ('EQ Bypass', 1), ('Saturator Bypass', 1), ('Analog Warmer Bypass', 1), ('Limiter Bypass', 1),
        ('Key Source', 0), ('Voice Denoise Amount', 70), ('Voice Denoise Range', 24),
        ('Voice Denoise Attack', 10), ('Voice Denoise Release', 250), ('Voice Denoise Learn', 0),
        ('Voice Denoise Latency', 0), ('Gate Threshold', -40), ('Gate Range', -80), ('Gate Hyst', 4),
        ('Gate Attack', 0.5), ('Gate Hold', 50), ('Gate Release', 150), ('Gate Lookahead', 1),
        ('Gate Key HP', 20), ('Gate Key LP', 20000), ('Gate Key Listen', 0), ('Gate Live Mode', 0),
        ('Expander Threshold', -45), ('Expander Ratio', 3), ('Expander Range', 40), ('Expander Knee', 6),
        ('Expander Attack', 1), ('Expander Hold', 30), ('Expander Release', 150), ('Expander Lookahead', 1),
        ('Expander Detector', 1), ('Expander Link', 100), ('Expander Mix', 100), ('Expander Key HP', 20),
        ('Expander Key LP', 20000), ('Expander Key Listen', 0), ('Expander Live Mode', 0),
        ('De-esser Frequency', 6500), ('De-esser Q', 1.5), ('De-esser Threshold', -30),
        ('De-esser Range', 12), ('De-esser Attack', 0.5), ('De-esser Release', 40), ('De-esser Mode', 0),
        ('De-esser Listen', 0), ('Compressor Threshold', -18), ('Compressor Ratio', 4),
        ('Compressor Knee', 6), ('Compressor Attack', 10), ('Compressor Release', 120),
        ('Compressor Makeup', 0), ('Compressor Mix', 100), ('Compressor Key HP', 20),
        ('Compressor Key Listen', 0), ('EQ HP On', 0), ('EQ HP Freq', 30), ('EQ HP Slope', 0),
        ('EQ LP On', 0), ('EQ LP Freq', 16000), ('EQ LP Slope', 0), ('EQ B1 On', 1), ('EQ B1 Freq', 80),
        ('EQ B1 Gain', 0), ('EQ B1 Q', 0.71), ('EQ B2 On', 1), ('EQ B2 Freq', 250), ('EQ B2 Gain', 0),
        ('EQ B2 Q', 1), ('EQ B3 On', 1), ('EQ B3 Freq', 800), ('EQ B3 Gain', 0), ('EQ B3 Q', 1),
        ('EQ B4 On', 1), ('EQ B4 Freq', 2500), ('EQ B4 Gain', 0), ('EQ B4 Q', 1), ('EQ Out Gain', 0),
        ('EQ B1 Shape', 1), ('EQ B2 Shape', 0), ('EQ B3 Shape', 0), ('EQ B4 Shape', 0), ('EQ B5 On', 1),
        ('EQ B5 Freq', 6000), ('EQ B5 Gain', 0), ('EQ B5 Q', 1), ('EQ B6 On', 1), ('EQ B6 Freq', 12000),
        ('EQ B6 Gain', 0), ('EQ B6 Q', 0.71), ('EQ B5 Shape', 0), ('EQ B6 Shape', 2), ('Saturator Mode', 0),
        ('Saturator Drive', 8), ('Saturator Soften', 35), ('Saturator Auto Gain', 1), ('Saturator Output', 0),
        ('Saturator Mix', 100), ('Analog Warmer Warmth', 50), ('Analog Warmer Saturation', 30),
        ('Analog Warmer Tone', 0), ('Analog Warmer Soften', 20), ('Analog Warmer Drift', 25),
        ('Analog Warmer Output', 0), ('Limiter Gain', 0), ('Limiter Ceiling', -0.3), ('Limiter Release', 100),
        ('Limiter Lookahead', 2), ('Limiter Live Mode', 0), ('EQ Band 1 Dynamics', 0),
        ('EQ Band 1 Threshold', -24), ('EQ Band 1 Ratio', 3), ('EQ Band 1 Attack', 12),
        ('EQ Band 1 Release', 150), ('EQ Band 1 Range', 12), ('EQ Band 2 Dynamics', 0),
        ('EQ Band 2 Threshold', -24), ('EQ Band 2 Ratio', 3), ('EQ Band 2 Attack', 12),
        ('EQ Band 2 Release', 150), ('EQ Band 2 Range', 12), ('EQ Band 3 Dynamics', 0),
        ('EQ Band 3 Threshold', -24), ('EQ Band 3 Ratio', 3), ('EQ Band 3 Attack', 12),
        ('EQ Band 3 Release', 150), ('EQ Band 3 Range', 12), ('EQ Band 4 Dynamics', 0),
        ('EQ Band 4 Threshold', -24), ('EQ Band 4 Ratio', 3), ('EQ Band 4 Attack', 12),
        ('EQ Band 4 Release', 150), ('EQ Band 4 Range', 12), ('EQ Band 5 Dynamics', 0),
        ('EQ Band 5 Threshold', -24), ('EQ Band 5 Ratio', 3), ('EQ Band 5 Attack', 12),
        ('EQ Band 5 Release', 150), ('EQ Band 5 Range', 12), ('EQ Band 6 Dynamics', 0),
        ('EQ Band 6 Threshold', -24), ('EQ Band 6 Ratio', 3), ('EQ Band 6 Attack', 12),
        ('EQ Band 6 Release', 150), ('EQ Band 6 Range', 12), ('Compander Bypass', 1),
        ('Multiband Comp Bypass', 1), ('Ducking Bypass', 1), ('Envelope Shaper Bypass', 1),
        ('EQ 32 Bypass', 1), ('Chorus Bypass', 1), ('Phaser Bypass', 1), ('Flanger Bypass', 1),
        ('Distortion Bypass', 1), ('Harmonizer Bypass', 1), ('Transposer Bypass', 1), ('Delay Bypass', 1),
        ('Auto Pan Bypass', 1), ('Tremolo Bypass', 1), ('Reverb Bypass', 1), ('Gate Reverb Bypass', 1),
        ('Non-Lin Reverb Bypass', 1), ('Vocal Reverb Bypass', 1), ('Studio Vocal Reverb Bypass', 1),
        ('Tempo Detector Bypass', 1), ('Meter Bypass', 1), ('Spectrum Bypass', 1), ('Test Tone Bypass', 1),
        ('Stereo Image Bypass', 1), ('Dezedu Rer-o Bypass', 1), ('VU Meter Bypass', 1),
        ('Vinyl Noise Bypass', 1), ('Tape Stop Bypass', 1), ('Opto Comp Bypass', 1), ('FET Comp Bypass', 1),
        ('Utility Bypass', 1), ('(unused) Bypass', 1), ('Hum Remover Bypass', 1),
        ('Loudness Target Bypass', 1), ('De-plosive + De-click Bypass', 1), ('Feedback Killer Bypass', 1),
        ('Voice Changer Bypass', 1), ('Pitch Corrector Bypass', 1), ('Passive EQ Bypass', 1),
        ('Tape Machine Bypass', 1), ('Tube Comp Bypass', 1), ('Sample Delay Bypass', 1),
        ('Bass Mono Bypass', 1), ('M/S EQ Bypass', 1), ('Exciter Bypass', 1), ('Vocal Rider Bypass', 1),
        ('Spectral Ducking Bypass', 1), ('Auto Wah Bypass', 1), ('Bitcrusher Bypass', 1),
        ('Sub Booster Bypass', 1), ('Megaphone Bypass', 1), ('Convolution Bypass', 1), ('VCA Comp Bypass', 1),
        ('Console EQ Bypass', 1), ('Plate Reverb Bypass', 1), ('Bass Contour Bypass', 1),
        ('Spectral Exciter Bypass', 1), ('Thrust Comp Bypass', 1), ('Character Comp Bypass', 1),
        ('Space Echo Bypass', 1), ('Sibilance Control Bypass', 1), ('Dimension Chorus Bypass', 1),
        ('Digital Hall Bypass', 1), ('Compander Exp Thr', -55), ('Compander Exp Ratio', 2.5),
        ('Compander Range', 24), ('Compander Comp Thr', -12), ('Compander Comp Ratio', 1),
        ('Compander Knee', 6), ('Compander Attack', 5), ('Compander Release', 150),
        ('Compander Exp Rel', 300), ('Compander Lookahead', 1), ('Compander Makeup', 0),
        ('Compander Mix', 100), ('Compander Key HP', 20), ('Compander Key LP', 20000),
        ('Compander Key Listen', 0), ('Compander Live Mode', 0), ('Multiband Comp Low / Low-Mid', 120),
        ('Multiband Comp Low-Mid / Mid', 500), ('Multiband Comp Mid / High', 3000),
        ('Multiband Comp Low Thresh', -24), ('Multiband Comp Low Ratio', 2.5),
        ('Multiband Comp Low Attack', 15), ('Multiband Comp Low Release', 180),
        ('Multiband Comp Low Gain', 0), ('Multiband Comp Low Solo', 0), ('Multiband Comp LowMid Thresh', -22),
        ('Multiband Comp LowMid Ratio', 2.3), ('Multiband Comp LowMid Attack', 10),
        ('Multiband Comp LowMid Release', 150), ('Multiband Comp LowMid Gain', 0),
        ('Multiband Comp LowMid Solo', 0), ('Multiband Comp Mid Thresh', -20),
        ('Multiband Comp Mid Ratio', 2), ('Multiband Comp Mid Attack', 6),
        ('Multiband Comp Mid Release', 110), ('Multiband Comp Mid Gain', 0), ('Multiband Comp Mid Solo', 0),
        ('Multiband Comp High Thresh', -18), ('Multiband Comp High Ratio', 1.8),
        ('Multiband Comp High Attack', 3), ('Multiband Comp High Release', 80),
        ('Multiband Comp High Gain', 0), ('Multiband Comp High Solo', 0), ('Multiband Comp Mix', 100),
        ('Multiband Comp Output', 0), ('Ducking Threshold', -24), ('Ducking Range', -12),
        ('Ducking Attack', 50), ('Ducking Release', 1200), ('Envelope Shaper Trigger', 0),
        ('Envelope Shaper Note', 10), ('Envelope Shaper Depth', 100), ('Envelope Shaper Smooth', 3),
        ('Envelope Shaper Offset', 0), ('Envelope Shaper Mix', 100), ('Envelope Shaper Thr', -25),
        ('Envelope Shaper Hold', 120), ('Envelope Shaper Key LP', 200), ('Envelope Shaper P1', 0),
        ('Envelope Shaper P2', 18), ('Envelope Shaper P3', 40), ('Envelope Shaper P4', 58),
        ('Envelope Shaper P5', 72), ('Envelope Shaper P6', 82), ('Envelope Shaper P7', 89),
        ('Envelope Shaper P8', 94), ('Envelope Shaper P9', 97), ('Envelope Shaper P10', 99),
        ('Envelope Shaper P11', 100), ('Envelope Shaper P12', 100), ('Envelope Shaper P13', 100),
        ('Envelope Shaper P14', 100), ('Envelope Shaper P15', 100), ('Envelope Shaper P16', 100),
        ('Envelope Shaper P17', 100), ('Envelope Shaper P18', 100), ('Envelope Shaper P19', 100),
        ('Envelope Shaper P20', 100), ('Envelope Shaper P21', 100), ('Envelope Shaper P22', 100),
        ('Envelope Shaper P23', 100), ('Envelope Shaper P24', 100), ('Envelope Shaper P25', 100),
        ('Envelope Shaper P26', 100), ('Envelope Shaper P27', 100), ('Envelope Shaper P28', 100),
        ('Envelope Shaper P29', 100), ('Envelope Shaper P30', 100), ('Envelope Shaper P31', 100),
        ('Envelope Shaper P32', 100), ('Envelope Shaper P33', 100), ('Envelope Shaper P34', 100),
        ('Envelope Shaper P35', 100), ('Envelope Shaper P36', 100), ('Envelope Shaper P37', 100),
        ('Envelope Shaper P38', 100), ('Envelope Shaper P39', 100), ('Envelope Shaper P40', 100),
        ('Envelope Shaper P41', 100), ('Envelope Shaper P42', 100), ('Envelope Shaper P43', 100),
        ('Envelope Shaper P44', 100), ('Envelope Shaper P45', 100), ('Envelope Shaper P46', 100),
        ('Envelope Shaper P47', 100), ('Envelope Shaper P48', 100), ('Envelope Shaper P49', 100),
        ('Envelope Shaper P50', 100), ('Envelope Shaper P51', 100), ('Envelope Shaper P52', 100),
        ('Envelope Shaper P53', 100), ('Envelope Shaper P54', 100), ('Envelope Shaper P55', 100),
        ('Envelope Shaper P56', 100), ('Envelope Shaper P57', 100), ('Envelope Shaper P58', 100),
        ('Envelope Shaper P59', 100), ('Envelope Shaper P60', 100), ('Envelope Shaper P61', 100),
        ('Envelope Shaper P62', 100), ('Envelope Shaper P63', 100), ('Envelope Shaper P64', 100),
        ('Envelope Shaper Curve Res', 0), ('EQ 32 20 Hz', 0), ('EQ 32 25 Hz', 0), ('EQ 32 31.5 Hz', 0),
        ('EQ 32 40 Hz', 0), ('EQ 32 50 Hz', 0), ('EQ 32 63 Hz', 0), ('EQ 32 80 Hz', 0), ('EQ 32 100 Hz', 0),
        ('EQ 32 125 Hz', 0), ('EQ 32 160 Hz', 0), ('EQ 32 200 Hz', 0), ('EQ 32 250 Hz', 0),
        ('EQ 32 315 Hz', 0), ('EQ 32 400 Hz', 0), ('EQ 32 500 Hz', 0), ('EQ 32 630 Hz', 0),
        ('EQ 32 800 Hz', 0), ('EQ 32 1 kHz', 0), ('EQ 32 1.25 kHz', 0), ('EQ 32 1.6 kHz', 0),
        ('EQ 32 2 kHz', 0), ('EQ 32 2.5 kHz', 0), ('EQ 32 3.15 kHz', 0), ('EQ 32 4 kHz', 0),
        ('EQ 32 5 kHz', 0), ('EQ 32 6.3 kHz', 0), ('EQ 32 8 kHz', 0), ('EQ 32 10 kHz', 0),
        ('EQ 32 12.5 kHz', 0), ('EQ 32 16 kHz', 0), ('EQ 32 18 kHz', 0), ('EQ 32 20 kHz', 0),
        ('EQ 32 Range', 1), ('EQ 32 Q', 4.3), ('EQ 32 Out Gain', 0), ('EQ 32 Mode', 0), ('EQ 32 R 20 Hz', 0),
        ('EQ 32 R 25 Hz', 0), ('EQ 32 R 31.5 Hz', 0), ('EQ 32 R 40 Hz', 0), ('EQ 32 R 50 Hz', 0),
        ('EQ 32 R 63 Hz', 0), ('EQ 32 R 80 Hz', 0), ('EQ 32 R 100 Hz', 0), ('EQ 32 R 125 Hz', 0),
        ('EQ 32 R 160 Hz', 0), ('EQ 32 R 200 Hz', 0), ('EQ 32 R 250 Hz', 0), ('EQ 32 R 315 Hz', 0),
        ('EQ 32 R 400 Hz', 0), ('EQ 32 R 500 Hz', 0), ('EQ 32 R 630 Hz', 0), ('EQ 32 R 800 Hz', 0),
        ('EQ 32 R 1 kHz', 0), ('EQ 32 R 1.25 kHz', 0), ('EQ 32 R 1.6 kHz', 0), ('EQ 32 R 2 kHz', 0),
        ('EQ 32 R 2.5 kHz', 0), ('EQ 32 R 3.15 kHz', 0), ('EQ 32 R 4 kHz', 0), ('EQ 32 R 5 kHz', 0),
        ('EQ 32 R 6.3 kHz', 0), ('EQ 32 R 8 kHz', 0), ('EQ 32 R 10 kHz', 0), ('EQ 32 R 12.5 kHz', 0),
        ('EQ 32 R 16 kHz', 0), ('EQ 32 R 18 kHz', 0), ('EQ 32 R 20 kHz', 0), ('EQ 32 RTA', 1),
        ('Chorus Rate', 0.6), ('Chorus Depth', 50), ('Chorus Voices', 3), ('Chorus Delay', 14),
        ('Chorus Feedback', 0), ('Chorus Spread', 100), ('Chorus Hi Cut', 14000), ('Chorus Mix', 50),
        ('Phaser Sync', 0), ('Phaser Rate', 0.4), ('Phaser Note', 15), ('Phaser Stages', 1),
        ('Phaser Freq', 800), ('Phaser Depth', 70), ('Phaser Feedback', 40), ('Phaser Spread', 90),
        ('Phaser Mix', 50), ('Flanger Sync', 0), ('Flanger Rate', 0.25), ('Flanger Note', 15),
        ('Flanger Delay', 2), ('Flanger Depth', 70), ('Flanger Feedback', 50), ('Flanger Hi Cut', 9000),
        ('Flanger Spread', 90), ('Flanger Mix', 50), ('Distortion Mode', 0), ('Distortion Drive', 14),
        ('Distortion Bias', 0), ('Distortion Tone', 65), ('Distortion Bits', 8), ('Distortion Down', 4),
        ('Distortion Output', -10), ('Distortion Mix', 100), ('Harmonizer Range', 1),
        ('Harmonizer Gate', -50), ('Harmonizer Key Mode', 1), ('Harmonizer Key', 0), ('Harmonizer Scale', 0),
        ('Harmonizer Mode', 0), ('Harmonizer Chord Resp', 250), ('Harmonizer Voices', 2),
        ('Harmonizer V1 Interval', 2), ('Harmonizer V1 Level', -4), ('Harmonizer V1 Pan', -35),
        ('Harmonizer V2 Interval', 4), ('Harmonizer V2 Level', -4), ('Harmonizer V2 Pan', 35),
        ('Harmonizer V3 Interval', -3), ('Harmonizer V3 Level', -6), ('Harmonizer V3 Pan', -70),
        ('Harmonizer V4 Interval', 7), ('Harmonizer V4 Level', -9), ('Harmonizer V4 Pan', 70),
        ('Harmonizer Pitch Lock', 30), ('Harmonizer Glide', 30), ('Harmonizer Humanize', 35),
        ('Harmonizer Formant', 0), ('Harmonizer Consonants', 60), ('Harmonizer Dry', 0),
        ('Harmonizer Harmony', 0), ('Harmonizer V1 Mute', 0), ('Harmonizer V2 Mute', 0),
        ('Harmonizer V3 Mute', 0), ('Harmonizer V4 Mute', 0), ('Harmonizer V1 Solo', 0),
        ('Harmonizer V2 Solo', 0), ('Harmonizer V3 Solo', 0), ('Harmonizer V4 Solo', 0),
        ('Transposer Transpose', 0), ('Transposer Fine', 0), ('Transposer Window', 50),
        ('Transposer Mix', 100), ('Delay Mode', 0), ('Delay Base', 0), ('Delay Time', 375),
        ('Delay Note', 10), ('Delay R Ratio', 100), ('Delay Feedback', 35), ('Delay Lo Cut', 80),
        ('Delay Hi Cut', 7000), ('Delay Mix', 100), ('Auto Pan Sync', 1), ('Auto Pan Rate', 1),
        ('Auto Pan Note', 10), ('Auto Pan Shape', 0), ('Auto Pan Depth', 100), ('Auto Pan Phase', 0),
        ('Auto Pan Smooth', 8), ('Auto Pan Centre', 0), ('Tremolo Sync', 1), ('Tremolo Rate', 5),
        ('Tremolo Note', 7), ('Tremolo Shape', 0), ('Tremolo Depth', 60), ('Tremolo Stereo', 0),
        ('Tremolo Phase', 0), ('Tremolo Smooth', 2), ('Reverb Mode', 1), ('Reverb Pre-Delay', 20),
        ('Reverb Size', 50), ('Reverb Decay', 2.2), ('Reverb Damping', 40), ('Reverb Diffusion', 70),
        ('Reverb Modulation', 30), ('Reverb Width', 100), ('Reverb Lo Cut', 100), ('Reverb Hi Cut', 12000),
        ('Reverb Mix', 100), ('Gate Reverb Reserved 1', 0), ('Gate Reverb Reserved 2', 0),
        ('Gate Reverb Reserved 3', 0), ('Gate Reverb Reserved 4', 0), ('Gate Reverb Reserved 5', 0),
        ('Gate Reverb Reserved 6', 0), ('Gate Reverb Reserved 7', 0), ('Gate Reverb Reserved 8', 0),
        ('Gate Reverb Reserved 9', 0), ('Gate Reverb Reserved 10', 0), ('Gate Reverb Reserved 11', 0),
        ('Gate Reverb Reserved 12', 0), ('Non-Lin Reverb Reserved 1', 0), ('Non-Lin Reverb Reserved 2', 0),
        ('Non-Lin Reverb Reserved 3', 0), ('Non-Lin Reverb Reserved 4', 0), ('Non-Lin Reverb Reserved 5', 0),
        ('Non-Lin Reverb Reserved 6', 0), ('Non-Lin Reverb Reserved 7', 0), ('Non-Lin Reverb Reserved 8', 0),
        ('Vocal Reverb Mode', 2), ('Vocal Reverb Pre-Delay', 60), ('Vocal Reverb Size', 55),
        ('Vocal Reverb Decay', 1.8), ('Vocal Reverb Damping', 45), ('Vocal Reverb De-Ess', 50),
        ('Vocal Reverb Duck', 6), ('Vocal Reverb Duck Release', 400), ('Vocal Reverb Width', 100),
        ('Vocal Reverb Lo Cut', 250), ('Vocal Reverb Hi Cut', 9000), ('Vocal Reverb Mix', 100),
        ('Studio Vocal Reverb Reserved 1', 0), ('Studio Vocal Reverb Reserved 2', 0),
        ('Studio Vocal Reverb Reserved 3', 0), ('Studio Vocal Reverb Reserved 4', 0),
        ('Studio Vocal Reverb Reserved 5', 0), ('Studio Vocal Reverb Reserved 6', 0),
        ('Studio Vocal Reverb Reserved 7', 0), ('Studio Vocal Reverb Reserved 8', 0),
        ('Studio Vocal Reverb Reserved 9', 0), ('Studio Vocal Reverb Reserved 10', 0),
        ('Studio Vocal Reverb Reserved 11', 0), ('Studio Vocal Reverb Reserved 12', 0),
        ('Studio Vocal Reverb Reserved 13', 0), ('Studio Vocal Reverb Reserved 14', 0),
        ('Studio Vocal Reverb Reserved 15', 0), ('Studio Vocal Reverb Reserved 16', 0),
        ('Studio Vocal Reverb Reserved 17', 0), ('Studio Vocal Reverb Reserved 18', 0),
        ('Studio Vocal Reverb Reserved 19', 0), ('Tempo Detector Apply', 1), ('Tempo Detector Mode', 0),
        ('Tempo Detector Min', 60), ('Tempo Detector Max', 200), ('Tempo Detector Sens', 50),
        ('Tempo Detector Octave', 1), ('Tempo Detector Reset', 0), ('Meter Reset', 0), ('Meter Target', -14),
        ('Meter Zoom', 0), ('Spectrum Source', 0), ('Spectrum Res', 1), ('Spectrum Mode', 0),
        ('Spectrum Decay', 1), ('Spectrum Slope', 1), ('Spectrum Range', 1), ('Spectrum Hold', 1),
        ('Test Tone Wave', 0), ('Test Tone Freq', 1000), ('Test Tone Level', -18), ('Test Tone Channels', 0),
        ('Test Tone Mode', 0), ('Test Tone Sweep', 10), ('Stereo Image Reserved 1', 0),
        ('Stereo Image Reserved 2', 0), ('Stereo Image Reserved 3', 0), ('Stereo Image Reserved 4', 0),
        ('Stereo Image Reserved 5', 0), ('Stereo Image Reserved 6', 0), ('Stereo Image Reserved 7', 0),
        ('Stereo Image Reserved 8', 0), ('Stereo Image Reserved 9', 0), ('Stereo Image Reserved 10', 0),
        ('Stereo Image Reserved 11', 0), ('Stereo Image Reserved 12', 0), ('Stereo Image Reserved 13', 0),
        ('Stereo Image Reserved 14', 0), ('Stereo Image Reserved 15', 0), ('Stereo Image Reserved 16', 0),
        ('Stereo Image Reserved 17', 0), ('Stereo Image Reserved 18', 0), ('Stereo Image Reserved 19', 0),
        ('Stereo Image Reserved 20', 0), ('Stereo Image Reserved 21', 0), ('Stereo Image Reserved 22', 0),
        ('Stereo Image Reserved 23', 0), ('Stereo Image Reserved 24', 0), ('Stereo Image Reserved 25', 0),
        ('Stereo Image Reserved 26', 0), ('Stereo Image Reserved 27', 0), ('Stereo Image Reserved 28', 0),
        ('Stereo Image Reserved 29', 0), ('Stereo Image Reserved 30', 0), ('Dezedu Rer-o Threshold', 15),
        ('Dezedu Rer-o Ratio', 1), ('Dezedu Rer-o Attack', 3), ('Dezedu Rer-o Release', 1),
        ('Dezedu Rer-o Make-Up', 0), ('Dezedu Rer-o SC Filter', 0), ('Dezedu Rer-o Mix', 100),
        ('Dezedu Rer-o Trim', 0), ('Dezedu Rer-o Rate-S', 10), ('Dezedu Rer-o In', 1),
        ('Dezedu Rer-o Analog', 0), ('Dezedu Rer-o Fade', 0), ('VU Meter Calibration', 1),
        ('VU Meter Mode', 0), ('VU Meter Backlight', 1), ('VU Meter Peak Hold', 2),
        ('Vinyl Noise Crackle', 35), ('Vinyl Noise Density', 40), ('Vinyl Noise Pop', 12),
        ('Vinyl Noise Size', 50), ('Vinyl Noise Tick', -30), ('Vinyl Noise Tone', 4200),
        ('Vinyl Noise Hiss', -42), ('Vinyl Noise Colour', 0), ('Vinyl Noise Rumble', -48),
        ('Vinyl Noise Hum Freq', 0), ('Vinyl Noise Hum', -54), ('Vinyl Noise Harmonics', 30),
        ('Vinyl Noise Speed', 0), ('Vinyl Noise Age LP', 9500), ('Vinyl Noise Age HP', 35),
        ('Vinyl Noise Warp', 0.2), ('Vinyl Noise Warp Rate', 0.5), ('Vinyl Noise Noise', 0),
        ('Vinyl Noise Mix', 100), ('Vinyl Noise Out', 0), ('Vinyl Noise Noise only', 0),
        ('Tape Stop Stop', 0), ('Tape Stop Trigger', 0), ('Tape Stop Motor', 0), ('Tape Stop Stop Time', 1.2),
        ('Tape Stop Curve', 35), ('Tape Stop Hold', 0.3), ('Tape Stop Start Time', 0.4),
        ('Tape Stop Tone Loss', 40), ('Tape Stop Wobble', 10), ('Tape Stop Mix', 100), ('Tape Stop Out', 0),
        ('Tape Stop Every', 1), ('Tape Stop At', 3), ('Tape Stop Length', 2), ('Opto Comp Reserved 1', 0),
        ('Opto Comp Reserved 2', 0), ('Opto Comp Reserved 3', 0), ('Opto Comp Reserved 4', 0),
        ('Opto Comp Reserved 5', 0), ('Opto Comp Reserved 6', 0), ('Opto Comp Reserved 7', 0),
        ('FET Comp Reserved 1', 0), ('FET Comp Reserved 2', 0), ('FET Comp Reserved 3', 0),
        ('FET Comp Reserved 4', 0), ('FET Comp Reserved 5', 0), ('FET Comp Reserved 6', 0),
        ('FET Comp Reserved 7', 0), ('FET Comp Reserved 8', 0), ('FET Comp Reserved 9', 0),
        ('FET Comp Reserved 10', 0), ('Utility Gain', 0), ('Utility Pan', 0), ('Utility Width', 100),
        ('Utility Phase L', 0), ('Utility Phase R', 0), ('Utility Swap L / R', 0), ('Utility Mono', 0),
        ('Utility Mute L', 0), ('Utility Mute R', 0), ('Utility DC Filter', 0), ('Utility Mode', 0),
        ('(unused) Unused 1', 0), ('(unused) Unused 2', 0), ('Hum Remover Mains', 2),
        ('Hum Remover Harmonics', 5), ('Hum Remover Width (Q)', 30), ('Hum Remover Depth', 30),
        ('Loudness Target Target', -16), ('Loudness Target Range', 12), ('Loudness Target Ceiling', -1),
        ('Loudness Target Speed', 1), ('Loudness Target Gate', -50), ('De-plosive + De-click Reserved 1', 0),
        ('De-plosive + De-click Reserved 2', 0), ('De-plosive + De-click Reserved 3', 0),
        ('De-plosive + De-click Reserved 4', 0), ('De-plosive + De-click Reserved 5', 0),
        ('De-plosive + De-click Reserved 6', 0), ('De-plosive + De-click Reserved 7', 0),
        ('De-plosive + De-click Reserved 8', 0), ('Feedback Killer Sensitivity', 1),
        ('Feedback Killer Max Notches', 8), ('Feedback Killer Depth', 12), ('Feedback Killer Release', 20),
        ('Feedback Killer Width', 0), ('Feedback Killer Learn', 0), ('Feedback Killer Hold', 0),
        ('Feedback Killer Clear All', 0), ('Voice Changer Character', 0), ('Voice Changer Pitch', 0),
        ('Voice Changer Formant', 0), ('Voice Changer Robot', 0), ('Voice Changer Whisper', 0),
        ('Voice Changer Glide', 40), ('Voice Changer Range', 1), ('Voice Changer Mix', 100),
        ('Voice Changer Output', 0), ('Pitch Corrector Key', 0), ('Pitch Corrector Scale', 0),
        ('Pitch Corrector Style', 0), ('Pitch Corrector Retune', 25), ('Pitch Corrector Amount', 100),
        ('Pitch Corrector Formant', 0), ('Pitch Corrector Range', 1), ('Pitch Corrector Mix', 100),
        ('Pitch Corrector Latency', 0), ('Pitch Corrector Snap to', 2), ('Pitch Corrector Key Mode', 0),
        ('Pitch Corrector Chord Resp', 250), ('Passive EQ Low Freq', 2), ('Passive EQ Low Boost', 0),
        ('Passive EQ Low Atten', 0), ('Passive EQ High Freq', 3), ('Passive EQ High Boost', 0),
        ('Passive EQ Bandwidth', 4), ('Passive EQ Atten Freq', 1), ('Passive EQ High Atten', 0),
        ('Passive EQ Output', 0), ('Passive EQ EQ In', 1), ('Tape Machine Reserved 1', 0),
        ('Tape Machine Reserved 2', 0), ('Tape Machine Reserved 3', 0), ('Tape Machine Reserved 4', 0),
        ('Tape Machine Reserved 5', 0), ('Tape Machine Reserved 6', 0), ('Tape Machine Reserved 7', 0),
        ('Tape Machine Reserved 8', 0), ('Tube Comp Reserved 1', 0), ('Tube Comp Reserved 2', 0),
        ('Tube Comp Reserved 3', 0), ('Tube Comp Reserved 4', 0), ('Tube Comp Reserved 5', 0),
        ('Tube Comp Reserved 6', 0), ('Tube Comp Reserved 7', 0), ('Tube Comp Reserved 8', 0),
        ('Sample Delay Mode', 0), ('Sample Delay Delay', 0), ('Sample Delay Samples', 0),
        ('Sample Delay Delay R', 0), ('Sample Delay Samples R', 0), ('Bass Mono Reserved 1', 0),
        ('Bass Mono Reserved 2', 0), ('Bass Mono Reserved 3', 0), ('M/S EQ Reserved 1', 0),
        ('M/S EQ Reserved 2', 0), ('M/S EQ Reserved 3', 0), ('M/S EQ Reserved 4', 0),
        ('M/S EQ Reserved 5', 0), ('M/S EQ Reserved 6', 0), ('M/S EQ Reserved 7', 0),
        ('M/S EQ Reserved 8', 0), ('M/S EQ Reserved 9', 0), ('M/S EQ Reserved 10', 0),
        ('M/S EQ Reserved 11', 0), ('M/S EQ Reserved 12', 0), ('M/S EQ Reserved 13', 0),
        ('M/S EQ Reserved 14', 0), ('M/S EQ Reserved 15', 0), ('M/S EQ Reserved 16', 0),
        ('M/S EQ Reserved 17', 0), ('M/S EQ Reserved 18', 0), ('M/S EQ Reserved 19', 0),
        ('M/S EQ Reserved 20', 0), ('M/S EQ Reserved 21', 0), ('M/S EQ Reserved 22', 0),
        ('M/S EQ Reserved 23', 0), ('M/S EQ Reserved 24', 0), ('M/S EQ Reserved 25', 0),
        ('M/S EQ Reserved 26', 0), ('M/S EQ Reserved 27', 0), ('Exciter Reserved 1', 0),
        ('Exciter Reserved 2', 0), ('Exciter Reserved 3', 0), ('Exciter Reserved 4', 0),
        ('Exciter Reserved 5', 0), ('Vocal Rider Reserved 1', 0), ('Vocal Rider Reserved 2', 0),
        ('Vocal Rider Reserved 3', 0), ('Vocal Rider Reserved 4', 0), ('Vocal Rider Reserved 5', 0),
        ('Vocal Rider Reserved 6', 0), ('Vocal Rider Reserved 7', 0), ('Vocal Rider Reserved 8', 0),
        ('Vocal Rider Reserved 9', 0), ('Spectral Ducking Reserved 1', 0), ('Spectral Ducking Reserved 2', 0),
        ('Spectral Ducking Reserved 3', 0), ('Spectral Ducking Reserved 4', 0),
        ('Spectral Ducking Reserved 5', 0), ('Spectral Ducking Reserved 6', 0), ('Auto Wah Mode', 0),
        ('Auto Wah Min', 300), ('Auto Wah Max', 2500), ('Auto Wah Resonance', 5),
        ('Auto Wah Sensitivity', 18), ('Auto Wah Attack', 5), ('Auto Wah Release', 150),
        ('Auto Wah Mix', 100), ('Bitcrusher Bits', 8), ('Bitcrusher Downsample', 4), ('Bitcrusher Dither', 0),
        ('Bitcrusher Mix', 100), ('Sub Booster Mode', 0), ('Sub Booster Source Freq', 120),
        ('Sub Booster Sub Freq', 50), ('Sub Booster Boost Freq', 55), ('Sub Booster Boost Q', 1),
        ('Sub Booster Amount', 50), ('Sub Booster Tight', 60), ('Sub Booster Mono Sub', 1),
        ('Sub Booster Harmonics', 25), ('Sub Booster Infrasonic Cut', 28), ('Sub Booster Output', 0),
        ('Sub Booster Safe', 1), ('Sub Booster Mono Below', 0), ('Sub Booster Mono Freq', 120),
        ('Megaphone Low Cut', 450), ('Megaphone High Cut', 3200), ('Megaphone Horn Freq', 1400),
        ('Megaphone Resonance', 6), ('Megaphone Drive', 55), ('Megaphone Hiss', 0), ('Megaphone Mono', 1),
        ('Megaphone Mix', 100), ('Megaphone Output', 0), ('Convolution Reserved 1', 0),
        ('Convolution Reserved 2', 0), ('Convolution Reserved 3', 0), ('Convolution Reserved 4', 0),
        ('Convolution Reserved 5', 0), ('Convolution Reserved 6', 0), ('Convolution Reserved 7', 0),
        ('VCA Comp Reserved 1', 0), ('VCA Comp Reserved 2', 0), ('VCA Comp Reserved 3', 0),
        ('VCA Comp Reserved 4', 0), ('Console EQ EQ In', 1), ('Console EQ Input Gain', 0),
        ('Console EQ High Pass', 0), ('Console EQ Low', 0), ('Console EQ Low Freq', 1), ('Console EQ Mid', 0),
        ('Console EQ Mid Freq', 2), ('Console EQ High', 0), ('Console EQ Drive', 0), ('Console EQ Output', 0),
        ('Plate Reverb Decay', 2), ('Plate Reverb Damping', 50), ('Plate Reverb Pre-Delay', 0),
        ('Plate Reverb Low Cut', 80), ('Plate Reverb Mix', 100), ('Plate Reverb Width', 100),
        ('Bass Contour Level', 0), ('Bass Contour Drive', 0), ('Bass Contour Tune', 120),
        ('Bass Contour Mix', -6), ('Bass Contour AutoTrace', 0), ('Bass Contour Phase', 0),
        ('Bass Contour Solo', 0), ('Spectral Exciter Reserved 1', 0), ('Spectral Exciter Reserved 2', 0),
        ('Spectral Exciter Reserved 3', 0), ('Spectral Exciter Reserved 4', 0),
        ('Spectral Exciter Reserved 5', 0), ('Spectral Exciter Reserved 6', 0),
        ('Spectral Exciter Reserved 7', 0), ('Spectral Exciter Reserved 8', 0),
        ('Spectral Exciter Reserved 9', 0), ('Spectral Exciter Reserved 10', 0),
        ('Spectral Exciter Reserved 11', 0), ('Spectral Exciter Reserved 12', 0),
        ('Thrust Comp Reserved 1', 0), ('Thrust Comp Reserved 2', 0), ('Thrust Comp Reserved 3', 0),
        ('Thrust Comp Reserved 4', 0), ('Thrust Comp Reserved 5', 0), ('Thrust Comp Reserved 6', 0),
        ('Thrust Comp Reserved 7', 0), ('Thrust Comp Reserved 8', 0), ('Thrust Comp Reserved 9', 0),
        ('Thrust Comp Reserved 10', 0), ('Character Comp Reserved 1', 0), ('Character Comp Reserved 2', 0),
        ('Character Comp Reserved 3', 0), ('Character Comp Reserved 4', 0), ('Character Comp Reserved 5', 0),
        ('Character Comp Reserved 6', 0), ('Character Comp Reserved 7', 0), ('Character Comp Reserved 8', 0),
        ('Space Echo Reserved 1', 0), ('Space Echo Reserved 2', 0), ('Space Echo Reserved 3', 0),
        ('Space Echo Reserved 4', 0), ('Space Echo Reserved 5', 0), ('Space Echo Reserved 6', 0),
        ('Space Echo Reserved 7', 0), ('Space Echo Reserved 8', 0), ('Sibilance Control Frequency', 6000),
        ('Sibilance Control Threshold', -10), ('Sibilance Control Max Reduction', 10),
        ('Sibilance Control Listen', 0), ('Dimension Chorus Mode', 2), ('Dimension Chorus Width', 100),
        ('Dimension Chorus Mix', 50), ('Digital Hall Program', 0), ('Digital Hall Reverb Time', 2.4),
        ('Digital Hall Bass Time', 1), ('Digital Hall Crossover', 500), ('Digital Hall Treble Decay', 6000),
        ('Digital Hall Depth', 60), ('Digital Hall Pre-Delay', 0), ('Digital Hall Mix', 100),
        ('Chorus Sync', 0), ('Chorus Note', 15),
    ],
    'Harmonizer': [
        ('Range', 1), ('Gate', -50), ('Key Mode', 1), ('Key', 0), ('Scale', 0), ('Mode', 0),
        ('Chord Resp', 250), ('Voices', 2), ('V1 Interval', 2), ('V1 Level', -4), ('V1 Pan', -35),
        ('V2 Interval', 4), ('V2 Level', -4), ('V2 Pan', 35), ('V3 Interval', -3), ('V3 Level', -6),
        ('V3 Pan', -70), ('V4 Interval', 7), ('V4 Level', -9), ('V4 Pan', 70), ('Pitch Lock', 30),
        ('Glide', 30), ('Humanize', 35), ('Formant', 0), ('Consonants', 60), ('Dry', 0), ('Harmony', 0),
        ('Key Source', 0), ('V1 Mute', 0), ('V2 Mute', 0), ('V3 Mute', 0), ('V4 Mute', 0), ('V1 Solo', 0),
        ('V2 Solo', 0), ('V3 Solo', 0), ('V4 Solo', 0),
    ],
    'Limiter': [
        ('Gain', 0), ('Ceiling', -0.3), ('Release', 100), ('Lookahead', 2), ('Live Mode', 0),
    ],
    'Reverb': [
        ('Mode', 1), ('Pre-Delay', 20), ('Size', 50), ('Decay', 2.2), ('Damping', 40), ('Diffusion', 70),
        ('Modulation', 30), ('Width', 100), ('Lo Cut', 100), ('Hi Cut', 12000), ('Mix', 100),
    ],
    'Tempo Detector': [
        ('Apply', 1), ('Mode', 0), ('Min', 60), ('Max', 200), ('Sens', 50), ('Octave', 1), ('Reset', 0),
    ],
    'Vocal Reverb': [
        ('Mode', 2), ('Pre-Delay', 60), ('Size', 55), ('Decay', 1.8), ('Damping', 45), ('De-Ess', 50),
        ('Duck', 6), ('Duck Release', 400), ('Width', 100), ('Lo Cut', 250), ('Hi Cut', 9000), ('Mix', 100),
    ],
    'Voice Denoise': [
        ('Amount', 70), ('Range', 24), ('Attack', 10), ('Release', 250), ('Learn', 0), ('Latency', 0),
    ],
}

# The FX Chain's slots hold a catalogue kind + 1 (0 empty): 6 EQ, 5 Compressor, 9 Limiter.
FX_PRESETS = [
    ("Channel Strip", "Radio Voice", {"HPF": 180.0, "LPF": 7000.0, "Comp Thresh": -18.0, "Comp Makeup": 4.0,
                                      "LMF Gain": -2.0, "HMF Freq": 2500.0, "HMF Gain": 4.0}),
    ("Chorus", "Chorus", {"Rate": 0.8, "Depth": 35.0, "Mix": 40.0}),
    ("Compander", "Vocal", {"Exp Thr": -50.0, "Comp Thr": -16.0, "Comp Ratio": 3.0, "Makeup": 3.0}),
    ("Compressor", "Chat", {"Threshold": -22.0, "Ratio": 3.0, "Knee": 8.0, "Attack": 8.0, "Release": 150.0,
                            "Makeup": 4.0}),
    ("Compressor", "Sample Pad", {"Threshold": -16.0, "Ratio": 2.0, "Attack": 3.0, "Release": 80.0, "Makeup": 2.0}),
    ("Compressor", "TTS", {"Threshold": -26.0, "Ratio": 4.0, "Attack": 5.0, "Release": 120.0, "Makeup": 6.0}),
    ("Delay", "Delay", {"Time": 375.0, "Feedback": 35.0, "Hi Cut": 6000.0, "Mix": 25.0}),
    ("Ducking", "Music", {"Threshold": -30.0, "Range": -12.0, "Attack": 20.0, "Release": 400.0}),
    ("Ducking", "Text To Speech", {"Threshold": -34.0, "Range": -18.0, "Attack": 10.0, "Release": 600.0}),
    ("EQ", "Chorus", {"HP On": 1.0, "HP Freq": 120.0, "B2 Gain": -2.0, "B4 Freq": 3000.0, "B4 Gain": 2.0,
                      "B6 Freq": 9000.0, "B6 Gain": 1.5}),
    ("EQ", "Group Master", {"HP On": 1.0, "HP Freq": 40.0, "B3 Freq": 500.0, "B3 Gain": -0.5,
                            "B6 Freq": 10000.0, "B6 Gain": 1.0}),
    ("EQ", "Music", {"B1 Gain": 1.0, "B4 Gain": -1.5, "B6 Gain": 1.0}),
    ("EQ", "Vocal", {"HP On": 1.0, "HP Freq": 100.0, "B2 Freq": 300.0, "B2 Gain": -3.0, "B4 Freq": 3500.0,
                     "B4 Gain": 2.5, "B6 Freq": 10000.0, "B6 Gain": 2.0}),
    ("FX Chain", "Master Bus", {"Slot 1": 6.0, "Slot 2": 9.0, "Slot 3": 0.0, "EQ Bypass": 0.0,
                                "Limiter Bypass": 0.0, "EQ HP On": 1.0, "EQ HP Freq": 40.0, "EQ B3 Freq": 500.0,
                                "EQ B3 Gain": -0.5, "EQ B6 Freq": 10000.0, "EQ B6 Gain": 1.0,
                                "Limiter Ceiling": -1.0, "Limiter Release": 80.0}),
    ("FX Chain", "Music", {"Slot 1": 6.0, "Slot 2": 5.0, "Slot 3": 0.0, "EQ Bypass": 0.0, "Compressor Bypass": 0.0,
                           "EQ B1 Gain": 1.0, "EQ B4 Gain": -1.5, "EQ B6 Gain": 1.0, "Compressor Threshold": -18.0,
                           "Compressor Ratio": 2.0, "Compressor Release": 200.0, "Compressor Makeup": 2.0}),
    ("FX Chain", "Radio Voice", {"Slot 1": 6.0, "Slot 2": 5.0, "Slot 3": 9.0, "EQ Bypass": 0.0,
                                 "Compressor Bypass": 0.0, "Limiter Bypass": 0.0, "EQ HP On": 1.0,
                                 "EQ HP Freq": 180.0, "EQ LP On": 1.0, "EQ LP Freq": 7000.0, "EQ B4 Gain": 4.0,
                                 "Compressor Threshold": -18.0, "Compressor Ratio": 3.0, "Compressor Makeup": 4.0,
                                 "Limiter Ceiling": -2.0}),
    ("Harmonizer", "Harmonizer", {"V1 Interval": 4.0, "V2 Interval": 7.0}),
    ("Limiter", "Group Master", {"Ceiling": -1.0, "Release": 80.0}),
    ("Limiter", "TTS", {"Gain": 2.0, "Ceiling": -3.0, "Release": 60.0}),
    ("Limiter", "Vocal", {"Gain": 1.0, "Ceiling": -2.0, "Release": 100.0}),
    ("Reverb", "Reverb", {"Size": 60.0, "Decay": 2.5, "Mix": 30.0}),
    ("Reverb", "Sample Pad", {"Size": 40.0, "Decay": 1.5, "Mix": 20.0}),
    ("Reverb", "Vocal Reverb", {"Size": 55.0, "Decay": 2.0, "Lo Cut": 200.0, "Mix": 25.0}),
    ("Tempo Detector", "Music", {}),
    ("Vocal Reverb", "Vocal Verb", {"Pre-Delay": 20.0, "Mix": 25.0}),
    ("Voice Denoise", "Vocal", {"Amount": 60.0, "Range": 20.0}),
]


def fx_preset(effect, preset, changes):
    order = PARAMS[effect]
    unknown = set(changes) - {name for name, _ in order}
    if unknown:
        raise SystemExit("%s preset %s names unknown parameters: %s" % (effect, preset, sorted(unknown)))
    values = [float(changes.get(name, default)) for name, default in order]
    return json.dumps({"type": EFFECT_TYPES[effect], "values": values}, indent=2) + "\n"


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
    # The mixer a first start builds anyway, with a rumble filter on the first (microphone) input.
    names = {0: "Audio", 1: "Inst", 2: "Aux", 3: "Group"}
    layout = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 1), (2, 1), (3, 1), (4, 1)]
    strips = []
    for kind, index in layout:
        name = "Master" if kind == 4 else "%s %d" % (names[kind], index)
        hpf = 80 if (kind, index) == (0, 1) else 0
        settings = channel_settings(0.0, 0.0, hpf, [])
        # Audio n listens to hardware input n (input ids 1..), the others to none (17); the master plays
        # on the first output pair (10).
        settings["inputId"] = index if kind == 0 else 17
        if kind == 4:
            settings["outputId"] = 10
        strips.append({"type": kind, "index": index, "name": name, "settings": settings})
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
    for effect, preset, changes in FX_PRESETS:
        with open(out("FX_%s__%s.vellfxpreset" % (effect, preset)), "w", encoding="utf-8") as f:
            f.write(fx_preset(effect, preset, changes))
    for name, fader, pan, hpf, inserts in CHANNEL_PRESETS:
        with open(out(name), "wb") as f:
            plistlib.dump(channel_settings(fader, pan, hpf, inserts), f, sort_keys=False)
    with open(out("My Preset.vellnomi"), "wb") as f:
        plistlib.dump(project(), f, sort_keys=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
