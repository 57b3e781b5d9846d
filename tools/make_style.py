#!/usr/bin/env python3
"""Draws the client's style pictures into OUT_DIR/Style (run by the build beside make_pictures.py):

  bg-lobby.png, bg-roulette.png, bg-<game folder>.png   1280 x 720 backgrounds: a lit gradient,
                                                         the title's pattern, a vignette
  frame-<game folder>.png                               the reel frame of a title (nine-sliced)
  reel-back.png, reel-shade.png                         behind the symbols / the curve over them
  button-<family>-<normal|pressed|disabled>.png         nine-sliced buttons
  round-<family>-<normal|pressed|disabled>.png          round buttons
  spin-<play|stop>[-disabled].png                       the spin control
  panel.png, title-bar.png, tile-frame.png, hint.png    dialogs, their title bars, the lobby cards
  toggle-on.png, toggle-off.png                         the settings' switches
  bar-top.png, bar-bottom.png                           the level screen's and the slot's bars
  xp-track.png, xp-fill.png                             the level bar (nine-sliced capsules)
  wheel-disc.png, wheel-label.png, wheel-pointer.png    the bonus wheel, its prizes' plates, its pointer
  ticket-<type>.png, ticket-icon-<type>.png             tickets (wide; tilted in a square), per type 0-3
  coin.png, badge.png, badge-ticket.png                 coin icons; the red notice badges
  tab-<idle|hover|active>.png                           the settings dialog's tabs (nine-sliced)

Interface pictures are drawn at twice the design size (sharp in a full-screen window); the
nine-slice borders are client/art/Style.cpp's table, which must match BORDERS here.

  make_style.py OUT_DIR
"""
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import THEMES  # noqa: E402  (the titles' colours)

TEXT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
W, H = 1280, 720

# Button families: face top, face bottom, rim.
FAMILIES = {
    "gold": ((255, 214, 90), (222, 140, 20), (120, 60, 0)),
    "violet": ((124, 96, 196), (64, 40, 124), (30, 16, 66)),
    "green": ((70, 190, 140), (24, 110, 80), (8, 52, 36)),
    "red": ((236, 96, 84), (170, 36, 40), (80, 10, 14)),
    "blue": ((96, 140, 226), (44, 78, 168), (16, 30, 84)),
    "orange": ((236, 140, 70), (160, 70, 30), (76, 28, 6)),
}

# Per title: the background's pattern.
PATTERNS = {
    "Cinderline20CSV": "embers", "Cinderline20RunestonesCSV": "runes", "CinderlineTallreach20CSV": "embers",
    "CinderlineTallreach20TridentCSV": "waves", "DuneDawnCSV": "dunes", "FlintSprayCSV": "waves",
    "JadeCSV": "lattice", "MageLedgerCSV": "stars", "OmnipathFruitsCSV": "dots", "OmnipathFruitsTwoCSV": "diamonds",
    "RangerPlay27CSV": "diamonds", "RangerPlayCSV": "leaves", "SunGazeCSV": "rays", "SunGazeTwoCSV": "rays",
    "TwinEdgeAntlerCSV": "leaves", "TwinEdgeCSV": "lattice", "ZenithFlame27CSV": "embers", "ZenithFlameCSV": "stars",
}


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def scale(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c[:3])


def vertical(size, top, bottom):
    im = Image.new("RGBA", size)
    d = ImageDraw.Draw(im)
    for y in range(size[1]):
        d.line((0, y, size[0], y), fill=mix(top, bottom, y / max(1, size[1] - 1)) + (255,))
    return im


def radial(size, inner, outer, centre=(0.5, 0.42)):
    """A lit middle fading to the edges, drawn small and enlarged (smooth, fast)."""
    sw, sh = 160, 90
    im = Image.new("RGB", (sw, sh))
    px = im.load()
    cx, cy = centre[0] * sw, centre[1] * sh
    for y in range(sh):
        for x in range(sw):
            r = math.hypot((x - cx) / sw, (y - cy) / sh) * 1.6
            px[x, y] = mix(inner, outer, min(1.0, r) ** 1.3)
    return im.resize(size, Image.BICUBIC).convert("RGBA")


