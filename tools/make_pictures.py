#!/usr/bin/env python3
"""Draws the client's pictures into a folder (run by the build, client/art/CMakeLists.txt):

  Symbols/<game folder>/<symbol>.png        256 x 256, one per symbol of every game's Symbols.csv
  Symbols/<game folder>/<symbol>-free.png   the same on the free-spin background
  Symbols/<game folder>/<symbol>[-free]-blur.png  the same blurred along y (a reel spinning fast)
  Lobby/<game object>.png                   the game's lobby picture, 256 x 256

Each symbol is an emoji of the Noto Color Emoji font (or a figure drawn here: sevens, bars, an
ankh, a pyramid, a shuriken) composed on a tile in its game's colours; wild and scatter symbols
get a gold or violet frame and a "WILD" / "SCATTER" ribbon. A symbol of a Symbols.csv without an
entry in ART fails the run, so a new symbol cannot ship without its picture.

  make_pictures.py ASSETS_DIR OUT_DIR
"""
import csv
import os
import sys

from PIL import Image, ImageDraw, ImageEnhance, ImageFilter, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TEXT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 256

# Per game: the tile's top and bottom colours, then symbol -> (main, accent, hue) where main and
# accent are emoji or "#figure:arg" drawn here, and hue is a colour the main picture is tinted to.
THEMES = {
    "Cinderline20CSV": ((120, 30, 10), (40, 8, 4)),
    "Cinderline20RunestonesCSV": ((50, 70, 95), (15, 20, 30)),
    "CinderlineTallreach20CSV": ((95, 35, 25), (25, 10, 10)),
    "CinderlineTallreach20TridentCSV": ((15, 90, 125), (5, 25, 45)),
    "DuneDawnCSV": ((215, 150, 70), (110, 55, 25)),
    "FlintSprayCSV": ((30, 95, 120), (10, 30, 45)),
    "JadeCSV": ((25, 110, 80), (8, 40, 30)),
    "MageLedgerCSV": ((80, 40, 130), (25, 10, 50)),
    "OmnipathFruitsCSV": ((230, 120, 160), (110, 30, 80)),
    "OmnipathFruitsTwoCSV": ((150, 210, 235), (50, 90, 140)),
    "RangerPlay27CSV": ((40, 90, 190), (10, 20, 70)),
    "RangerPlayCSV": ((60, 110, 50), (20, 40, 20)),
    "SunGazeCSV": ((220, 170, 60), (120, 70, 20)),
    "SunGazeTwoCSV": ((60, 140, 110), (20, 50, 40)),
    "TwinEdgeAntlerCSV": ((90, 120, 70), (30, 45, 25)),
    "TwinEdgeCSV": ((170, 40, 50), (50, 10, 20)),
    "ZenithFlame27CSV": ((200, 70, 20), (70, 15, 5)),
    "ZenithFlameCSV": ((120, 20, 60), (35, 5, 20)),
}

