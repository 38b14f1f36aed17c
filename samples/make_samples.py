#!/usr/bin/env python3
"""Generates the bundled sample models and their textures.

Run it from anywhere: it writes next to itself, into samples/ and samples/textures/. The output
is the same byte for byte on every run. Only the standard library is used: the TGA, BMP and PNG
writers are the few lines each below.

Model space has Z up. Triangles wind counter-clockwise seen from outside, and the normals point
outwards. Texture v runs up the picture: v = 0 is its bottom row.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TEXTURE_DIR = os.path.join(HERE, "textures")

# Texture names are relative to the viewer's executable folder, which holds a copy of samples/.
TEXTURE_PREFIX = "samples\\textures\\"


# ---------------------------------------------------------------------------------------------
# Small maths


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(lerp(a, b, t) for a, b in zip(c0, c1))


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalize(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    if length == 0:
        return (0.0, 0.0, 1.0)
    return (v[0] / length, v[1] / length, v[2] / length)


def newell_normal(points):
    """Normal of a polygon given counter-clockwise; repeated corners do no harm."""
    nx = ny = nz = 0.0
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        nx += (p[1] - q[1]) * (p[2] + q[2])
        ny += (p[2] - q[2]) * (p[0] + q[0])
        nz += (p[0] - q[0]) * (p[1] + q[1])
    return normalize((nx, ny, nz))


def hash01(x, y, seed):
    """A repeatable pseudo-random value in [0, 1) for integer lattice points."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFFFF) / float(0x1000000)


def value_noise(x, y, period_x, period_y, seed):
    """Smooth noise that tiles with the given integer periods."""
    x0 = math.floor(x)
    y0 = math.floor(y)
    fx = x - x0
    fy = y - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)

    def corner(i, j):
        return hash01(int(i) % period_x, int(j) % period_y, seed)

    top = lerp(corner(x0, y0), corner(x0 + 1, y0), fx)
    bottom = lerp(corner(x0, y0 + 1), corner(x0 + 1, y0 + 1), fx)
    return lerp(top, bottom, fy)


def fbm(x, y, period_x, period_y, seed, octaves=4):
    total = 0.0
    weight = 0.5
    norm = 0.0
    for octave in range(octaves):
        scale = 1 << octave
        total += weight * value_noise(x * scale, y * scale, period_x * scale, period_y * scale,
                                      seed + octave)
        norm += weight
        weight *= 0.5
    return total / norm


# ---------------------------------------------------------------------------------------------
# Pictures and their file formats