def vignette(size, strength=190):
    m = Image.new("L", (160, 90), 0)
    px = m.load()
    for y in range(90):
        for x in range(160):
            r = math.hypot((x - 80) / 80, (y - 45) / 45)
            px[x, y] = int(strength * max(0.0, min(1.0, (r - 0.55) / 0.75)) ** 1.6)
    m = m.resize(size, Image.BICUBIC)
    black = Image.new("RGBA", size, (0, 0, 0, 255))
    black.putalpha(m)
    return black


def pattern(kind, size, colour, rnd):
    """The title's pattern in one light colour on a clear layer (composited faintly)."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    w, h = size
    c = colour + (255,)
    if kind == "lattice":
        step = 64
        for x in range(-h, w + h, step):
            d.line((x, 0, x + h, h), fill=c, width=2)
            d.line((x + h, 0, x, h), fill=c, width=2)
        for y in range(0, h, step):
            for x in range((y // step % 2) * step // 2, w, step):
                d.ellipse((x - 4, y - 4, x + 4, y + 4), fill=c)
    elif kind == "dots":
        for y in range(0, h + 40, 40):
            for x in range((y // 40 % 2) * 20, w + 40, 40):
                d.ellipse((x - 6, y - 6, x + 6, y + 6), fill=c)
    elif kind == "diamonds":
        for y in range(0, h + 60, 60):
            for x in range((y // 60 % 2) * 40, w + 80, 80):
                d.polygon([(x, y - 22), (x + 16, y), (x, y + 22), (x - 16, y)], outline=c, width=2)
    elif kind == "waves":
        for y in range(20, h + 40, 36):
            pts = [(x, y + 10 * math.sin((x + y * 3) / 46.0)) for x in range(0, w + 8, 8)]
            d.line(pts, fill=c, width=3)
    elif kind == "dunes":
        for k in range(7):
            y0 = h * (0.35 + k * 0.1)
            pts = [(x, y0 + 40 * math.sin(x / (180.0 + k * 30) + k)) for x in range(0, w + 10, 10)]
            d.line(pts, fill=c, width=3)
    elif kind == "rays":
        cx, cy = w / 2, h * 0.4
        for k in range(24):
            a0 = k * math.tau / 24
            a1 = a0 + math.tau / 60
            r = 1600
            d.polygon([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))],
                      fill=c)
    elif kind in ("embers", "stars"):
        for _ in range(170 if kind == "embers" else 140):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            r = rnd.uniform(1.5, 5.5)
            if kind == "stars" and rnd.random() < 0.3:
                d.line((x - 3 * r, y, x + 3 * r, y), fill=c, width=2)
                d.line((x, y - 3 * r, x, y + 3 * r), fill=c, width=2)
            d.ellipse((x - r, y - r, x + r, y + r), fill=c)
        layer = Image.alpha_composite(layer.filter(ImageFilter.GaussianBlur(3)), layer)
    elif kind == "leaves":
        for _ in range(90):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            a = rnd.uniform(0, math.tau)
            L = rnd.uniform(16, 34)
            pts = []
            for t in range(0, 21):
                s = t / 20.0
                off = math.sin(s * math.pi) * L * 0.35
                for sign in (1,):
                    pts.append((x + math.cos(a) * L * s - math.sin(a) * off * sign, y + math.sin(a) * L * s + math.cos(a) * off * sign))
            for t in range(20, -1, -1):
                s = t / 20.0
                off = math.sin(s * math.pi) * L * 0.35
                pts.append((x + math.cos(a) * L * s + math.sin(a) * off, y + math.sin(a) * L * s - math.cos(a) * off))
            d.polygon(pts, fill=c)
    elif kind == "runes":
        for _ in range(60):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            s = rnd.uniform(14, 26)
            strokes = rnd.choice([[(0, -1, 0, 1), (0, -0.3, 0.6, -0.9)], [(0, -1, 0, 1), (0, 0, 0.6, -0.6), (0, 0, 0.6, 0.6)],
                                  [(-0.5, -1, 0.5, 1), (0.5, -1, -0.5, 1)], [(0, -1, 0, 1), (-0.5, -0.5, 0.5, 0.5)]])
            for x0, y0, x1, y1 in strokes:
                d.line((x + x0 * s, y + y0 * s, x + x1 * s, y + y1 * s), fill=c, width=3)
    return layer


def background(top, bottom, kind, seed):
    rnd = random.Random(seed)
    lit = scale(mix(top, (255, 255, 255), 0.08), 0.85)
    dark = scale(bottom, 0.45)
    im = radial((W, H), lit, dark)
    layer = pattern(kind, (W, H), mix(top, (255, 255, 255), 0.55), rnd)
    alpha = layer.split()[3].point(lambda v: int(v * (0.10 if kind != "rays" else 0.07)))
    layer.putalpha(alpha)
    im.alpha_composite(layer)
    # A soft light behind the reels.
    glow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse((W * 0.2, H * 0.12, W * 0.8, H * 0.82), fill=mix(top, (255, 240, 200), 0.4) + (46,))
    im.alpha_composite(glow.filter(ImageFilter.GaussianBlur(90)))
    im.alpha_composite(vignette((W, H)))
    return im.convert("RGB")


def shadowed(shape_alpha, size, offset=(0, 6), blur=6, strength=0.55):
    sh = Image.new("RGBA", size, (0, 0, 0, 0))
    m = Image.new("L", size, 0)
    m.paste(shape_alpha, offset)
    sh.putalpha(m.point(lambda v: int(v * strength)).filter(ImageFilter.GaussianBlur(blur)))
    return sh


def rounded(size, box, radius):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=radius, fill=255)
    return m


def ellipse(size, box):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).ellipse(box, fill=255)
    return m


def inset(box, d):
    return (box[0] + d, box[1] + d, box[2] - d, box[3] - d)


def layered(size, box, layers, shadow=None):
    """Nested rounded shapes on a clear picture: each layer is (inset from box, radius, fill), the
    radius None for an ellipse, the fill a colour or a (top, bottom) gradient; shadow (offset,
    blur, strength) falls under the outermost. Returns the picture and the innermost shape's
    mask."""
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    m = None
    for i, (d, radius, fill) in enumerate(layers):
        b = inset(box, d)
        m = ellipse(size, b) if radius is None else rounded(size, b, radius)
        if i == 0 and shadow is not None:
            out.alpha_composite(shadowed(m, size, *shadow))
        out.paste(vertical(size, *fill) if isinstance(fill[0], tuple) else fill, (0, 0), m)
    return out, m


def grey(c):
    v = int(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    return (v, v, v)


def face(size, shape, top, bottom, rim, state):
    """A bevelled, glossy button face of the given shape mask function (box -> mask)."""
    w, h = size
    if state == "disabled":
        top, bottom, rim = mix(grey(top), (120, 120, 130), 0.5), mix(grey(bottom), (70, 70, 80), 0.5), (40, 40, 48)
    if state == "pressed":
        top, bottom = scale(top, 0.78), scale(bottom, 0.78)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    pad = 10
    drop = 3 if state == "pressed" else 0
    box = (pad, pad + drop, w - pad - 1, h - pad - 1 - 6 + drop)
    outer = shape(size, box)
    if state != "pressed":
        out.alpha_composite(shadowed(outer, size, (0, 6), 5, 0.6))
    rim_layer = Image.new("RGBA", size, rim + (255,))
    out.paste(rim_layer, (0, 0), outer)
    inner_box = inset(box, 4)
    inner = shape(size, inner_box)
    grad = vertical(size, top, bottom) if state != "pressed" else vertical(size, bottom, top)
    out.paste(grad, (0, 0), inner)
    # Gloss on the upper half, a light line under the rim.
    gloss_box = (inner_box[0] + 6, inner_box[1] + 3, inner_box[2] - 6, inner_box[1] + (inner_box[3] - inner_box[1]) * 0.48)
    gloss = Image.new("RGBA", size, (255, 255, 255, 0))
    gm = shape(size, gloss_box).point(lambda v: int(v * (0.28 if state == "normal" else 0.14)))
    gloss.putalpha(ImageChops.multiply(gm, inner))
    out.alpha_composite(gloss)
    edge = Image.new("RGBA", size, (255, 255, 255, 0))
    ring = ImageChops.subtract(inner, shape(size, inset(inner_box, 3)))
    top_half = Image.new("L", size, 0)
    ImageDraw.Draw(top_half).rectangle((0, 0, w, (inner_box[1] + inner_box[3]) / 2), fill=110 if state != "disabled" else 50)
    edge.putalpha(ImageChops.multiply(ring, top_half))
    out.alpha_composite(edge)
    return out


def button(family, state):
    top, bottom, rim = FAMILIES[family]
    size = (160, 112)
    return face(size, lambda s, b: rounded(s, b, 26), top, bottom, rim, state)


def round_button(family, state):
    top, bottom, rim = FAMILIES[family]
    return face((136, 136), ellipse, top, bottom, rim, state)


def spin(stop, disabled):
    size = (260, 260)
    top, bottom, rim = FAMILIES["red" if stop else "gold"]
    out = face(size, ellipse, top, bottom, rim, "disabled" if disabled else "normal")
    d = ImageDraw.Draw(out)
    # A ring of light and the word.
    d.ellipse((30, 30, 229, 223), outline=(255, 255, 255, 70 if not disabled else 30), width=4)
    f = ImageFont.truetype(TEXT_FONT, 54 if not stop else 50)
    ink = (70, 30, 0) if not stop else (255, 245, 230)
    if disabled:
        ink = (60, 60, 66) if not stop else (150, 150, 156)
    d.text((130, 124), "STOP" if stop else "SPIN", font=f, anchor="mm", fill=ink,
           stroke_width=2, stroke_fill=(255, 235, 160, 120) if not stop else (80, 10, 10))
    return out


def panel():
    size = (256, 256)
    out, body = layered(size, (12, 10, 243, 241),
                        [(0, 34, ((255, 226, 130), (176, 112, 24))), (6, 28, (60, 36, 10, 255)),
                         (9, 26, ((48, 40, 92), (22, 16, 44)))], ((0, 8), 8, 0.7))
    # A faint light along the top of the body.
    glow = Image.new("RGBA", size, (255, 255, 255, 0))
    gm = Image.new("L", size, 0)
    ImageDraw.Draw(gm).rectangle((0, 0, size[0], 60), fill=36)
    glow.putalpha(ImageChops.multiply(gm.filter(ImageFilter.GaussianBlur(14)), body))
    out.alpha_composite(glow)
    return out


def title_bar():
    size = (320, 96)
    box = (14, 10, 305, 81)
    out, _ = layered(size, box, [(0, 30, ((255, 220, 120), (170, 100, 20))), (5, 25, ((150, 40, 60), (90, 16, 40)))],
                     ((0, 5), 5, 0.6))
    gm = rounded(size, (box[0] + 10, box[1] + 7, box[2] - 10, box[1] + 36), 18).point(lambda v: v * 50 // 255)
    gloss = Image.new("RGBA", size, (255, 255, 255, 0))
    gloss.putalpha(gm)
    out.alpha_composite(gloss)
    return out


def tile_frame():
    out, _ = layered((200, 200), (8, 6, 191, 189),
                     [(0, 30, ((250, 214, 110), (160, 100, 24))), (5, 25, ((44, 36, 84), (18, 14, 36)))],
                     ((0, 6), 6, 0.7))
    return out


def toggle(on):
    size = (220, 100)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    box = (8, 8, 211, 87)
    m = rounded(size, box, 40)
    out.alpha_composite(shadowed(m, size, (0, 5), 4, 0.6))
    out.paste((20, 70, 40, 255) if on else (70, 20, 30, 255), (0, 0), m)
    inner = rounded(size, inset(box, 4), 36)
    out.paste(vertical(size, (50, 190, 100), (24, 120, 60)) if on else vertical(size, (90, 40, 56), (130, 60, 76)), (0, 0), inner)
    d = ImageDraw.Draw(out)
    kx = 166 if on else 54
    knob = ellipse(size, (kx - 34, 14, kx + 34, 81))
    out.alpha_composite(shadowed(knob, size, (0, 3), 3, 0.6))
    out.paste(vertical(size, (255, 255, 255), (200, 200, 210)), (0, 0), knob)
    f = ImageFont.truetype(TEXT_FONT, 34)
    d = ImageDraw.Draw(out)
    d.text((78 if on else 140, 48), "ON" if on else "OFF", font=f, anchor="mm", fill=(255, 255, 255) if on else (235, 200, 205))
    return out


def hint():
    out, _ = layered((120, 72), (4, 4, 115, 67),
                     [(0, 22, ((230, 150, 60), (150, 70, 20))), (3, 19, ((120, 34, 46), (70, 16, 30)))])
    return out


def bar(top_edge):
    size = (8, 180)
    out = vertical(size, (40, 30, 76), (14, 10, 30)) if top_edge else vertical(size, (20, 14, 40), (44, 32, 80))
    d = ImageDraw.Draw(out)
    y = 177 if top_edge else 0
    d.rectangle((0, y - 2 if top_edge else 0, 8, y + 2 if top_edge else 4), fill=(240, 190, 70, 255))
    d.line((0, y - 5 if top_edge else 7, 8, y - 5 if top_edge else 7), fill=(120, 80, 30, 255), width=2)
    return out


def capsule(top, bottom, rim, gloss):
    size = (96, 48)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    m = rounded(size, (1, 1, 94, 46), 23)
    out.paste(rim + (255,), (0, 0), m)
    inner = rounded(size, (4, 4, 91, 43), 20)
    out.paste(vertical(size, top, bottom), (0, 0), inner)
    if gloss:
        gm = rounded(size, (9, 6, 86, 22), 9).point(lambda v: v * 90 // 255)
        g = Image.new("RGBA", size, (255, 255, 255, 0))
        g.putalpha(gm)
        out.alpha_composite(g)
    return out


def reel_frame(folder):
    """A metal frame in the title's colour with gold edges and corner studs."""
    top, bottom = THEMES[folder]
    out, _ = layered((240, 240), (6, 6, 233, 233),
                     [(0, 40, ((255, 232, 150), (150, 96, 20))),
                      (6, 34, (mix(top, (255, 255, 255), 0.25), scale(bottom, 0.8))),
                      (30, 12, ((255, 226, 130), (160, 100, 24))), (34, 9, (10, 6, 16, 255))],
                     ((0, 10), 10, 0.8))
    d = ImageDraw.Draw(out)
    for cx, cy in ((22, 22), (217, 22), (22, 217), (217, 217)):
        d.ellipse((cx - 7, cy - 7, cx + 7, cy + 7), fill=(255, 230, 140), outline=(110, 70, 10), width=2)
        d.ellipse((cx - 3, cy - 4, cx + 1, cy), fill=(255, 255, 235))
    return out