FIRE = "\U0001F525"
ART = {
    "Cinderline20CSV": {
        "Phoenix": ("\U0001F426", FIRE, (255, 120, 40)), "Fire Drake": ("\U0001F409", FIRE, (255, 90, 40)),
        "Lava Golem": ("\U0001F5FF", FIRE, None), "Forge Hammer": ("\U0001F528", None, None),
        "Ember Gem": ("\U0001F48E", None, (255, 80, 40)), "Molten Gold": ("\U0001FA99", FIRE, None),
        "Coal": ("\U0001FAA8", None, (90, 80, 80)), "Volcano": ("\U0001F30B", None, None),
        "Cinder Wild": (FIRE, None, None)},
    "Cinderline20RunestonesCSV": {
        "Jarl": ("\U0001F934", None, None), "Shieldmaiden": ("\U0001F469", "\U0001F6E1", None),
        "Raven": ("\U0001F426", None, (70, 70, 90)), "Battle Axe": ("\U0001FA93", None, None),
        "Drinking Horn": ("\U0001F4EF", None, (220, 180, 110)), "Longship": ("\u26F5", None, None),
        "Fire Rune": ("#rune:fehu", FIRE, None), "Runestone": ("\U0001FAA8", None, None),
        "Rune Wild": ("#rune:othala", None, None)},
    "CinderlineTallreach20CSV": {
        "Fire Giant": ("\U0001F479", FIRE, None), "Obsidian Tower": ("\U0001F5FC", None, (80, 60, 90)),
        "Lava Serpent": ("\U0001F40D", FIRE, (255, 110, 40)), "Basalt Shield": ("\U0001F6E1", None, (120, 110, 110)),
        "Flame Banner": ("\U0001F6A9", FIRE, None), "Magma Crystal": ("\U0001F48E", None, (255, 130, 30)),
        "Ash Torch": ("\U0001F526", FIRE, None), "Watchtower": ("\U0001F3EF", None, None),
        "Tallreach Wild": ("\U0001F3D4", FIRE, None)},
    "CinderlineTallreach20TridentCSV": {
        "Sea King": ("\U0001F934", "\U0001F531", None), "Kraken": ("\U0001F419", None, None),
        "Sea Serpent": ("\U0001F409", None, (60, 170, 200)), "Black Pearl": ("\U0001F9AA", None, None),
        "Coral Crown": ("\U0001F451", "\U0001FAB8", None), "Conch Shell": ("\U0001F41A", None, None),
        "Starfish": ("\u2B50", None, (255, 120, 60)), "Sea Volcano": ("\U0001F30B", "\U0001F30A", None),
        "Trident Wild": ("\U0001F531", None, None)},
    "DuneDawnCSV": {
        "Desert Queen": ("\U0001F478", None, None), "Camel": ("\U0001F42B", None, None),
        "Falcon": ("\U0001F985", None, None), "Golden Scarab": ("\U0001FAB2", None, (240, 190, 40)),
        "Oasis Palm": ("\U0001F334", None, None), "Silk Tent": ("\u26FA", None, None),
        "Water Jug": ("\U0001F3FA", None, None), "Curved Dagger": ("\U0001F5E1", None, None),
        "Mirage": ("\U0001F3DC", None, None), "Dawn Sun": ("\U0001F305", None, None)},
    "FlintSprayCSV": {
        "Captain Flint": ("\U0001F9D4", "\U0001F3F4", None), "Parrot": ("\U0001F99C", None, None),
        "Treasure Chest": ("\U0001F4B0", "\U0001FA99", None), "Cutlass": ("\U0001F5E1", None, None),
        "Compass": ("\U0001F9ED", None, None), "Spyglass": ("\U0001F52D", None, None),
        "Rum Barrel": ("\U0001F6E2", None, (170, 110, 60)), "Anchor": ("\u2693", None, None),
        "Powder Keg": ("\U0001F4A3", None, None)},
    "JadeCSV": {
        "Jade Dragon": ("\U0001F409", None, None), "Empress": ("\U0001F478", None, None),
        "Scholar": ("\U0001F9D3", "\U0001F4DC", None), "Golden Koi": ("\U0001F420", None, (250, 180, 40)),
        "Lotus": ("\U0001FAB7", None, None), "Lantern": ("\U0001F3EE", None, None),
        "Jade Coin": ("\U0001FA99", None, (80, 210, 140)), "Paper Fan": ("\U0001FAAD", None, None),
        "Bamboo": ("\U0001F38B", None, None), "Jade Codex": ("\U0001F4D7", None, None)},
    "MageLedgerCSV": {
        "Grand Wizard": ("\U0001F9D9", None, None), "Sorceress": ("\U0001F9DA", None, None),
        "Crystal Ball": ("\U0001F52E", None, None), "Spell Potion": ("\U0001F9EA", None, None),
        "Owl Familiar": ("\U0001F989", None, None), "Candle": ("\U0001F56F", None, None),
        "Quill": ("\U0001FAB6", None, None), "Rune Key": ("\U0001F5DD", None, None),
        "Archmage": ("\U0001FA84", "\U0001F9D9", None), "Ledger": ("\U0001F4D6", None, None)},
    "OmnipathFruitsCSV": {
        "Lucky Seven": ("#seven:red", None, None), "Watermelon": ("\U0001F349", None, None),
        "Grapes": ("\U0001F347", None, None), "Bell": ("\U0001F514", None, None),
        "Plum": ("\U0001F351", None, (150, 60, 170)), "Orange": ("\U0001F34A", None, None),
        "Lemon": ("\U0001F34B", None, None), "Cherry": ("\U0001F352", None, None),
        "Fruit Bowl": ("\U0001F9FA", "\U0001F34E", None), "Star": ("\u2B50", None, None)},
    "OmnipathFruitsTwoCSV": {
        "Crystal Seven": ("#seven:cyan", None, None), "Glass Melon": ("\U0001F349", None, "glass"),
        "Glass Grapes": ("\U0001F347", None, "glass"), "Crystal Bell": ("\U0001F514", None, "glass"),
        "Glass Plum": ("\U0001F351", None, "glass"), "Glass Orange": ("\U0001F34A", None, "glass"),
        "Glass Lemon": ("\U0001F34B", None, "glass"), "Glass Cherry": ("\U0001F352", None, "glass"),
        "Prism": ("\U0001F4A0", None, None)},
    "RangerPlay27CSV": {
        "Blue Seven": ("#seven:blue", None, None), "Blue Flame": (FIRE, None, (70, 140, 255)),
        "Ice Diamond": ("\U0001F48E", None, None), "Star Bar": ("#bar:1", "\u2B50", None),
        "Frost Bell": ("\U0001F514", "\u2744", (150, 200, 255)), "Blueberry": ("\U0001FAD0", None, None),
        "Ice Plum": ("\U0001F351", "\u2744", (120, 150, 240))},
    "RangerPlayCSV": {
        "Ranger": ("\U0001F9DD", None, None), "Longbow": ("\U0001F3F9", None, None),
        "Stag": ("\U0001F98C", None, None), "Wolf": ("\U0001F43A", None, None),
        "Owl": ("\U0001F989", None, None), "Acorn": ("\U0001F330", None, None),
        "Quiver": ("\U0001FAB6", "\U0001F3F9", None), "Campfire": ("\U0001FAB5", FIRE, None)},
    "SunGazeCSV": {
        "Sun God": ("\U0001F31E", None, None), "Pharaoh": ("\U0001F934", None, None),
        "Sphinx": ("\U0001F981", None, (230, 190, 110)), "Ankh": ("#glyph:\u2625", None, None),
        "Scarab": ("\U0001FAB2", None, (60, 160, 190)), "Lotus": ("\U0001FAB7", None, None),
        "Papyrus": ("\U0001F4DC", None, None), "Sun Ray": ("\U0001F31F", None, None),
        "Pyramid": ("#pyramid", None, None)},
    "SunGazeTwoCSV": {
        "Sun Stone": ("\U0001F31E", "\U0001FAA8", None), "Jaguar Warrior": ("\U0001F406", None, None),
        "Quetzal": ("\U0001F99C", None, (60, 200, 120)), "Jade Mask": ("\U0001F5FF", None, (70, 200, 130)),
        "Feathered Serpent": ("\U0001F40D", "\U0001FAB6", None), "Cacao Pod": ("\U0001FAD8", None, (170, 100, 50)),
        "Maize": ("\U0001F33D", None, None), "Sun Idol": ("\U0001F5FF", "\U0001F31E", (240, 190, 60)),
        "Temple": ("\U0001F6D5", None, None)},
    "TwinEdgeAntlerCSV": {
        "Great Stag": ("\U0001F98C", None, None), "Huntress": ("\U0001F469", "\U0001F3F9", None),
        "Grey Wolf": ("\U0001F43A", None, None), "Brown Bear": ("\U0001F43B", None, None),
        "Red Fox": ("\U0001F98A", None, None), "Pine Cone": ("\U0001F332", None, None),
        "Mushroom": ("\U0001F344", None, None), "Golden Antler": ("\U0001F98C", None, (250, 200, 60)),
        "Hunting Horn": ("\U0001F4EF", None, None)},
    "TwinEdgeCSV": {
        "Shogun": ("\U0001F9D4", "\U0001F3EF", None), "Geisha": ("\U0001F458", "\U0001F338", None),
        "Katana": ("\U0001F5E1", None, None), "Dragon Helm": ("\U0001FA96", "\U0001F409", None),
        "Shuriken": ("#shuriken", None, None), "Cherry Blossom": ("\U0001F338", None, None),
        "Paper Scroll": ("\U0001F4DC", None, None), "Ronin": ("\U0001F977", None, None),
        "Crossed Blades": ("\u2694", None, None)},
    "ZenithFlame27CSV": {
        "Blazing Seven": ("#seven:orange", FIRE, None), "Fire Crown": ("\U0001F451", FIRE, None),
        "Hot Bar": ("#bar:1", FIRE, None), "Fire Bell": ("\U0001F514", FIRE, None),
        "Fire Cherry": ("\U0001F352", FIRE, None), "Hot Lemon": ("\U0001F34B", FIRE, None),
        "Hot Orange": ("\U0001F34A", FIRE, None)},
    "ZenithFlameCSV": {
        "Flame Seven": ("#seven:red", FIRE, None), "Triple Bar": ("#bar:3", None, None),
        "Double Bar": ("#bar:2", None, None), "Single Bar": ("#bar:1", None, None),
        "Bell": ("\U0001F514", None, None), "Plum": ("\U0001F351", None, (150, 60, 170)),
        "Cherry": ("\U0001F352", None, None), "Zenith Star": ("\U0001F31F", None, None)},
}