class Picture:
    """RGBA pixels, row 0 at the top of the picture."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = bytearray(width * height * 4)

    def set(self, x, y, rgb, alpha=1.0):
        i = (y * self.width + x) * 4
        self.pixels[i] = int(round(clamp(rgb[0]) * 255))
        self.pixels[i + 1] = int(round(clamp(rgb[1]) * 255))
        self.pixels[i + 2] = int(round(clamp(rgb[2]) * 255))
        self.pixels[i + 3] = int(round(clamp(alpha) * 255))

    def fill(self, shader):
        """shader(x, y) gives (r, g, b) or ((r, g, b), alpha) for the pixel centre."""
        for y in range(self.height):
            for x in range(self.width):
                value = shader(x, y)
                if len(value) == 2:
                    self.set(x, y, value[0], value[1])
                else:
                    self.set(x, y, value)
        return self

    def row(self, y, channels):
        """One row as bytes, in R G B (A) order."""
        start = y * self.width * 4
        data = self.pixels[start:start + self.width * 4]
        if channels == 4:
            return bytes(data)
        out = bytearray(self.width * 3)
        out[0::3] = data[0::4]
        out[1::3] = data[1::4]
        out[2::3] = data[2::4]
        return bytes(out)


def bgr(row, channels):
    out = bytearray(row)
    out[0::channels] = row[2::channels]
    out[2::channels] = row[0::channels]
    return bytes(out)


def tga_bytes(picture, channels, top_first=False):
    """Uncompressed true-colour TGA with the version 2 footer, 24 or 32 bits."""
    descriptor = (8 if channels == 4 else 0) | (0x20 if top_first else 0)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, picture.width, picture.height,
                         channels * 8, descriptor)
    rows = range(picture.height) if top_first else range(picture.height - 1, -1, -1)
    body = b"".join(bgr(picture.row(y, channels), channels) for y in rows)
    footer = struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
    return header + body + footer


def bmp_bytes(picture, palette=None, indices=None):
    """Windows BMP, bottom row first. 24 bits, or 8 bits with a palette and one index a pixel."""
    width, height = picture.width, picture.height
    if palette is None:
        row_size = (width * 3 + 3) & ~3
        rows = [bgr(picture.row(y, 3), 3) for y in range(height - 1, -1, -1)]
        bits, colours, table = 24, 0, b""
    else:
        row_size = (width + 3) & ~3
        rows = [bytes(indices[y * width:(y + 1) * width]) for y in range(height - 1, -1, -1)]
        bits, colours = 8, len(palette)
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    pad = b"\0" * (row_size - len(rows[0]))
    body = b"".join(r + pad for r in rows)
    offset = 14 + 40 + len(table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(body), 2835, 2835,
                       colours, 0)
    return file_header + info + table + body


def png_bytes(picture, channels=3):
    """PNG, 8 bits a channel, RGB or RGBA, every row with the Sub filter."""

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for y in range(picture.height):
        row = picture.row(y, channels)
        filtered = bytearray(row)
        for i in range(channels, len(row)):
            filtered[i] = (row[i] - row[i - channels]) & 0xFF
        raw.append(1)
        raw += filtered
    colour_type = 6 if channels == 4 else 2
    ihdr = struct.pack(">IIBBBBB", picture.width, picture.height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# A 5 x 7 pixel digit font, one string a row, for the number grid.
DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


# ---------------------------------------------------------------------------------------------
# The textures


def crate_picture():
    """Planks inside a frame with a diagonal brace, as on a shipping crate."""
    size = 128
    border = 14

    def wood(x, y, tone):
        grain = fbm(x / 32.0, y / 4.0, 4, 32, 11, 3)
        streak = 0.5 + 0.5 * math.sin(y * 0.9 + grain * 9.0)
        base = mix((0.50, 0.33, 0.17), (0.72, 0.52, 0.30), 0.35 + 0.45 * grain)
        return tuple(c * tone * (0.88 + 0.12 * streak) for c in base)

    def shader(x, y):
        inner = border <= x < size - border and border <= y < size - border
        if not inner:
            colour = wood(x, y, 0.82)
            edge = min(x, y, size - 1 - x, size - 1 - y)
            if edge < 1 or (border - 1 <= x <= size - border and
                            border - 1 <= y <= size - border and
                            (x in (border - 1, size - border) or y in (border - 1, size - border))):
                colour = tuple(c * 0.55 for c in colour)
            for cx in (border // 2, size - 1 - border // 2):
                for cy in (border // 2, size - 1 - border // 2):
                    if (x - cx) ** 2 + (y - cy) ** 2 <= 4:
                        colour = (0.25, 0.24, 0.23)
            return colour
        # The brace runs from the bottom left to the top right of the inner panel.
        u = x - border
        v = (size - 1 - y) - border
        if abs(u - v) <= 9:
            colour = wood(y, x, 0.9)
            if abs(u - v) >= 8:
                colour = tuple(c * 0.6 for c in colour)
            return colour
        plank = (y - border) // 25
        if (y - border) % 25 == 0:
            return (0.22, 0.14, 0.08)
        return wood(x + plank * 37, y, 0.95 + 0.05 * (plank % 2))

    return Picture(size, size).fill(shader)


def tower_picture():
    """Red and white bands of brick, a door at the foot and a spiral of windows."""
    width, height = 256, 256
    red = (0.78, 0.14, 0.12)
    white = (0.95, 0.94, 0.90)
    # Windows as (centre u in pixels, centre v in pixels from the bottom); the door faces -y.
    windows = [(192 + 64 * k, 60 + 56 * k) for k in range(1, 4)]

    def shader(x, y):
        v = height - 1 - y
        band = v // 64
        colour = white if band % 2 == 0 else red
        course = v // 8
        offset = 8 if course % 2 else 0
        mortar = v % 8 == 0 or (x + offset) % 16 == 0
        grit = fbm(x / 16.0, v / 16.0, 16, 16, 5, 3)
        shade = 0.9 + 0.12 * grit - (0.08 if mortar else 0.0)
        colour = tuple(c * shade for c in colour)
        # Weathering darkens the foot of the tower.
        colour = tuple(c * (0.85 + 0.15 * smoothstep(0, 60, v)) for c in colour)
        # The door: an arch, 28 pixels wide, at u = 0.75.
        dx = x - 192
        if abs(dx) <= 16 and v <= 50 + (16 - abs(dx)) // 2:
            if abs(dx) >= 14 or v >= 48 + (16 - abs(dx)) // 2:
                return (0.30, 0.30, 0.32)
            plank = 0.9 if (dx + 16) % 7 else 0.7
            return (0.38 * plank, 0.22 * plank, 0.10 * plank)
        for wx, wy in windows:
            wx %= width
            ddx = min(abs(x - wx), width - abs(x - wx))
            if ddx <= 7 and abs(v - wy) <= 12:
                if ddx >= 6 or abs(v - wy) >= 11:
                    return (0.85, 0.85, 0.82)
                glow = 0.25 + 0.35 * (1 - abs(v - wy) / 12.0)
                return (0.10 + glow * 0.4, 0.16 + glow * 0.5, 0.22 + glow * 0.6)
        return colour

    return Picture(width, height).fill(shader)


def stone_picture():
    """Grey blocks of cut stone in courses of varying length."""
    size = 128

    def shader(x, y):
        course = y // 32
        starts = [0, 40, 88] if course % 2 == 0 else [0, 24, 72, 104]
        block = 0
        for i, s in enumerate(starts):
            if x >= s:
                block = i
        joint = y % 32 in (0, 1) or any(x in (s, s + 1) for s in starts[1:]) or x in (0, 1)
        tone = 0.45 + 0.2 * hash01(block, course, 3)
        grit = fbm(x / 16.0, y / 16.0, 8, 8, 21, 4)
        if joint:
            return (0.30, 0.29, 0.27)
        grey = tone * (0.8 + 0.4 * grit)
        return (grey * 1.02, grey, grey * 0.94)

    return Picture(size, size).fill(shader)


def bricks_picture():
    """Red bricks, 32 by 16 pixels, each row shifted by half a brick, in light mortar."""
    size = 128

    def shader(x, y):
        row = y // 16
        shifted = x + (16 if row % 2 else 0)
        brick = shifted // 32
        if y % 16 < 2 or shifted % 32 < 2:
            return (0.78, 0.76, 0.70)
        tone = 0.8 + 0.3 * hash01(brick % 4, row, 7)
        grit = fbm(x / 8.0, y / 8.0, 16, 16, 9, 3)
        return (0.66 * tone * (0.85 + 0.3 * grit), 0.26 * tone * (0.8 + 0.4 * grit),
                0.17 * tone)

    return Picture(size, size).fill(shader)


def wood_picture():
    """The rings of a sawn log, centred."""
    size = 128

    def shader(x, y):
        dx = x + 0.5 - size / 2.0
        dy = y + 0.5 - size / 2.0
        r = math.sqrt(dx * dx + dy * dy)
        wobble = fbm(x / 16.0, y / 16.0, 8, 8, 31, 3)
        ring = 0.5 + 0.5 * math.sin(r * 0.55 + wobble * 6.0)
        ring = ring ** 3
        light = (0.82, 0.62, 0.38)
        dark = (0.52, 0.32, 0.16)
        return mix(light, dark, 0.25 + 0.65 * ring)

    return Picture(size, size).fill(shader)


def checker_picture():
    size = 128

    def shader(x, y):
        if (x // 16 + y // 16) % 2 == 0:
            return (0.93, 0.90, 0.80)
        return (0.16, 0.36, 0.44)

    return Picture(size, size).fill(shader)


def glass_picture():
    """One lantern pane: a bluish tint whose alpha falls off towards the top, in a dark frame."""
    width, height = 64, 128

    def shader(x, y):
        v = (height - 1 - y) / (height - 1.0)
        if x < 3 or x >= width - 3 or y < 4 or y >= height - 4:
            return ((0.16, 0.17, 0.18), 1.0)
        if abs(y - height // 2) <= 1:
            return ((0.20, 0.21, 0.22), 1.0)
        shine = 0.25 * smoothstep(0.0, 1.0, 1.0 - abs((x - 20) / 10.0))
        colour = (0.62 + shine, 0.84 + shine, 0.95)
        alpha = lerp(0.70, 0.15, v) + 0.5 * shine
        return (colour, alpha)

    return Picture(width, height).fill(shader)


def lamp_picture():
    """A warm glow, brightest along the middle row (the lamp's equator)."""
    size = 64

    def shader(x, y):
        t = abs((y + 0.5) / size - 0.5) * 2.0
        return mix((1.0, 0.98, 0.86), (1.0, 0.58, 0.12), t * t)

    return Picture(size, size).fill(shader)


def detail_picture():
    """Dark grain, to be added on top of a base layer."""
    size = 64

    def shader(x, y):
        g = 0.16 * fbm(x / 8.0, y / 8.0, 8, 8, 41, 4) ** 2
        return (g, g, g * 0.9)

    return Picture(size, size).fill(shader)


def chrome_picture():
    """A sphere map: sky above the horizon, dark ground below, and a sun glint."""
    size = 128

    def shader(x, y):
        sx = (x + 0.5) / size * 2 - 1
        sy = 1 - (y + 0.5) / size * 2
        r2 = sx * sx + sy * sy
        if r2 > 1:
            return (0.0, 0.0, 0.0)
        if sy > -0.1:
            colour = mix((0.45, 0.50, 0.56), (0.22, 0.30, 0.45), clamp(sy))
        else:
            colour = mix((0.12, 0.10, 0.08), (0.05, 0.05, 0.05), clamp(-sy))
        glint = math.exp(-((sx + 0.35) ** 2 + (sy - 0.45) ** 2) / 0.01)
        edge = smoothstep(0.7, 1.0, r2) * 0.25
        # Kept dim: the map is added on top of a base layer.
        return tuple(0.7 * (c + glint * 0.7 + edge) for c in colour)

    return Picture(size, size).fill(shader)


def metal_picture():
    """Dark green painted metal, brushed, with rivets along the top and bottom."""
    size = 64

    def shader(x, y):
        brush = fbm(x / 32.0, y / 1.5, 2, 43, 51, 3)
        colour = (0.18 + 0.10 * brush, 0.28 + 0.12 * brush, 0.24 + 0.10 * brush)
        for cy in (6, size - 7):
            cx = (x // 16) * 16 + 8
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 <= 5:
                return tuple(c * 1.6 - (0.1 if d2 > 2 else 0) for c in colour)
        return colour

    return Picture(size, size).fill(shader)


def number_grid():
    """An 8 x 8 grid of numbered cells, 0 at the top left, as palette indices."""
    size, cells = 256, 8
    cell = size // cells
    palette = [(0, 0, 0), (255, 255, 255), (60, 60, 60)]
    for row in range(cells):
        hue = row / float(cells)
        for shade in (0.85, 0.65):
            r = 0.5 + 0.5 * math.cos(2 * math.pi * hue)
            g = 0.5 + 0.5 * math.cos(2 * math.pi * (hue - 1 / 3.0))
            b = 0.5 + 0.5 * math.cos(2 * math.pi * (hue - 2 / 3.0))
            palette.append(tuple(int(round(255 * (0.35 + shade * 0.6 * c))) for c in (r, g, b)))
    indices = bytearray(size * size)
    for y in range(size):
        for x in range(size):
            row, col = y // cell, x // cell
            if x % cell == 0 or y % cell == 0 or x == size - 1 or y == size - 1:
                index = 2
            else:
                index = 3 + row * 2 + (row + col) % 2
            indices[y * size + x] = index
    for number in range(cells * cells):
        text = str(number)
        row, col = divmod(number, cells)
        glyph_w, glyph_h, gap = 10, 14, 2
        text_w = len(text) * glyph_w + (len(text) - 1) * gap
        left = col * cell + (cell - text_w) // 2
        top = row * cell + (cell - glyph_h) // 2
        for k, ch in enumerate(text):
            for gy, bits in enumerate(DIGITS[ch]):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        for py in range(2):
                            for px in range(2):
                                x = left + k * (glyph_w + gap) + gx * 2 + px
                                y = top + gy * 2 + py
                                indices[y * size + x] = 0
    picture = Picture(size, size)
    for i, index in enumerate(indices):
        picture.set(i % size, i // size, tuple(c / 255.0 for c in palette[index]))
    return picture, palette, indices


def write_textures():
    """Writes every texture; returns their names in writing order."""
    os.makedirs(TEXTURE_DIR, exist_ok=True)
    grid, palette, indices = number_grid()
    files = [
        ("crate.tga", tga_bytes(crate_picture(), 3)),
        ("tower.png", png_bytes(tower_picture())),
        ("stone.bmp", bmp_bytes(stone_picture())),
        ("bricks.bmp", bmp_bytes(bricks_picture())),
        ("wood.png", png_bytes(wood_picture())),
        ("checker.png", png_bytes(checker_picture())),
        ("glass.tga", tga_bytes(glass_picture(), 4)),
        ("lamp.tga", tga_bytes(lamp_picture(), 3, top_first=True)),
        ("detail.png", png_bytes(detail_picture())),
        ("chrome.png", png_bytes(chrome_picture())),
        ("metal.png", png_bytes(metal_picture())),
        ("numbers.bmp", bmp_bytes(grid, palette, indices)),
    ]
    for name, data in files:
        with open(os.path.join(TEXTURE_DIR, name), "wb") as f:
            f.write(data)
    return [name for name, _ in files]


# ---------------------------------------------------------------------------------------------
# Geometry


class Mesh:
    """Vertices (position, uv, normal, weights) and primitive groups of one mesh."""

    def __init__(self, name, material_ref, default_color, layout="normals", animated=False):
        self.name = name
        self.material_ref = material_ref
        self.default_color = default_color
        self.layout = layout  # "normals", "unlit" (no normals) or "default" (no layout line)
        self.animated = animated
        self.vertices = []
        self.weights = []
        self.groups = []
        self.link_info = None  # text lines of a LINKINFO block, written before the vertices
        self.generic_attribs = None  # text lines of a skipped section, after the vertices
        self.index_line_width = 12

    def vertex(self, position, uv, normal=(0.0, 0.0, 1.0), weights=()):
        self.vertices.append((position, uv, normal))
        self.weights.append(tuple(weights))
        return len(self.vertices) - 1

    def group(self, kind, indices):
        self.groups.append((kind, list(indices)))


def add_quad_list(mesh, corners, uvs, normal=None):
    """Two list triangles over four corners given counter-clockwise from outside."""
    n = normal or newell_normal(corners)
    first = len(mesh.vertices)
    for p, uv in zip(corners, uvs):
        mesh.vertex(p, uv, n)
    return [first, first + 1, first + 2, first, first + 2, first + 3]


def add_box(mesh, lo, hi, tile, skip_bottom=False):
    """An axis-aligned box as list triangles; uv tiles every `tile` units of each face."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    # Corners counter-clockwise from outside, starting at the face's bottom left.
    faces = [
        [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],  # -y
        [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],  # +x
        [(x1, y1, z0), (x0, y1, z0), (x0, y1, z1), (x1, y1, z1)],  # +y
        [(x0, y1, z0), (x0, y0, z0), (x0, y0, z1), (x0, y1, z1)],  # -x
        [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],  # +z
        [(x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0)],  # -z
    ]
    if skip_bottom:
        faces = faces[:5]
    indices = []
    for corners in faces:
        # u follows the first edge, v the last edge, so pictures stand upright.
        ua = sub(corners[1], corners[0])
        va = sub(corners[3], corners[0])
        uvs = []
        for p in corners:
            d = sub(p, corners[0])
            u = (d[0] * ua[0] + d[1] * ua[1] + d[2] * ua[2]) / (math.sqrt(
                ua[0] ** 2 + ua[1] ** 2 + ua[2] ** 2) * tile)
            v = (d[0] * va[0] + d[1] * va[1] + d[2] * va[2]) / (math.sqrt(
                va[0] ** 2 + va[1] ** 2 + va[2] ** 2) * tile)
            uvs.append((u, v))
        indices += add_quad_list(mesh, corners, uvs)
    return indices


def lathe(mesh, profile, segments, u_repeat, v_of, centre=(0.0, 0.0), flat=False,
          strip=False):
    """Turns a profile of (radius, z) points, bottom to top, about a vertical axis.

    Each profile edge becomes a band with its own rings of vertices and normals, so the edges
    stay sharp; around the axis the normals are smooth, or one per segment when `flat`. A band
    is one list of triangles, or one strip when `strip` asks for it. v_of(k, z) gives the v
    coordinate of profile point k.
    """
    cx, cy = centre
    lists = []
    for k in range(len(profile) - 1):
        (r0, z0), (r1, z1) = profile[k], profile[k + 1]
        nr, nz = normalize((z1 - z0, 0.0, -(r1 - r0)))[0::2]
        v0, v1 = v_of(k, z0), v_of(k + 1, z1)

        def point(r, z, i):
            a = 2 * math.pi * i / segments
            return (cx + r * math.cos(a), cy + r * math.sin(a), z)

        if flat:
            for i in range(segments):
                corners = [point(r0, z0, i), point(r0, z0, i + 1), point(r1, z1, i + 1),
                           point(r1, z1, i)]
                n = newell_normal(corners)
                u0, u1 = u_repeat * i / segments, u_repeat * (i + 1) / segments
                uvs = [(u0, v0), (u1, v0), (u1, v1), (u0, v1)]
                first = len(mesh.vertices)
                for p, uv in zip(corners, uvs):
                    mesh.vertex(p, uv, n)
                lists += band_triangles(first, first + 1, first + 3, first + 2, r0, r1)
            continue
        bottom = []
        top = []
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            n = (nr * math.cos(a), nr * math.sin(a), nz)
            u = u_repeat * i / segments
            bottom.append(mesh.vertex(point(r0, z0, i), (u, v0), n))
            top.append(mesh.vertex(point(r1, z1, i), (u, v1), n))
        if strip:
            order = []
            for i in range(segments + 1):
                order += [top[i], bottom[i]]
            mesh.group("strip", order)
        else:
            for i in range(segments):
                lists += band_triangles(bottom[i], bottom[i + 1], top[i], top[i + 1], r0, r1)
    return lists


def band_triangles(b0, b1, t0, t1, r_bottom, r_top):
    """The two triangles of a band quad, less the one that collapses at the axis."""
    tris = []
    if r_bottom > 0:
        tris += [b0, b1, t1]
    if r_top > 0:
        tris += [b0, t1, t0]
    return tris


def smooth_sphere(mesh, centre, radius, segments, rings, u_repeat=1.0):
    """A sphere with smooth normals; v runs from 0 at the south pole to 1 at the north."""
    cx, cy, cz = centre
    grid = []
    for j in range(rings + 1):
        phi = math.pi * j / rings - math.pi / 2
        row = []
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            n = (math.cos(phi) * math.cos(a), math.cos(phi) * math.sin(a), math.sin(phi))
            p = (cx + radius * n[0], cy + radius * n[1], cz + radius * n[2])
            row.append(mesh.vertex(p, (u_repeat * i / segments, j / float(rings)), n))
        grid.append(row)
    tris = []
    for j in range(rings):
        r_bottom = 0 if j == 0 else 1
        r_top = 0 if j == rings - 1 else 1
        for i in range(segments):
            tris += band_triangles(grid[j][i], grid[j][i + 1], grid[j + 1][i], grid[j + 1][i + 1],
                                   r_bottom, r_top)
    return tris


def disc_fan(mesh, centre, radius, segments, up, uv_of):
    """A flat disc as one fan: its centre, then the rim, closed on its first rim vertex."""
    cx, cy, cz = centre
    n = (0.0, 0.0, 1.0 if up else -1.0)
    order = [mesh.vertex(centre, uv_of(cx, cy), n)]
    rim = []
    for i in range(segments):
        a = 2 * math.pi * i / segments * (1 if up else -1)
        x, y = cx + radius * math.cos(a), cy + radius * math.sin(a)
        rim.append(mesh.vertex((x, y, cz), uv_of(x, y), n))
    mesh.group("fan", order + rim + [rim[0]])


# ---------------------------------------------------------------------------------------------
# Writing the text format


def num(x, places=4):
    s = "%.*f" % (places, x)
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def layer(file_name, mode="MODULATE", wrap="WRAP U_WRAP V_WRAP", extra=()):
    return {"file": file_name, "mode": mode, "wrap": wrap, "extra": list(extra)}


def texture_name(name):
    return TEXTURE_PREFIX + name


def material_lines(index, name, diffuse, layers):
    lines = ['material %d "%s"' % (index, name), "DIFFUSE_COLOR " + " ".join(map(num, diffuse))]
    for i, layer in enumerate(layers):
        lines += ["texture %d" % i, 'FILE "%s"' % layer["file"], layer["wrap"],
                  "MODE " + layer["mode"]]
        lines += layer["extra"]
        lines.append("END_OF_TEXTURE")
    lines.append("END_OF_MATERIAL")
    return lines


def pivot_lines(translation, inline=True, rotation_z=0.0):
    """A pivot matrix, row by row: a turn about Z and a translation in the last column."""
    c, s = math.cos(math.radians(rotation_z)), math.sin(math.radians(rotation_z))
    tx, ty, tz = translation
    rows = [c, -s, 0, tx, s, c, 0, ty, 0, 0, 1, tz, 0, 0, 0, 1]
    values = " ".join(num(v) for v in rows)
    return ["PIVOT " + values] if inline else ["PIVOT", values]


def mesh_lines(mesh, flip_v=False):
    lines = [('ANIMATED_MESH "%s"' if mesh.animated else 'MESH "%s"') % mesh.name,
             "material_ref %d" % mesh.material_ref,
             "Default_Color " + " ".join(map(num, mesh.default_color))]
    if mesh.layout == "normals":
        lines.append("FIXED_VERTEX_ATTRIBS 3 3 2 3")
    elif mesh.layout == "unlit":
        # Bytes the line leaves out keep their defaults, and byte 3 (normal components) is 3 by
        # default: the 0 is what makes the mesh unlit.
        lines.append("FIXED_VERTEX_ATTRIBS 2 3 2 0")
    if mesh.link_info:
        lines += mesh.link_info
    lines.append(("wverts %d" if mesh.animated else "verts %d") % len(mesh.vertices))
    for (p, uv, n), weights in zip(mesh.vertices, mesh.weights):
        # Files of export version 5 store v as 1 - v; the loader turns it back.
        v = 1.0 - uv[1] if flip_v else uv[1]
        values = [num(p[0]), num(p[1]), num(p[2]), num(uv[0]), num(v)]
        if mesh.layout != "unlit":
            values += [num(n[0]), num(n[1]), num(n[2])]
        if mesh.animated:
            values.append(str(len(weights)))
            for weight, bone in weights:
                values += [num(weight), bone]
        lines.append(" ".join(values))
    if mesh.generic_attribs:
        lines += mesh.generic_attribs
    lines.append("PRIMITIVE_GEOMETRY_GROUPS")
    kinds = {"list": "TYPE_LIST", "strip": "TYPE_STRIP", "fan": "TYPE_FAN"}
    for gid, (kind, indices) in enumerate(mesh.groups):
        lines += ["GROUP %d %s" % (gid, kinds[kind]), "INDICES %d" % len(indices)]
        width = mesh.index_line_width
        for start in range(0, len(indices), width):
            lines.append(" ".join(str(i) for i in indices[start:start + width]))
        lines.append("END_OF_GROUP")
    lines.append("END_OF_MESH")
    return lines


def model_lines(name, export_version, source_file, materials, meshes, helpers=(),
                material_table=None, framed=True, first_number=0):
    lines = ['MODEL "%s"' % name, "export_version %d" % export_version,
             'source_file "%s"' % source_file]
    if framed:
        lines.append("MATERIAL_LIST")
    for index, material in enumerate(materials):
        lines += material_lines(first_number + index, *material)
    if framed:
        lines.append("END_OF_MATERIAL_LIST")
    if material_table is not None:
        lines.append("MATERIAL_TABLE")
        lines += ["MESH %d MATERIAL %d" % entry for entry in material_table]
        lines.append("END_OF_MATERIAL_TABLE")
    for mesh in meshes:
        lines += mesh_lines(mesh, flip_v=export_version == 5)
    for helper in helpers:
        lines += helper
    lines.append("END_OF_MODEL")
    return lines


def write_model(file_name, *models, preamble=()):
    lines = ["#!TXT#MODEL#"] + list(preamble)
    for model in models:
        lines += model
    with open(os.path.join(HERE, file_name), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


# ---------------------------------------------------------------------------------------------
# The models


def showcase():
    """A lighthouse on a stone pedestal: 41.5 units tall, 28 across."""
    detail = layer(texture_name("detail.png"), "ADD")
    chrome = layer(texture_name("chrome.png"), "ADD",
                   extra=["TEX_GEN_S SPHERE_MAP", "TEX_GEN_T SPHERE_MAP"])
    materials = [
        ("Stone", (0.6, 0.6, 0.58), [layer(texture_name("stone.bmp")), detail]),
        ("TowerPaint", (0.9, 0.9, 0.9), [layer(texture_name("Tower.png")), detail]),
        ("Metal", (0.2, 0.3, 0.25), [layer(texture_name("metal.png")), chrome]),
        ("Lamp", (1.0, 0.9, 0.6), [layer(texture_name("lamp.tga"))]),
        ("Glass", (0.7, 0.85, 0.95),
         [layer(texture_name("glass.tga"), extra=["ALPHA_MODE 1", "MIPMAP_ON"])]),
    ]

    pedestal = Mesh("Pedestal", 0, (0.55, 0.55, 0.52))
    tile = 8.0
    profile = [(14.0, 0.0), (14.0, 3.4), (13.2, 4.2)]
    around = round(2 * math.pi * 14.0 / tile)
    pedestal.group("list", lathe(pedestal, profile, 48, around, lambda k, z: z / tile))
    disc_fan(pedestal, (0.0, 0.0, 0.0), 14.0, 48, False,
             lambda x, y: (x / tile, y / tile))

    # The top slopes up to the tower: the light comes from the eye, so a flat top would be dark.
    mound = Mesh("Mound", 0, (0.55, 0.55, 0.52))
    slope = math.hypot(13.2 - 5.7, 7.0 - 4.2)
    mound.group("list", lathe(mound, [(13.2, 4.2), (5.7, 7.0)], 48, 7.0,
                              lambda k, z: k * slope / tile))

    tower = Mesh("Tower", 1, (0.9, 0.9, 0.9))
    z0, z1 = 7.0, 30.0
    lathe(tower, [(6.0, z0), (4.2, z1)], 48, 1.0, lambda k, z: (z - z0) / (z1 - z0), strip=True)

    gallery = Mesh("Gallery", 2, (0.2, 0.3, 0.25))
    profile = [(4.2, 29.4), (6.2, 30.0), (6.2, 30.6), (3.6, 30.6), (3.6, 31.6), (3.0, 31.6)]
    tris = lathe(gallery, profile, 48, 6.0, lambda k, z: z / 2.0)
    # The railing: posts and a hand rail round the gallery's edge.
    for i in range(16):
        a = 2 * math.pi * (i + 0.5) / 16
        px, py = 5.9 * math.cos(a), 5.9 * math.sin(a)
        tris += add_box(gallery, (px - 0.12, py - 0.12, 30.6), (px + 0.12, py + 0.12, 31.7), 1.0,
                        skip_bottom=True)
    rail = [(5.75, 31.7), (6.05, 31.7), (6.05, 31.9), (5.75, 31.9), (5.75, 31.7)]
    tris += lathe(gallery, rail, 48, 12.0, lambda k, z: k / 4.0)
    # The lamp's stand.
    tris += lathe(gallery, [(0.35, 31.6), (0.35, 32.7), (0.0, 32.7)], 12, 1.0,
                  lambda k, z: k / 2.0)
    gallery.group("list", tris)
    # The lantern's floor, seen through the glass.
    disc_fan(gallery, (0.0, 0.0, 31.6), 3.0, 24, True, lambda x, y: (x / 2.0, y / 2.0))

    lamp = Mesh("Lamp", 3, (1.0, 0.9, 0.6), layout="unlit")
    lamp.group("list", smooth_sphere(lamp, (0.0, 0.0, 34.1), 1.5, 16, 10))

    lantern = Mesh("Lantern", 4, (0.7, 0.85, 0.95))
    lantern.group("list", lathe(lantern, [(3.2, 31.6), (3.2, 36.6)], 8, 8.0,
                                lambda k, z: float(k), flat=True))

    roof = Mesh("Roof", 2, (0.2, 0.3, 0.25))
    profile = [(3.0, 36.6), (4.0, 36.6), (4.0, 36.9), (1.0, 39.6), (0.0, 40.4)]
    tris = lathe(roof, profile, 8, 8.0, lambda k, z: z / 2.0, flat=True)
    tris += smooth_sphere(roof, (0.0, 0.0, 40.95), 0.55, 12, 8)
    roof.group("list", tris)

    beacon = ['HELPER "Beacon"', "TYPE DUMMY"] + pivot_lines((0.0, 0.0, 34.1)) + [
        "END_OF_HELPER"]
    meshes = [pedestal, mound, tower, gallery, lamp, lantern, roof]
    return model_lines("Lighthouse", 4, "lighthouse.max", materials, meshes, [beacon]), meshes


def crate():
    """The textured crate, 20 units a side, centred on the origin."""
    box = Mesh("Box", 0, (0.8, 0.6, 0.4))
    box.index_line_width = 6
    box.group("list", add_box(box, (-10.0, -10.0, -10.0), (10.0, 10.0, 10.0), 20.0))
    material = ("Wood", (0.8, 0.6, 0.4), [layer(texture_name("crate.tga"))])
    # Meshes find materials by position; the number on the material line is only kept.
    return model_lines("Crate", 4, "crate.max", [material], [box], first_number=1), [box]


def sampler():
    """A cube whose faces show every texture file kind, assigned through a material table."""
    materials = [
        ("Stone", (0.6, 0.6, 0.58), [layer(texture_name("stone.bmp")),
                                     layer(texture_name("detail.png"), "ADD")]),
        ("Numbers", (1.0, 1.0, 1.0),
         [layer("Samples\\Textures\\Numbers.BMP", wrap="WRAP U_CLAMP V_CLAMP",
                extra=["MIPMAP_OFF", "MIN_FILTER NEAREST", "MAG_FILTER NEAREST"])]),
        ("Bricks", (0.7, 0.3, 0.2), [layer("samples\\\\textures\\\\bricks.bmp"),
                                     layer(texture_name("detail.png"), "ADD")]),
        ("Checker", (0.9, 0.9, 0.8), [layer("samples/textures/checker.png", "REPLACE")]),
        ("Varnish", (0.7, 0.5, 0.3),
         [layer(texture_name("wood.png"), extra=["IMMUTABLE"]),
          layer(texture_name("chrome.png"), "ADD",
                extra=["TEX_GEN_S SPHERE_MAP", "TEX_GEN_T SPHERE_MAP", "TEX_GEN_S_KOEF 1.0",
                       "TEX_GEN_T_KOEF 1.0"])]),
    ]
    h = 10.0
    faces = {
        "Front": [(-h, -h, 0.0), (h, -h, 0.0), (h, -h, 2 * h), (-h, -h, 2 * h)],
        "Right": [(h, -h, 0.0), (h, h, 0.0), (h, h, 2 * h), (h, -h, 2 * h)],
        "Back": [(h, h, 0.0), (-h, h, 0.0), (-h, h, 2 * h), (h, h, 2 * h)],
        "Left": [(-h, h, 0.0), (-h, -h, 0.0), (-h, -h, 2 * h), (-h, h, 2 * h)],
    }
    square = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]

    # Every mesh names material 0; the table below gives each its own.
    front = Mesh("Front", 0, (1.0, 1.0, 1.0))
    for p, uv in zip(faces["Front"], square):
        front.vertex(p, uv, (0.0, -1.0, 0.0))
    front.group("strip", [3, 0, 2, 1])

    right = Mesh("Right", 0, (0.7, 0.3, 0.2))
    right.group("list", add_quad_list(right, faces["Right"],
                                      [(0.0, 0.0), (2.0, 0.0), (2.0, 2.0), (0.0, 2.0)]))

    back = Mesh("Back", 0, (0.9, 0.9, 0.8), layout="unlit")
    for p, uv in zip(faces["Back"], [(0.0, 0.0), (2.0, 0.0), (2.0, 2.0), (0.0, 2.0)]):
        back.vertex(p, uv)
    back.group("strip", [3, 0, 2, 1])

    left = Mesh("Left", 0, (0.7, 0.5, 0.3))
    left.group("list", add_quad_list(left, faces["Left"], square))
    # Tangents a tool kept for its own use; the viewer skips the section.
    left.generic_attribs = (["GENERIC_ATTRIBS", "ATTRIB_COUNT 1", 'ATTRIB "Tangent" FLOAT4 4'] +
                            ["0 -1 0 1"] * 4 + ["GENERIC_ATTRIBS_END"])

    def top_uv(x, y):
        return ((x + h) / 8.0, (y + h) / 8.0)

    top = Mesh("Top", 0, (0.6, 0.6, 0.58))
    centre = top.vertex((0.0, 0.0, 2 * h), top_uv(0.0, 0.0))
    ring = [(h, 0.0), (h, h), (0.0, h), (-h, h), (-h, 0.0), (-h, -h), (0.0, -h), (h, -h)]
    rim = [top.vertex((x, y, 2 * h), top_uv(x, y)) for x, y in ring]
    top.group("fan", [centre] + rim + [rim[0]])

    bottom = Mesh("Bottom", 0, (0.6, 0.6, 0.58))
    centre = bottom.vertex((0.0, 0.0, 0.0), top_uv(0.0, 0.0), (0.0, 0.0, -1.0))
    rim = [bottom.vertex((x, y, 0.0), top_uv(x, y), (0.0, 0.0, -1.0)) for x, y in reversed(ring)]
    bottom.group("fan", [centre] + rim + [rim[0]])

    meshes = [front, right, back, left, top, bottom]
    # The bottom is not listed: a mesh the table leaves out gets material 0.
    table = [(0, 1), (1, 2), (2, 3), (3, 4), (4, 0)]
    return (model_lines("Sampler", 4, "sampler.max", materials, meshes, material_table=table),
            meshes)


def tentacle_axis(z):
    """The x of the tentacle's axis at height z: it leans over towards +x."""
    return 2.5 * math.sin(z / 24.0 * math.pi * 0.9)


def tentacle_point(s, t):
    """A tapering, gently bending tube 24 units tall: s goes round, t goes up from 0 to 1."""
    z = t * 24.0
    radius = lerp(3.2, 1.2, t)
    a = 2 * math.pi * s
    return (tentacle_axis(z) + radius * math.cos(a), radius * math.sin(a), z)


def skinned():
    """A skinned tentacle on a plinth, with three bones and two helpers."""
    bones = [("Shoulder", 0.0), ("Elbow", 8.0), ("Wrist", 16.0)]
    materials = [
        ("Numbered", (1.0, 1.0, 1.0), [layer(texture_name("numbers.bmp"))]),
        ("Plinth", (0.6, 0.6, 0.58), [layer(texture_name("stone.bmp")),
                                      layer(texture_name("detail.png"), "ADD")]),
    ]
    arm = Mesh("Tentacle", 0, (1.0, 1.0, 1.0), animated=True)
    link = ["LINKINFO TYPE SKIN", "BONES"]
    for k, (name, z) in enumerate(bones):
        link.append('BONE "%s"' % name)
        # The bones' pivots show both ways of writing one.
        link += pivot_lines((tentacle_axis(z), 0.0, z), inline=k % 2 == 0)
        link.append("END_OF_BONE")
    link += ["END_OF_BONES", "END_OF_LINKINFO"]
    arm.link_info = link

    def weights(z):
        if z >= 16.0:
            return [(1.0, "Wrist")]
        k = int(z // 8.0)
        w = round((z - 8.0 * k) / 8.0, 4)
        if w == 0:
            return [(1.0, bones[k][0])]
        return [(round(1.0 - w, 4), bones[k][0]), (w, bones[k + 1][0])]

    segments, rings = 24, 16
    grid = []
    for j in range(rings + 1):
        t = j / float(rings)
        row = []
        for i in range(segments + 1):
            s = i / float(segments)
            p = tentacle_point(s, t)
            ds = sub(tentacle_point(s + 1e-4, t), tentacle_point(s - 1e-4, t))
            dt = sub(tentacle_point(s, t + 1e-4), tentacle_point(s, t - 1e-4))
            row.append(arm.vertex(p, (s, t), normalize(cross(ds, dt)), weights(p[2])))
        grid.append(row)
    tris = []
    for j in range(rings):
        for i in range(segments):
            tris += band_triangles(grid[j][i], grid[j][i + 1], grid[j + 1][i],
                                   grid[j + 1][i + 1], 1, 1)
    arm.group("list", tris)
    # The tip: a fan over the last ring, in the same grid of numbers.
    tip_centre = (tentacle_axis(24.0), 0.0, 24.0)
    centre = arm.vertex(tip_centre, (0.5, 1.0), (0.0, 0.0, 1.0), [(1.0, "Wrist")])
    rim = []
    for i in range(segments):
        p = tentacle_point(i / float(segments), 1.0)
        rim.append(arm.vertex(p, (i / float(segments), 0.95), (0.0, 0.0, 1.0), [(1.0, "wrist")]))
    arm.group("fan", [centre] + rim + [rim[0]])

    plinth = Mesh("Plinth", 1, (0.6, 0.6, 0.58), layout="default")
    plinth.group("list", add_box(plinth, (-6.0, -6.0, -2.0), (9.0, 6.0, 0.0), 8.0))

    grip = (['HELPER "Grip"', "TYPE DUMMY"] + pivot_lines((tip_centre[0], 0.0, 25.0)) +
            ["LINKINFO", "TYPE PARENT", 'PARENT "Wrist"'] +
            pivot_lines((tentacle_axis(16.0), 0.0, 16.0), inline=False) +
            ["END_OF_PARENT", "END_OF_LINKINFO", "END_OF_HELPER"])
    look_at = (['HELPER "LookAt"', "TYPE DUMMY"] +
               pivot_lines((0.0, -30.0, 12.0), inline=False, rotation_z=180.0) +
               ["END_OF_HELPER"])
    meshes = [arm, plinth]
    return (model_lines("Tentacle", 5, "tentacle.max", materials, meshes, [grip, look_at]),
            meshes)


def pair():
    """Two models in one file: a brick pillar, and 13 units to its +x a wooden column."""
    pillar = Mesh("Pillar", 0, (0.7, 0.3, 0.2))
    tris = add_box(pillar, (-5.0, -5.0, 0.0), (5.0, 5.0, 1.0), 8.0)
    tris += add_box(pillar, (-4.0, -4.0, 1.0), (4.0, 4.0, 20.0), 8.0)
    tris += add_box(pillar, (-5.0, -5.0, 20.0), (5.0, 5.0, 21.0), 8.0)
    pillar.group("list", tris)
    first = model_lines("Pillar", 4, "pair.max", [
        ("Bricks", (0.7, 0.3, 0.2), [layer(texture_name("bricks.bmp"))])], [pillar])

    column = Mesh("Column", 0, (0.7, 0.5, 0.3))
    profile = [(0.0, 0.0), (5.0, 0.0), (5.0, 1.0), (3.5, 1.0), (3.5, 20.0), (5.0, 20.0),
               (5.0, 21.0), (0.0, 21.0)]
    column.group("list", lathe(column, profile, 32, 2.0, lambda k, z: z / 10.0,
                               centre=(13.0, 0.0)))
    # The second model's material stands without the MATERIAL_LIST lines round it.
    second = model_lines("Column", 4, "pair.max", [
        ("Varnish", (0.7, 0.5, 0.3), [layer(texture_name("wood.png")),
                                      layer(texture_name("chrome.png"), "ADD",
                                            extra=["TEX_GEN_S SPHERE_MAP",
                                                   "TEX_GEN_T SPHERE_MAP"])])], [column],
        framed=False)
    return first, second, [pillar], [column]


def main():
    textures = write_textures()
    lines, _ = showcase()
    write_model("showcase.txt", lines)
    lines, _ = crate()
    write_model("crate.txt", lines)
    lines, _ = sampler()
    write_model("sampler.txt", lines)
    lines, _ = skinned()
    write_model("tentacle.txt", lines)
    first, second, _, _ = pair()
    write_model("pair.txt", first, second,
                preamble=["Two models, placed by the offset between their centres."])
    print("wrote %d textures and 5 models into %s" % (len(textures), HERE))


if __name__ == "__main__":
    main()