def reel_back():
    size = (8, 256)
    im = Image.new("RGBA", size)
    d = ImageDraw.Draw(im)
    for y in range(size[1]):
        t = abs(y / (size[1] - 1) - 0.5) * 2
        d.line((0, y, 8, y), fill=mix((250, 246, 236), (170, 160, 150), t ** 2) + (255,))
    return im


def reel_shade():
    size = (8, 256)
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    for y in range(size[1]):
        t = abs(y / (size[1] - 1) - 0.5) * 2
        a = int(175 * max(0.0, (t - 0.4) / 0.6) ** 1.7)
        d.line((0, y, 8, y), fill=(0, 0, 0, a))
    return im


# The bonus wheel's ten segments, alternating around the disc.
WHEEL_COLOURS = [(214, 56, 84), (250, 190, 50), (60, 150, 230), (70, 190, 110), (160, 80, 210),
                 (236, 120, 40), (40, 180, 190), (230, 80, 160), (120, 200, 60), (90, 100, 220)]


def wheel_disc():
    """The bonus wheel: ten segments (segment i centred at 90 - 36 i degrees, counter-clockwise
    from the right, as the scene places its labels), a gold rim with a peg between segments, a hub."""
    n = 800
    size = (n, n)
    c = n / 2
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    outer = ellipse(size, (4, 4, n - 5, n - 5))
    out.alpha_composite(shadowed(outer, size, (0, 8), 8, 0.6))
    out.paste(vertical(size, (255, 232, 150), (150, 90, 18)), (0, 0), outer)
    dark = ellipse(size, (30, 30, n - 31, n - 31))
    out.paste((70, 40, 8, 255), (0, 0), dark)
    r = c - 36
    d = ImageDraw.Draw(out)
    for i in range(10):
        # Image angles run clockwise from the right (y down): the scene's 90 - 36 i is -(90 - 36 i) here.
        mid = 36 * i - 90
        col = WHEEL_COLOURS[i]
        d.pieslice((c - r, c - r, c + r, c + r), mid - 18, mid + 18, fill=col + (255,))
        d.pieslice((c - r * 0.55, c - r * 0.55, c + r * 0.55, c + r * 0.55), mid - 18, mid + 18,
                   fill=scale(col, 0.82) + (255,))
    for i in range(10):
        a = math.radians(36 * i - 90 + 18)
        d.line((c, c, c + r * math.cos(a), c + r * math.sin(a)), fill=(255, 236, 170, 255), width=5)
    # A light over the upper half of the face.
    gloss = Image.new("RGBA", size, (255, 255, 255, 0))
    gm = ellipse(size, (c - r, c - r, c + r, c + r)).point(lambda v: v * 40 // 255)
    half = Image.new("L", size, 0)
    ImageDraw.Draw(half).ellipse((c - r * 0.95, c - r * 1.05, c + r * 0.95, c + r * 0.25), fill=255)
    gloss.putalpha(ImageChops.multiply(gm, half.filter(ImageFilter.GaussianBlur(30))))
    out.alpha_composite(gloss)
    d = ImageDraw.Draw(out)
    for i in range(10):
        a = math.radians(36 * i - 90 + 18)
        px, py = c + (c - 20) * math.cos(a), c + (c - 20) * math.sin(a)
        d.ellipse((px - 10, py - 10, px + 10, py + 10), fill=(255, 248, 220), outline=(110, 70, 10), width=3)
        d.ellipse((px - 5, py - 6, px, py - 1), fill=(255, 255, 255))
    hub = 70
    d.ellipse((c - hub, c - hub, c + hub, c + hub), fill=(120, 70, 10), outline=(255, 226, 130), width=8)
    d.ellipse((c - hub + 20, c - hub + 20, c + hub - 20, c + hub - 20), fill=(255, 214, 90))
    d.ellipse((c - 22, c - 34, c + 6, c - 12), fill=(255, 250, 220))
    return out


def wheel_label():
    """The plate behind a segment's prize: dark enough for white text on any segment colour."""
    size = (168, 100)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    m = rounded(size, (6, 8, 161, 91), 22)
    out.paste((255, 240, 190, 190), (0, 0), m)
    inner = rounded(size, (10, 12, 157, 87), 18)
    out.paste((24, 14, 40, 200), (0, 0), inner)
    return out


def wheel_pointer():
    size = (60, 60)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).polygon([(6, 6), (54, 6), (30, 56)], fill=255)
    out.alpha_composite(shadowed(m, size, (0, 3), 2, 0.6))
    out.paste(vertical(size, (255, 236, 150), (200, 120, 10)), (0, 0), m)
    ImageDraw.Draw(out).polygon([(6, 6), (54, 6), (30, 56)], outline=(110, 60, 0), width=3)
    return out