# The lobby's game objects and the game folder whose symbols make up their picture.
# (client/lobby/SlotPictures.hpp holds the same game objects and titles.)
LOBBY = {
    "Transmuter": ("JadeCSV", "Jade Codex"), "FlintSpray": ("FlintSprayCSV", "Flint Spray"),
    "ZenithFlame": ("ZenithFlameCSV", "Zenith Flame"), "DuneDawn": ("DuneDawnCSV", "Dune Dawn"),
    "MageLedger": ("MageLedgerCSV", "Mage Ledger"), "RangerPlay": ("RangerPlayCSV", "Ranger Play"),
    "OmnipathFruits": ("OmnipathFruitsCSV", "Omnipath Fruits"), "SunGaze": ("SunGazeCSV", "Sun Gaze"),
    "OmnipathFruitsGlass": ("OmnipathFruitsTwoCSV", "Omnipath Fruits Two"), "SunGazeTwo": ("SunGazeTwoCSV", "Sun Gaze Two"),
    "Cinderline20": ("Cinderline20CSV", "Cinderline 20"),
    "CinderlineTallreach20": ("CinderlineTallreach20CSV", "Cinderline Tallreach 20"),
    "TwinEdge20": ("TwinEdgeCSV", "Twin Edge 20"),
    "CinderlineTallreachTrident20": ("CinderlineTallreach20TridentCSV", "Cinderline Tallreach Trident 20"),
    "Cinderline20Runestones": ("Cinderline20RunestonesCSV", "Cinderline Runestones 20"),
    "TwinEdgeAntler20": ("TwinEdgeAntlerCSV", "Twin Edge Antler 20"),
    "ZenithFlame27": ("ZenithFlame27CSV", "Zenith Flame 27"), "ZenithFlame27_2": ("RangerPlay27CSV", "Zenith Flame 27 II"),
}

