"""The picture of a converted model in the viewer covers the pixels of the original's triangles
as the viewer's camera sees them, and shows the images that the converter copied. The original's
triangles come from the asset library itself (`assimp export`, placed), projected here with the
viewer's camera: distance 49, 45 degrees of field of view, the largest extent drawn as 25 units,
turned about the vertical axis."""

import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

CONVERT = VIEWER = None
MODELS = "/usr/share/assimp/models"
SIZE = 256
BACKGROUND = (40, 111, 162)
OVERLAY_ROWS = 24  # the text lines at the top


def read_png(path, alpha=False):
    """Rows of pixels, top row first: (r, g, b), or with alpha (r, g, b, a) where the file has
    it."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        kept = channels if alpha else 3
        rows.append([tuple(line[x * channels:x * channels + kept]) for x in range(width)])
        prev = line
    return rows


def library_triangles(src, tmp):
    out = os.path.join(tmp, "original.stl")
    subprocess.run(["assimp", "export", src, out, "-fstl", "-ptv"], check=True,
                   capture_output=True)
    verts = []
    with open(out) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == "vertex":
                verts.append(tuple(float(x) for x in parts[1:4]))
    return [verts[i:i + 3] for i in range(0, len(verts) - 2, 3)]


def project(triangles, angle):
    """Pixel positions of the corners as the viewer draws a Y-up model (the converter turns it to
    Z up, the viewer draws Z up as Y up again)."""
    points = [p for t in triangles for p in t]
    lo = [min(p[i] for p in points) for i in range(3)]
    hi = [max(p[i] for p in points) for i in range(3)]
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    scale = max(b - a for a, b in zip(lo, hi)) / 50 * 2
    f = 1 / math.tan(math.radians(45) / 2)
    cos_a, sin_a = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    out = []
    for t in triangles:
        corners = []
        for p in t:
            x, y, z = [(p[i] - centre[i]) / scale for i in range(3)]
            x, z = x * cos_a + z * sin_a, -x * sin_a + z * cos_a
            z -= 49
            corners.append(((f * x / -z + 1) / 2 * SIZE, (1 - f * y / -z) / 2 * SIZE))
        out.append(corners)
    return out


def coverage(screen_triangles):
    covered = [[False] * SIZE for _ in range(SIZE)]
    for (ax, ay), (bx, by), (cx, cy) in screen_triangles:
        area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
        if area == 0:
            continue
        for y in range(max(0, int(min(ay, by, cy))), min(SIZE, int(max(ay, by, cy)) + 1)):
            py = y + 0.5
            for x in range(max(0, int(min(ax, bx, cx))), min(SIZE, int(max(ax, bx, cx)) + 1)):
                px = x + 0.5
                w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area
                w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area
                if w0 >= 0 and w1 >= 0 and w0 + w1 <= 1:
                    covered[y][x] = True
    return covered


def neighbourhood(grid, x, y):
    return [grid[j][i] for j in range(y - 1, y + 2) for i in range(x - 1, x + 2)
            if 0 <= i < SIZE and 0 <= j < SIZE]


class Pictures(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vyr-convert-picture-")
        # Outside the viewer's folder, as a user's model is: its images are found only by the
        # search below the model's own folder.
        viewer_folder = os.path.dirname(os.path.abspath(VIEWER))
        assert not os.path.abspath(self.dir).startswith(viewer_folder + os.sep)
        self.stem = os.path.join(self.dir, "converted")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def screenshot(self, model, angle):
        shot = os.path.join(self.dir, "shot.png")
        p = subprocess.run([VIEWER, "--screenshot", shot, "--angle", str(angle), "--size",
                            f"{SIZE}x{SIZE}", model], capture_output=True)
        self.assertEqual(p.returncode, 0, p.stderr.decode())
        return read_png(shot)

    def check(self, src, angle):
        model = self.stem + ".txt"
        subprocess.run([CONVERT, src, model], check=True, capture_output=True)
        pixels = self.screenshot(model, angle)
        drawn = [[max(abs(a - b) for a, b in zip(px, BACKGROUND)) > 8 for px in row]
                 for row in pixels]
        covered = coverage(project(library_triangles(src, self.dir), angle))
        inside = missed = outside = stray = 0
        for y in range(OVERLAY_ROWS, SIZE):
            for x in range(SIZE):
                # A pixel away from every edge is wholly inside or wholly outside.
                if all(neighbourhood(covered, x, y)):
                    inside += 1
                    missed += not drawn[y][x]
                if drawn[y][x]:
                    outside += 1
                    stray += not any(neighbourhood(covered, x, y))
        self.assertGreater(inside, 1000, "the model covers too little of the picture to judge")
        self.assertLess(missed / inside, 0.005, f"{missed} of {inside} pixels not drawn")
        self.assertLess(stray / outside, 0.005, f"{stray} of {outside} drawn pixels outside")
        # The viewer found the images: without them the meshes show their plain colour.
        shutil.rmtree(self.stem + "_textures")
        plain = self.screenshot(model, angle)
        changed = sum(1 for y in range(OVERLAY_ROWS, SIZE) for x in range(SIZE)
                      if all(neighbourhood(covered, x, y)) and
                      max(abs(a - b) for a, b in zip(pixels[y][x], plain[y][x])) > 24)
        self.assertGreater(changed / inside, 0.2, f"{changed} of {inside} pixels textured")

    def test_obj(self):
        for angle in (0, 60):
            with self.subTest(angle=angle):
                self.check(os.path.join(MODELS, "OBJ", "spider.obj"), angle)

    def test_gltf(self):
        for angle in (30, 200):
            with self.subTest(angle=angle):
                self.check(os.path.join(MODELS, "glTF2", "BoxTextured-glTF", "BoxTextured.gltf"),
                           angle)

    def test_a_see_through_pane_shows_what_lies_behind_it(self):
        # A red square, and half over it, nearer the camera, a blue one of opacity 0.5.
        with open(os.path.join(self.dir, "panes.mtl"), "w") as f:
            f.write("newmtl red\nKd 1 0 0\nnewmtl glass\nKd 0 0 1\nd 0.5\n")
        src = os.path.join(self.dir, "panes.obj")
        with open(src, "w") as f:
            f.write("mtllib panes.mtl\nv -1 -1 0\nv 0.5 -1 0\nv 0.5 1 0\nv -1 1 0\n"
                    "v -0.5 -1 0.5\nv 1 -1 0.5\nv 1 1 0.5\nv -0.5 1 0.5\n"
                    "usemtl red\nf 1 2 3 4\nusemtl glass\nf 5 6 7 8\n")
        model = self.stem + ".txt"
        subprocess.run([CONVERT, src, model], check=True, capture_output=True)
        row = self.screenshot(model, 0)[SIZE // 2]
        red_only, both, blue_only = row[SIZE * 5 // 16], row[SIZE // 2], row[SIZE * 11 // 16]
        self.assertGreater(red_only[0], 150)
        self.assertLess(red_only[2], 20)
        # Red through the blue pane, and the background through it where nothing is behind.
        self.assertGreater(both[0], 60, both)
        self.assertGreater(both[2], 60, both)
        self.assertGreater(blue_only[1], 30, blue_only)
        self.assertGreater(blue_only[2], both[2], blue_only)


class OpenedInViewer(unittest.TestCase):
    """A model of another format opened in the viewer gives the picture of its converted file,
    pixel for pixel below the overlay's line (which names the file), images included."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vyr-open-picture-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def screenshot(self, model, angle, name, found=True):
        shot = os.path.join(self.dir, name)
        p = subprocess.run([VIEWER, "--screenshot", shot, "--angle", str(angle), "--size",
                            f"{SIZE}x{SIZE}", model], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual("texture not found" not in p.stderr, found, p.stderr)
        return read_png(shot)[OVERLAY_ROWS:]

    def test_pictures(self):
        # (model, angle, textured): the OBJ's JPEG beside it, the GLB's PNG inside it, the
        # COLLADA's TGA beside it, an STL without images.
        rows = [(os.path.join(MODELS, "OBJ", "spider.obj"), 60, True),
                (os.path.join(MODELS, "glTF2", "BoxTextured-glTF-Binary", "BoxTextured.glb"),
                 30, True),
                (os.path.join(MODELS, "Collada", "duck.dae"), 120, True),
                (os.path.join(MODELS, "STL", "Spider_binary.stl"), 0, False)]
        for src, angle, textured in rows:
            with self.subTest(os.path.basename(src)):
                # Converted into a folder of its own: its images are only there.
                converted = os.path.join(self.dir, "converted.txt")
                subprocess.run([CONVERT, src, converted], check=True, capture_output=True)
                expected = self.screenshot(converted, angle, "converted.png")
                opened = self.screenshot(src, angle, "opened.png")
                self.assertEqual(opened, expected)
                drawn = sum(1 for row in opened for px in row if px != BACKGROUND)
                self.assertGreater(drawn, 1000, "too little of the model drawn to judge")
                if textured:
                    # The images count: without them the picture is another.
                    shutil.rmtree(os.path.join(self.dir, "converted_textures"))
                    self.assertNotEqual(self.screenshot(converted, angle, "plain.png", False),
                                        expected)
                for name in os.listdir(self.dir):
                    path = os.path.join(self.dir, name)
                    if os.path.isdir(path):
                        shutil.rmtree(path)
                    else:
                        os.remove(path)
        # Nothing is written beside the models opened.
        for src, _, _ in rows:
            stem = os.path.splitext(src)[0]
            self.assertFalse(os.path.exists(stem + ".txt"), stem)
            self.assertFalse(os.path.exists(stem + "_textures"), stem)


    def test_the_folder_beside_is_not_looked_at(self):
        # Where vyr-convert would put the images, a link elsewhere (which vyr-convert refuses to
        # write through): the viewer writes nothing, so it neither refuses nor follows it.
        src = os.path.join(MODELS, "glTF2", "BoxTextured-glTF-Binary", "BoxTextured.glb")
        converted = os.path.join(self.dir, "converted.txt")
        subprocess.run([CONVERT, src, converted], check=True, capture_output=True)
        expected = self.screenshot(converted, 30, "converted.png")
        folder = os.path.join(self.dir, "model")
        elsewhere = os.path.join(self.dir, "elsewhere")
        os.mkdir(folder)
        os.mkdir(elsewhere)
        shutil.copy(src, folder)
        os.symlink(elsewhere, os.path.join(folder, "BoxTextured_textures"))
        self.assertEqual(self.screenshot(os.path.join(folder, "BoxTextured.glb"), 30, "o.png"),
                         expected)
        self.assertEqual(os.listdir(elsewhere), [])
        self.assertEqual(sorted(os.listdir(folder)), ["BoxTextured.glb", "BoxTextured_textures"])


def main():
    global CONVERT, VIEWER
    ap = argparse.ArgumentParser()
    ap.add_argument("--vyr-convert", required=True)
    ap.add_argument("--vyr-viewer", required=True)
    args, rest = ap.parse_known_args()
    CONVERT, VIEWER = args.vyr_convert, args.vyr_viewer
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