# Ticket types as the shop and the tickets dialog number them.
TICKET_COLOURS = [(70, 160, 90), (200, 80, 180), (230, 120, 40), (70, 130, 220)]


def ticket_shape(size, box, bite):
    """A ticket: a rounded card with a round bite out of each long side and corners cut round."""
    m = rounded(size, box, bite // 2)
    d = ImageDraw.Draw(m)
    x0, y0, x1, y1 = box
    cy = (y0 + y1) / 2
    for cx in (x0, x1):
        d.ellipse((cx - bite, cy - bite, cx + bite, cy + bite), fill=0)
    return m


def ticket(kind, caption, wide):
    """A ticket of the given type; wide for the tickets dialog, square (the ticket tilted) for icons."""
    col = TICKET_COLOURS[kind]
    tw, th = (400, 220) if wide else (320, 190)
    card = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    box = (6, 6, tw - 7, th - 7)
    m = ticket_shape((tw, th), box, 20)
    card.paste(vertical((tw, th), mix(col, (255, 255, 255), 0.35), scale(col, 0.6)), (0, 0), m)
    inner = ticket_shape((tw, th), inset(box, 12), 16)
    ring = ImageChops.subtract(m, inner)
    card.paste((255, 236, 170, 255), (0, 0), ImageChops.subtract(ring, ticket_shape((tw, th), inset(box, 6), 18)))
    d = ImageDraw.Draw(card)
    stub = int(tw * 0.26)
    for y in range(box[1] + 22, box[3] - 20, 16):
        d.line((stub, y, stub, y + 8), fill=(255, 248, 220, 220), width=4)
    # A star on the stub, the caption on the body.
    sx, sy, sr = stub / 2 + 4, th / 2, th * 0.16
    star = [(sx + (sr if k % 2 == 0 else sr * 0.45) * math.cos(math.radians(-90 + 36 * k)),
             sy + (sr if k % 2 == 0 else sr * 0.45) * math.sin(math.radians(-90 + 36 * k))) for k in range(10)]
    d.polygon(star, fill=(255, 226, 110), outline=scale(col, 0.45))
    body = (stub + tw - 30) / 2
    words = caption.split(" ")
    fs = 54 if len(words) == 1 else 40
    f = ImageFont.truetype(TEXT_FONT, fs)
    lines = [caption] if len(words) == 1 else words
    for k, line in enumerate(lines):
        y = th / 2 + (k - (len(lines) - 1) / 2) * fs * 1.1
        d.text((body, y), line, font=f, anchor="mm", fill=(255, 255, 255), stroke_width=3, stroke_fill=scale(col, 0.4))
    card.putalpha(ImageChops.multiply(card.getchannel("A"), m))
    if wide:
        out = Image.new("RGBA", (tw + 20, th + 20), (0, 0, 0, 0))
        out.alpha_composite(shadowed(m, (tw, th), (0, 5), 5, 0.6), (10, 10))
        out.alpha_composite(card, (10, 10))
        return out
    size = (220, 220)
    tilted = card.rotate(24, resample=Image.BICUBIC, expand=True)
    tilted.thumbnail((size[0] - 16, size[1] - 16), Image.LANCZOS)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    at = ((size[0] - tilted.width) // 2, (size[1] - tilted.height) // 2)
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    layer.alpha_composite(tilted, at)
    out.alpha_composite(shadowed(layer.getchannel("A"), size, (0, 5), 4, 0.6))
    out.alpha_composite(layer)
    return out


def shine(im, box, alpha):
    """A soft white highlight blended over the picture."""
    layer = Image.new("RGBA", im.size, (255, 255, 255, 0))
    layer.putalpha(ellipse(im.size, box).point(lambda v: v * alpha // 255).filter(ImageFilter.GaussianBlur(2)))
    im.alpha_composite(layer)


def coin():
    size = (128, 128)
    out, _ = layered(size, (6, 4, 121, 119), [(0, None, (150, 90, 10, 255)),
                                              (4, None, ((255, 236, 140), (214, 140, 20))),
                                              (18, None, ((220, 150, 30), (255, 220, 110)))], ((0, 4), 3, 0.6))
    d = ImageDraw.Draw(out)
    f = ImageFont.truetype(TEXT_FONT, 64)
    d.text((64, 62), "$", font=f, anchor="mm", fill=(255, 240, 170), stroke_width=3, stroke_fill=(150, 90, 10))
    shine(out, (28, 18, 58, 36), 150)
    return out


def badge(letter):
    size = (96, 96)
    out, _ = layered(size, (6, 4, 89, 87), [(0, None, (255, 255, 255, 255)),
                                            (7, None, ((255, 110, 110), (190, 20, 40)))], ((0, 3), 3, 0.6))
    shine(out, (26, 18, 60, 38), 90)
    if letter:
        f = ImageFont.truetype(TEXT_FONT, 46)
        ImageDraw.Draw(out).text((48, 47), letter, font=f, anchor="mm", fill=(255, 255, 255), stroke_width=2,
                                 stroke_fill=(120, 10, 20))
    return out


# The level buffs: colour and glyph of each kind, as the level bar shows them.
BUFFS = {"coins": ((250, 196, 60), "$"), "xp": ((70, 150, 240), "XP"), "multi": ((200, 80, 220), "x2"),
         "extra": ((240, 120, 40), "+")}


def buff_icon(colour, glyph, active):
    """A level buff: a jewel in the buff's colour with its glyph; the active one (caught on the
    bar) round with a gold rim, the one in force a rounded square."""
    size = (96, 96)
    radius = None if active else 20
    rim = (255, 220, 120, 255) if active else scale(colour, 0.45) + (255,)
    out, _ = layered(size, (6, 4, 89, 87), [(0, radius, rim),
                                            (6, radius, (mix(colour, (255, 255, 255), 0.35), scale(colour, 0.62)))],
                     ((0, 3), 3, 0.6))
    shine(out, (24, 16, 62, 38), 110)
    f = ImageFont.truetype(TEXT_FONT, 40 if len(glyph) == 1 else 30)
    ImageDraw.Draw(out).text((48, 47), glyph, font=f, anchor="mm", fill=(255, 255, 255), stroke_width=3,
                             stroke_fill=scale(colour, 0.35))
    return out


def spot(colour):
    """A catch spot on the level bar: a small lit or unlit stud."""
    size = (64, 64)
    out, _ = layered(size, (6, 5, 57, 56), [(0, None, scale(colour, 0.5) + (255,)),
                                            (5, None, (mix(colour, (255, 255, 255), 0.3), scale(colour, 0.7)))],
                     ((0, 2), 2, 0.5))
    shine(out, (18, 14, 40, 28), 100)
    return out


def tab(state):
    """A settings tab: a face rounded at the top only."""
    family = {"idle": "violet", "hover": "blue", "active": "gold"}[state]
    top, bottom, rim = FAMILIES[family]

    def shape(s, b):
        m = Image.new("L", s, 0)
        d = ImageDraw.Draw(m)
        d.rounded_rectangle(b, radius=26, fill=255)
        d.rectangle((b[0], (b[1] + b[3]) / 2, b[2], b[3]), fill=255)
        return m
    return face((160, 112), shape, top, bottom, rim, "normal")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_style.py OUT_DIR")
    out = os.path.join(sys.argv[1], "Style")
    os.makedirs(out, exist_ok=True)

    def save(im, name):
        im.save(os.path.join(out, name + ".png"))

    save(background((70, 48, 140), (14, 10, 40), "stars", 1), "bg-lobby")
    save(background((30, 110, 70), (6, 30, 20), "diamonds", 2), "bg-roulette")
    for k, folder in enumerate(sorted(THEMES)):
        top, bottom = THEMES[folder]
        save(background(top, bottom, PATTERNS[folder], 100 + k), "bg-" + folder)
        save(reel_frame(folder), "frame-" + folder)
    save(reel_back(), "reel-back")
    save(reel_shade(), "reel-shade")
    for family in FAMILIES:
        for state in ("normal", "pressed", "disabled"):
            save(button(family, state), "button-%s-%s" % (family, state))
            save(round_button(family, state), "round-%s-%s" % (family, state))
    for stop in (False, True):
        for disabled in (False, True):
            save(spin(stop, disabled), "spin-" + ("stop" if stop else "play") + ("-disabled" if disabled else ""))
    save(panel(), "panel")
    save(title_bar(), "title-bar")
    save(tile_frame(), "tile-frame")
    save(hint(), "hint")
    save(toggle(True), "toggle-on")
    save(toggle(False), "toggle-off")
    save(bar(True), "bar-top")
    save(bar(False), "bar-bottom")
    save(capsule((20, 14, 40), (46, 36, 84), (120, 90, 40), False), "xp-track")
    save(capsule((150, 255, 170), (40, 170, 80), (20, 90, 40), True), "xp-fill")
    save(wheel_disc(), "wheel-disc")
    save(wheel_label(), "wheel-label")
    save(wheel_pointer(), "wheel-pointer")
    for kind in range(len(TICKET_COLOURS)):
        save(ticket(kind, "FREE SPINS", True), "ticket-%d" % kind)
        save(ticket(kind, "TICKET", False), "ticket-icon-%d" % kind)
    save(coin(), "coin")
    save(badge(""), "badge")
    save(badge("T"), "badge-ticket")
    for state in ("idle", "hover", "active"):
        save(tab(state), "tab-" + state)
    for kind, (colour, glyph) in BUFFS.items():
        save(buff_icon(colour, glyph, True), "buff-%s-active" % kind)
        save(buff_icon(colour, "x" if kind == "multi" else glyph, False), "buff-" + kind)
    save(spot((90, 220, 120)), "spot-active")
    save(spot((90, 85, 110)), "spot-off")


if __name__ == "__main__":
    main()