_emoji_font = None
_glyphs = {}


def file_name(symbol):
    """The file name of a symbol (client/art/ArtFiles.cpp builds the same)."""
    return "".join(c if c.isalnum() else "_" for c in symbol)


def emoji(ch, size):
    global _emoji_font
    if _emoji_font is None:
        _emoji_font = ImageFont.truetype(EMOJI_FONT, 109)
    if ch not in _glyphs:
        im = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
        ImageDraw.Draw(im).text((80, 80), ch, font=_emoji_font, embedded_color=True, anchor="mm")
        box = im.getbbox()
        if box is None:
            raise SystemExit("make_pictures: the emoji font has no picture for U+%04X" % ord(ch[0]))
        _glyphs[ch] = im.crop(box)
    g = _glyphs[ch]
    scale = size / max(g.size)
    return g.resize((max(1, int(g.size[0] * scale)), max(1, int(g.size[1] * scale))), Image.LANCZOS)


def text_font(size):
    return ImageFont.truetype(TEXT_FONT, size)


def figure(art, size):
    """Pictures drawn here rather than taken from the emoji font."""
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    kind, _, arg = art[1:].partition(":")
    if kind == "seven":
        fill = {"red": (235, 40, 40), "cyan": (110, 230, 255), "blue": (60, 120, 255), "orange": (255, 140, 20)}[arg]
        f = text_font(int(size * 1.05))
        d.text((size / 2, size / 2), "7", font=f, anchor="mm", fill=fill, stroke_width=max(3, size // 24),
               stroke_fill=(255, 235, 150))
    elif kind == "bar":
        n = int(arg)
        h = size * 0.26
        gap = size * 0.06
        top = (size - n * h - (n - 1) * gap) / 2
        f = text_font(int(h * 0.72))
        for i in range(n):
            y = top + i * (h + gap)
            d.rounded_rectangle((size * 0.06, y, size * 0.94, y + h), radius=h * 0.25, fill=(25, 25, 30),
                                outline=(250, 210, 80), width=max(2, size // 40))
            d.text((size / 2, y + h / 2), "BAR", font=f, anchor="mm", fill=(250, 220, 110))
    elif kind == "glyph":
        f = text_font(int(size * 0.9))
        d.text((size / 2, size / 2), arg, font=f, anchor="mm", fill=(250, 205, 70), stroke_width=max(3, size // 30),
               stroke_fill=(60, 35, 10))
    elif kind == "rune":
        # A standing stone with a glowing rune carved into it.
        d.rounded_rectangle((size * 0.2, size * 0.04, size * 0.8, size * 0.96), radius=size * 0.22, fill=(105, 110, 120),
                            outline=(60, 62, 70), width=max(2, size // 40))
        u = lambda x, y: (size * x, size * y)
        strokes = {"fehu": [(u(0.42, 0.2), u(0.42, 0.82)), (u(0.42, 0.42), u(0.62, 0.26)), (u(0.42, 0.6), u(0.62, 0.44))],
                   "othala": [(u(0.5, 0.18), u(0.66, 0.42)), (u(0.66, 0.42), u(0.5, 0.62)), (u(0.5, 0.62), u(0.34, 0.42)),
                              (u(0.34, 0.42), u(0.5, 0.18)), (u(0.5, 0.62), u(0.66, 0.84)), (u(0.5, 0.62), u(0.34, 0.84))]}[arg]
        glow = Image.new("RGBA", im.size, (0, 0, 0, 0))
        gd = ImageDraw.Draw(glow)
        for a, b in strokes:
            gd.line((a, b), fill=(90, 200, 255, 255), width=max(4, size // 12))
        im.alpha_composite(glow.filter(ImageFilter.GaussianBlur(size / 40)))
        for a, b in strokes:
            d.line((a, b), fill=(200, 245, 255), width=max(2, size // 22))
    elif kind == "pyramid":
        d.polygon([(size * 0.5, size * 0.08), (size * 0.96, size * 0.88), (size * 0.04, size * 0.88)], fill=(235, 190, 80))
        d.polygon([(size * 0.5, size * 0.08), (size * 0.96, size * 0.88), (size * 0.6, size * 0.88)], fill=(180, 130, 50))
        for k in range(1, 6):
            y = size * (0.08 + 0.8 * k / 6)
            half = (y - size * 0.08) / 0.8 * 0.46
            d.line((size * 0.5 - half, y, size * 0.5 + half, y), fill=(150, 105, 40), width=max(1, size // 90))
    elif kind == "shuriken":
        c = size / 2
        pts = []
        for k in range(8):
            r = size * (0.48 if k % 2 == 0 else 0.14)
            import math
            a = math.pi / 4 * k
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        d.polygon(pts, fill=(175, 185, 200), outline=(60, 65, 80))
        d.ellipse((c - size * 0.07, c - size * 0.07, c + size * 0.07, c + size * 0.07), fill=(40, 40, 50))
    else:
        raise SystemExit("make_pictures: unknown figure " + art)
    return im


def picture(art, size):
    return figure(art, size) if art.startswith("#") else emoji(art, size)


def tint(im, hue):
    if hue is None:
        return im
    if hue == "glass":
        # Pale, see-through, with a bright rim: the glass fruit set.
        pale = ImageEnhance.Color(im).enhance(0.55)
        pale = ImageEnhance.Brightness(pale).enhance(1.3)
        r, g, b, a = pale.split()
        a = a.point(lambda v: int(v * 0.78))
        return Image.merge("RGBA", (r, g, b, a))
    grey = ImageEnhance.Color(im).enhance(0.0).convert("L")
    r, g, b = (Image.eval(grey, lambda v, c=c: int(min(255, v * c / 160))) for c in hue)
    return Image.merge("RGBA", (r, g, b, im.split()[3]))


def gradient(size, top, bottom):
    im = Image.new("RGBA", size)
    d = ImageDraw.Draw(im)
    for y in range(size[1]):
        t = y / max(1, size[1] - 1)
        d.line((0, y, size[0], y), fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return im


def rounded_mask(size, radius):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), radius=radius, fill=255)
    return m


def with_shadow(im):
    shadow = Image.new("RGBA", im.size, (0, 0, 0, 0))
    shadow.putalpha(im.split()[3].point(lambda v: int(v * 0.55)))
    return shadow.filter(ImageFilter.GaussianBlur(5))


def tile(folder, kind, main, accent, hue, free):
    top, bottom = THEMES[folder]
    if free:
        top, bottom = tuple(min(255, c + 70) for c in top), tuple(min(255, c + 50) for c in bottom)
    out = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    bg = gradient((SIZE, SIZE), top, bottom)
    # A soft light behind the picture.
    glow = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse((40, 30, SIZE - 40, SIZE - 50), fill=(255, 255, 255, 70))
    bg.alpha_composite(glow.filter(ImageFilter.GaussianBlur(24)))
    out.paste(bg, (0, 0), rounded_mask((SIZE, SIZE), 28))
    d = ImageDraw.Draw(out)
    special = kind != "Regular"
    rim = (250, 205, 60) if "Wild" in kind else (200, 110, 255) if kind == "Scatter" else (255, 255, 255, 90)
    d.rounded_rectangle((3, 3, SIZE - 4, SIZE - 4), radius=26, outline=rim, width=9 if special else 3)

    body = 168 if special else 190
    pic = tint(picture(main, body), hue)
    x, y = (SIZE - pic.size[0]) // 2, (SIZE - pic.size[1]) // 2 - (14 if special else 0)
    out.alpha_composite(with_shadow(pic), (x + 4, y + 6))
    out.alpha_composite(pic, (x, y))
    if accent:
        a = picture(accent, 84)
        out.alpha_composite(with_shadow(a), (SIZE - a.size[0] - 12, SIZE - a.size[1] - (46 if special else 14)))
        out.alpha_composite(a, (SIZE - a.size[0] - 16, SIZE - a.size[1] - (50 if special else 18)))
    if special:
        label = "WILD" if kind == "Wild" else "SCATTER" if kind == "Scatter" else "WILD SCATTER"
        band = (190, 30, 40) if "Wild" in kind else (110, 40, 170)
        d.rounded_rectangle((14, SIZE - 62, SIZE - 14, SIZE - 16), radius=14, fill=band, outline=rim, width=4)
        f = text_font(30 if len(label) < 8 else 22)
        d.text((SIZE / 2, SIZE - 39), label, font=f, anchor="mm", fill=(255, 240, 180), stroke_width=2,
               stroke_fill=(60, 10, 10))
    if free:
        d.text((SIZE - 20, 20), "FREE", font=text_font(22), anchor="rt", fill=(255, 255, 255), stroke_width=2,
               stroke_fill=(40, 40, 40))
    return out


def motion_blur(im, length=44):
    """The picture smeared along y over about `length` pixels, as a fast reel shows it: a Gaussian
    blur of a copy stretched 8 times across (so hardly any blur across), on premultiplied
    colours so the clear corners do not darken the edges."""
    w, h = im.size
    wide = im.convert("RGBa").resize((w * 8, h), Image.BILINEAR)
    wide = wide.filter(ImageFilter.GaussianBlur(length / 3.0))
    return wide.resize((w, h), Image.BOX).convert("RGBA")


def lobby_picture(folder, symbols, title):
    top, bottom = THEMES[folder]
    out = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    bg = gradient((SIZE, SIZE), tuple(min(255, c + 30) for c in top), bottom)
    rays = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    rd = ImageDraw.Draw(rays)
    for k in range(12):
        rd.pieslice((-SIZE // 2, -SIZE // 2, SIZE * 3 // 2, SIZE * 3 // 2), k * 30, k * 30 + 12, fill=(255, 255, 255, 28))
    bg.alpha_composite(rays)
    out.paste(bg, (0, 0), rounded_mask((SIZE, SIZE), 30))
    # The two best regular symbols on the sides, the game's wild or scatter in front.
    regular = [s for s in symbols if s[1] == "Regular"]
    special = [s for s in symbols if s[1] != "Regular"] or regular[:1]
    for (name, _), (x, y) in zip(regular[1:3], ((18, 36), (SIZE - 18 - 110, 36))):
        main, _, hue = ART[folder][name]
        p = tint(picture(main, 110), hue)
        out.alpha_composite(with_shadow(p), (x + 3, y + 5))
        out.alpha_composite(p, (x, y))
    main, _, hue = ART[folder][(special[0] if special else regular[0])[0]]
    if regular:
        main, _, hue = ART[folder][regular[0][0]]
    p = tint(picture(main, 150), hue)
    x = (SIZE - p.size[0]) // 2
    out.alpha_composite(with_shadow(p), (x + 4, 22))
    out.alpha_composite(p, (x, 16))
    d = ImageDraw.Draw(out)
    d.rounded_rectangle((3, 3, SIZE - 4, SIZE - 4), radius=28, outline=(250, 205, 60), width=6)
    # The title in as few lines as fit the width, at the largest size that fits.
    words = title.upper().split()
    for size in (32, 28, 24, 21, 18):
        f = text_font(size)
        lines, line = [], ""
        for w in words:
            trial = (line + " " + w).strip()
            if f.getlength(trial) <= SIZE - 28 or not line:
                line = trial
            else:
                lines.append(line)
                line = w
        lines.append(line)
        if len(lines) <= 2 and all(f.getlength(l) <= SIZE - 28 for l in lines):
            break
    step = size + 4
    band_top = SIZE - 18 - len(lines) * step
    shade = Image.new("RGBA", out.size, (0, 0, 0, 0))
    ImageDraw.Draw(shade).rounded_rectangle((10, band_top, SIZE - 10, SIZE - 10), radius=16, fill=(0, 0, 0, 120))
    out.alpha_composite(shade)
    d = ImageDraw.Draw(out)
    y = band_top + step / 2 + 2
    for l in lines:
        d.text((SIZE / 2, y), l, font=f, anchor="mm", fill=(255, 235, 150), stroke_width=3, stroke_fill=(40, 15, 5))
        y += step
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_pictures.py ASSETS_DIR OUT_DIR")
    assets, out = sys.argv[1], sys.argv[2]
    titles = {}
    missing = []
    for folder in sorted(THEMES):
        with open(os.path.join(assets, "GameSettings", folder, "Symbols.csv"), newline="") as f:
            symbols = [(row[0].strip(), row[1].strip()) for row in csv.reader(f) if len(row) >= 2 and row[0].strip()]
        titles[folder] = symbols
        target = os.path.join(out, "Symbols", folder)
        os.makedirs(target, exist_ok=True)
        for name, kind in symbols:
            if name not in ART.get(folder, {}):
                missing.append(folder + "/" + name)
                continue
            main_, accent, hue = ART[folder][name]
            for free in (False, True):
                im = tile(folder, kind, main_, accent, hue, free)
                base = os.path.join(target, file_name(name) + ("-free" if free else ""))
                im.save(base + ".png", optimize=False)
                motion_blur(im).save(base + "-blur.png", optimize=False)
    if missing:
        sys.exit("make_pictures: no picture for " + ", ".join(missing))
    os.makedirs(os.path.join(out, "Lobby"), exist_ok=True)
    for obj, (folder, title) in LOBBY.items():
        lobby_picture(folder, titles[folder], title).save(os.path.join(out, "Lobby", obj + ".png"))


if __name__ == "__main__":
    main()
