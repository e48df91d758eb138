#!/usr/bin/env python3
"""Writes the default skin's images as SVG sources, drawn at the design width
1920, and a CMake list of them for the build to render.

Usage: skinart.py <svg folder>

An SVG is rewritten only when its text changes, so the build renders only the
images whose description changed. Each image names the colour that lies under
it on screen: edges are blended against that colour, and pixels that the art
does not touch become holes (the skin's key colour) when rendered.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs as G  # noqa: E402
import palette as P  # noqa: E402

IMAGES = []  # (name, ext, w, h, mode, under, svg)

# Seven states in button order; the outline never changes between them.
STATES = ("N", "H", "D", "TN", "TH", "TD", "U")


def add(name, w, h, body, under, mode="holes", ext="png"):
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d">\n%s\n</svg>\n' % (w, h, w, h, body))
    IMAGES.append((name, ext, w, h, mode, under, svg))


def rrect(x, y, w, h, r, fill="none", stroke="none", sw=0):
    # The stroke lies inside the box so that every state keeps one outline.
    i = sw / 2.0
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" '
            'stroke-width="%g"/>' % (x + i, y + i, w - sw, h - sw, max(r - i, 0), fill, stroke, sw))


def line_glyph(d, cx, cy, size, colour, stroke):
    """A 24-grid glyph centred at (cx, cy), size pixels wide, stroke in pixels."""
    s = size / 24.0
    return ('<g transform="translate(%g %g) scale(%g)"><path d="%s" fill="none" stroke="%s" '
            'stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"/></g>'
            % (cx - size / 2.0, cy - size / 2.0, s, d, colour, stroke / s))


def text_strokes(text, x, y, height, colour, stroke):
    """Letters of the stroke alphabet, top-left at (x, y), height in pixels."""
    s = height / 6.0
    out = []
    for i, ch in enumerate(text):
        if ch == " ":
            continue
        out.append('<g transform="translate(%g %g) scale(%g)"><path d="%s" fill="none" stroke="%s" '
                   'stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"/></g>'
                   % (x + i * G.LETTER_ADVANCE * s, y, s, G.LETTERS[ch], colour, stroke / s))
    return "".join(out)


def text_width(text, height):
    s = height / 6.0
    return ((len(text) - 1) * G.LETTER_ADVANCE + 4) * s


# ---- Button states ------------------------------------------------------

def state_look(state):
    """Fill, outline, ink and the pressed offset of one state."""
    looks = {
        "N": (P.INK3, P.LINE2, P.TEXT_SOFT, 0),
        "H": (P.RAISED_HI, P.LINE_HI, P.TEXT, 0),
        "D": (P.SUNK, P.LINE2, P.TEXT, 1),
        "TN": (P.ACCENT, P.ACCENT, P.INK0, 0),
        "TH": (P.ACCENT_HI, P.ACCENT_HI, P.INK0, 0),
        "TD": (P.ACCENT_LO, P.ACCENT_LO, P.INK0, 1),
        "U": (P.INK2, P.LINE, P.MUTE, 0),
    }
    return looks[state]


def button(prefix, w, h, r, under, content=None, states=STATES, look=state_look):
    for st in states:
        fill, outline, ink, dy = look(st)
        body = rrect(0, 0, w, h, r, fill, outline, 2)
        if content:
            body += '<g transform="translate(0 %d)">%s</g>' % (dy, content(ink, st))
        add("%s_%s" % (prefix, st), w, h, body, under)


def icon_button(prefix, d, under, size=48, glyph_size=24, hover_ink=None, states=STATES):
    def look(st):
        fill, outline, ink, dy = state_look(st)
        if hover_ink and st in ("H", "D"):
            ink = hover_ink
        return fill, outline, ink, dy
    button(prefix, size, size, 10, under,
           lambda ink, st: line_glyph(d, size / 2.0, size / 2.0, glyph_size, ink, 2), states, look)


def caption_button(prefix, w, h, under, states=STATES):
    # The caption is drawn by the program; the image is the plate alone.
    button(prefix, w, h, 10, under, None, states)


def switch(prefix, under):
    w, h = 64, 32

    def body(st):
        toggled = st.startswith("T")
        track, outline, knob, _ = state_look(st)
        if not toggled:
            knob = {"N": P.DIM, "H": P.TEXT, "D": P.TEXT_SOFT, "U": P.MUTE}[st]
        cx = w - 16 if toggled else 16
        out = rrect(0, 0, w, h, 16, track, outline, 2)
        out += '<circle cx="%g" cy="%g" r="9" fill="%s"/>' % (cx, 16 + (1 if st in ("D", "TD") else 0), knob)
        return out

    for st in STATES:
        add("%s_%s" % (prefix, st), w, h, body(st), under)


def radio(prefix, under):
    size = 40

    def body(st):
        toggled = st.startswith("T")
        ring = {"N": P.LINE_HI, "H": P.DIM, "D": P.LINE2, "TN": P.ACCENT, "TH": P.ACCENT_HI,
                "TD": P.ACCENT_LO, "U": P.LINE}[st]
        fill = {"H": P.RAISED_HI, "D": P.SUNK, "U": P.INK2}.get(st, P.INK3)
        out = '<circle cx="20" cy="20" r="17" fill="%s" stroke="%s" stroke-width="2.5"/>' % (fill, ring)
        if toggled:
            out += '<circle cx="20" cy="%d" r="9" fill="%s"/>' % (20 + (1 if st == "TD" else 0), ring)
        elif st == "U":
            out += '<path d="M13 20h14" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % P.LINE2
        return out

    for st in STATES:
        add("%s_%s" % (prefix, st), size, size, body(st), under)


def numbered_button(prefix, w, h, number, under, with_tile=False):
    def content(ink, st):
        hgt = 18
        tw = text_width(number, hgt)
        out = ""
        if with_tile:
            out += rrect(w / 2.0 - 30, h / 2.0 - 19, 60, 38, 6, "none", ink, 2)
        out += text_strokes(number, (w - tw) / 2.0, (h - hgt) / 2.0, hgt, ink, 2.6)
        return out
    button(prefix, w, h, 10, under, content)


# ---- Backgrounds --------------------------------------------------------

MAIN_W, MAIN_H = 1920, 1080
HEADER_H = 88
PAGE_X, PAGE_Y, PAGE_W, PAGE_H = 304, 512, 1584, 536


def main_background():
    body = [
        '<defs><linearGradient id="rule" x1="0" x2="1" y1="0" y2="0">'
        '<stop offset="0" stop-color="%s" stop-opacity="0.9"/>'
        '<stop offset="0.35" stop-color="%s" stop-opacity="0.25"/>'
        '<stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient></defs>' % (P.ACCENT, P.ACCENT, P.ACCENT),
        '<rect width="%d" height="%d" fill="%s"/>' % (MAIN_W, MAIN_H, P.INK1),
        '<rect width="%d" height="%d" fill="%s"/>' % (MAIN_W, HEADER_H, P.INK0),
        '<rect y="%d" width="%d" height="2" fill="%s"/>' % (HEADER_H, MAIN_W, P.LINE),
        '<rect y="%d" width="%d" height="2" fill="url(#rule)"/>' % (HEADER_H, MAIN_W),
        # The page area, covered by the pages once they are shown.
        rrect(PAGE_X, PAGE_Y, PAGE_W, PAGE_H, 0, P.INK2, P.LINE, 2),
        # Rules that frame the top zone and the page column.
        '<rect x="32" y="496" width="1856" height="2" fill="%s"/>' % P.LINE,
    ]
    add("bg", MAIN_W, MAIN_H, "\n".join(body), P.INK1, mode="opaque", ext="jpg")


def page_background():
    body = [
        '<rect width="%d" height="%d" fill="%s"/>' % (PAGE_W, PAGE_H, P.INK2),
        rrect(0, 0, PAGE_W, PAGE_H, 0, "none", P.LINE, 2),
        '<rect x="32" y="72" width="%d" height="2" fill="%s"/>' % (PAGE_W - 64, P.LINE),
        '<rect x="32" y="71" width="64" height="4" rx="2" fill="%s"/>' % P.ACCENT,
    ]
    add("page_bg", PAGE_W, PAGE_H, "\n".join(body), P.INK2, mode="opaque")


# ---- Main window --------------------------------------------------------

TILE_W, TILE_H = 384, 152
GADGET_ICONS = [
    (G.CHIP + " " + G.PULSE_IN),
    (G.CHIP + " " + G.BAR_IN),
    (G.CHIP + " " + G.ARROW_IN),
    (G.MEMORY + " " + G.PULSE_TOP),
    (G.MEMORY + " " + G.BAR_TOP),
    (G.MEMORY + " " + G.ARROW_TOP),
    G.THERMO,
    G.BOLT,
    G.PLUG,
    G.GAUGE,
    G.PIE,
    G.FAN,
    G.FAN + " " + G.RING,
    G.FAN,
    G.FAN + " " + G.RING,
    G.RING + " M13 6.5L8 13h4.5l-1 5 5-7h-4.5z",
    G.MONITOR + " " + G.FPS_LINE,
    G.MONITOR + " " + G.FPS_BARS,
]
SECOND_FAN = {13, 14}  # quantities of the second fan carry a "2"


def gadget_tile():
    body = rrect(0, 0, TILE_W, TILE_H, 14, P.INK3, P.LINE, 2)
    body += '<rect x="84" y="46" width="64" height="3" rx="1.5" fill="%s"/>' % P.ACCENT_DEEP
    add("gadget_bg", TILE_W, TILE_H, body, P.INK1)


def gadget_icons():
    for i, d in enumerate(GADGET_ICONS):
        body = '<rect width="45" height="45" fill="%s"/>' % P.INK3
        body += line_glyph(d, 22.5, 22.5, 40, P.ACCENT, 3)
        if i in SECOND_FAN:
            body += '<rect x="29" y="27" width="16" height="18" fill="%s"/>' % P.INK3
            body += text_strokes("2", 32, 30, 12, P.ACCENT, 2.4)
        add("gadget_icon_%02d" % (i + 1), 45, 45, body, P.INK3, mode="opaque")


def logo_and_brand():
    # Logo: a kestrel's wing as two chevrons, then the product word.
    def logo(ink, st):
        mark = ('<path d="M6 34L20 14l10 12 M20 34l10-12 10 12" fill="none" stroke="%s" stroke-width="4" '
                'stroke-linecap="round" stroke-linejoin="round"/>' % (P.ACCENT if not st.startswith("U") else ink))
        return mark + text_strokes("CORVANE", 56, 14, 20, ink, 3)

    def look(st):
        fill, outline, ink, dy = state_look(st)
        if st in ("N", "TN"):
            return P.INK0, P.INK0, P.TEXT, 0
        if st in ("H", "TH"):
            return P.INK3, P.INK3, P.TEXT, 0
        return P.SUNK, P.SUNK, P.TEXT_SOFT, 1

    button("logo", 248, 48, 10, P.INK0, logo, look=look)

    def brand(ink, st):
        tw = text_width("KOVRA", 16)
        return text_strokes("KOVRA", (128 - tw) / 2.0, 16, 16, ink, 2.6)

    def brand_look(st):
        fill, outline, ink, dy = look(st)
        return fill, (P.LINE if st in ("N", "TN") else outline), (P.DIM if st in ("N", "TN") else P.TEXT), dy

    button("brand", 128, 48, 10, P.INK0, brand, look=brand_look)


def photo_default():
    body = rrect(0, 0, 248, 248, 16, P.INK3, P.LINE, 2)
    # A card in line art: the default photo of every profile.
    body += line_glyph("M2.5 7h17v9h-17z M19.5 9h2 M19.5 14h2 M5 16v2 M17 16v2 "
                       "M8.5 11.5m-2.5 0a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0 M13 10h4 M13 13h4",
                       124, 118, 150, P.DIM, 4)
    body += '<rect x="88" y="196" width="72" height="4" rx="2" fill="%s"/>' % P.ACCENT
    add("photo_default", 248, 248, body, P.INK1)


def photo():
    # The picture that the photo reset brings back: the card as a product shot.
    # A JPG has no holes, so its corners take the colour that lies under them.
    body = ('<defs><linearGradient id="shot" x1="0" x2="0" y1="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</linearGradient></defs>' % (P.ACCENT_DEEP, P.INK0))
    body += rrect(0, 0, 248, 248, 16, "url(#shot)", P.LINE, 2)
    body += rrect(24, 84, 200, 80, 8, P.INK3, P.LINE2, 2)
    for cx in (72, 176):
        body += '<circle cx="%d" cy="124" r="30" fill="%s" stroke="%s" stroke-width="2"/>' % (cx, P.INK0, P.LINE_HI)
        body += '<circle cx="%d" cy="124" r="8" fill="%s"/>' % (cx, P.MUTE)
    # The maker's plate between the fans, where the picture's middle lies.
    body += rrect(108, 100, 32, 48, 4, P.ACCENT_LO)
    body += '<rect x="24" y="164" width="16" height="20" fill="%s"/>' % P.LINE2
    body += '<rect x="88" y="196" width="72" height="4" rx="2" fill="%s"/>' % P.ACCENT
    add("photo", 248, 248, body, P.INK1, mode="opaque", ext="jpg")


def main_buttons():
    icon_button("btn_min", G.MINUS, P.INK0)
    icon_button("btn_close", G.CROSS, P.INK0, hover_ink=P.WARM)
    icon_button("btn_nvpanel", G.SLIDERS, P.INK0)
    icon_button("btn_restore", G.RESTORE, P.INK0, hover_ink=P.WARM)
    icon_button("btn_bios", G.SAVE_CHIP, P.INK0)
    icon_button("btn_gpuselect", G.CARD_SELECT, P.INK1, glyph_size=28)
    caption_button("btn_nav", 264, 64, P.INK1)
    for n in range(1, 7):
        numbered_button("btn_profile%d" % n, 56, 48, str(n), P.INK1)
    logo_and_brand()


# ---- Pages --------------------------------------------------------------

def separator():
    body = ('<defs><linearGradient id="fade" x1="0" x2="0" y1="0" y2="1">'
            '<stop offset="0" stop-color="%s" stop-opacity="0.2"/><stop offset="0.2" stop-color="%s"/>'
            '<stop offset="0.8" stop-color="%s"/><stop offset="1" stop-color="%s" stop-opacity="0.2"/>'
            '</linearGradient></defs>' % (P.LINE2, P.LINE2, P.LINE2, P.LINE2))
    body += '<rect x="1" y="0" width="2" height="416" fill="url(#fade)"/>'
    add("v_separator", 4, 416, body, P.INK2)


def topzone_map():
    body = rrect(0, 0, 448, 96, 10, P.INK3, P.LINE, 2)
    body += '<rect x="16" y="12" width="72" height="72" rx="6" fill="none" stroke="%s" stroke-width="2"/>' % P.LINE2
    for row in range(2):
        for col in range(4):
            body += ('<rect x="%d" y="%d" width="76" height="32" rx="5" fill="%s" stroke="%s" stroke-width="2"/>'
                     % (104 + col * 84, 12 + row * 40, P.ACCENT_DEEP, P.ACCENT))
    add("topzone_map", 448, 96, body, P.INK2)


def page_buttons():
    u = P.INK2
    caption_button("btn_action", 128, 48, u)
    caption_button("btn_pill", 248, 40, u)
    caption_button("btn_small", 128, 40, u)
    caption_button("btn_wide", 368, 48, u)
    switch("btn_switch", u)
    radio("btn_mode", u)
    icon_button("btn_vireo", G.SCAN, u)
    icon_button("btn_photoadd", G.PHOTO + " " + G.PLUS_CORNER, u)
    icon_button("btn_photoreset", G.PHOTO + " " + G.UNDO_CORNER, u)
    icon_button("btn_power", G.POWER, u)
    icon_button("btn_flash", G.FLOPPY, u)
    for n in range(1, 9):
        numbered_button("btn_tile%d" % n, 104, 64, str(n), u, with_tile=True)


LED_MODES = {
    "gputemp": (G.THERMO, [P.BLUE, P.GREEN, P.WARM]),
    "still": (G.STILL, [P.ACCENT]),
    "rainbow": ("M3 17a9 9 0 0 1 18 0 M6.5 17a5.5 5.5 0 0 1 11 0 M10 17a2 2 0 0 1 4 0",
                [P.RED, P.GREEN, P.BLUE]),
    "nvctrl": (G.SLIDERS, [P.GREEN]),
    "breath": (G.BREATH, [P.ACCENT]),
    "cycle": (G.CYCLE, [P.GREEN, P.BLUE]),
    "strobe": (G.STROBE, [P.TEXT]),
    "argb": ("M9 9m-5 0a5 5 0 1 0 10 0a5 5 0 1 0-10 0 M15 9m-5 0a5 5 0 1 0 10 0a5 5 0 1 0-10 0 "
             "M12 15m-5 0a5 5 0 1 0 10 0a5 5 0 1 0-10 0", [P.RED, P.GREEN, P.BLUE]),
}


def led_mode_icons():
    for name, (d, colours) in LED_MODES.items():
        grad = ('<defs><linearGradient id="g" x1="0" x2="1" y1="0" y2="1">%s</linearGradient></defs>'
                % "".join('<stop offset="%g" stop-color="%s"/>' % (i / max(len(colours) - 1, 1), c)
                          for i, c in enumerate(colours)))
        # Image 0 shows the effect's colours; image 1 is the plain accent.
        add("led_%s_0" % name, 48, 48, grad + line_glyph(d, 24, 24, 40, "url(#g)", 3), P.INK2)
        add("led_%s_1" % name, 48, 48, line_glyph(d, 24, 24, 40, P.ACCENT, 3), P.INK2)


WHEEL = 225  # odd, so that the wheel's centre is a pixel


def colour_wheel():
    # Red to the right, hue rising counter-clockwise, white in the centre: the
    # mapping the lighting page computes its colours with.
    c = (WHEEL - 1) / 2.0
    r = c
    parts = ['<defs>']
    wedges = []
    for hue in range(0, 360, 2):
        rr, gg, bb = hsv(hue)
        parts.append('<radialGradient id="h%d" cx="%g" cy="%g" r="%g" gradientUnits="userSpaceOnUse">'
                     '<stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#%02X%02X%02X"/>'
                     '</radialGradient>' % (hue, c + .5, c + .5, r, rr, gg, bb))
        a0 = math.radians(hue - 1.6)
        a1 = math.radians(hue + 1.6)
        x0, y0 = c + .5 + (r + 2) * math.cos(a0), c + .5 - (r + 2) * math.sin(a0)
        x1, y1 = c + .5 + (r + 2) * math.cos(a1), c + .5 - (r + 2) * math.sin(a1)
        wedges.append('<path d="M%g %gL%.3f %.3fL%.3f %.3fz" fill="url(#h%d)"/>'
                      % (c + .5, c + .5, x0, y0, x1, y1, hue))
    parts.append('<clipPath id="disc"><circle cx="%g" cy="%g" r="%g"/></clipPath></defs>' % (c + .5, c + .5, r + .5))
    parts.append('<g clip-path="url(#disc)">%s</g>' % "".join(wedges))
    add("colour_wheel", WHEEL, WHEEL, "".join(parts), P.INK2)


def hsv(hue):
    h = hue / 60.0
    x = 1 - abs(h % 2 - 1)
    seg = int(h) % 6
    rgb = [(1, x, 0), (x, 1, 0), (0, 1, x), (0, x, 1), (x, 0, 1), (1, 0, x)][seg]
    return tuple(int(v * 255 + .5) for v in rgb)


def small_tiles():
    body = rrect(0, 0, 120, 40, 8, P.INK3, P.LINE, 2)
    add("led_temp_tile", 120, 40, body, P.INK2)
    icon = '<rect width="40" height="40" fill="%s"/>' % P.INK3
    icon += line_glyph(G.THERMO, 20, 20, 28, P.ACCENT, 2.4)
    add("led_temp_icon", 40, 40, icon, P.INK3, mode="opaque")
    # The dot's frame: centred on the 40-pixel tile, the canvas a little larger
    # so that rounding at any scale never leaves a strip without background.
    ring = '<circle cx="20" cy="20" r="19" fill="%s" stroke="%s" stroke-width="2"/>' % (P.INK3, P.LINE_HI)
    add("led_dot_ring", 44, 44, ring, P.INK2)


def build():
    main_background()
    page_background()
    gadget_tile()
    gadget_icons()
    photo_default()
    photo()
    main_buttons()
    page_buttons()
    separator()
    topzone_map()
    led_mode_icons()
    colour_wheel()
    small_tiles()


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    build()
    lines = ["# Written by skinart.py: name|extension|width|height|holes or opaque|colour underneath",
             "set(SKIN_IMAGES"]
    for name, ext, w, h, mode, under, svg in IMAGES:
        write_if_changed(os.path.join(out, name + ".svg"), svg)
        lines.append('  "%s|%s|%d|%d|%s|%s"' % (name, ext, w, h, mode, under))
    lines.append(")")
    write_if_changed(os.path.join(out, "images.cmake"), "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
