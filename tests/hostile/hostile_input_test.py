"""Hostile input in every place a file is read: the model, its textures, the shaders, the font.

Each row runs the real vyr-info or vyr-viewer --screenshot on one hostile file, and checks its
outcome, that it ended, and a bound on its peak resident memory. The files are made here: image
bombs are a few bytes of header (or a few hundred kilobytes of zlib) that declare gigabytes of
pixels. vyr-info's runs of the large models are in tests/tools/vyr_info_bounds_test.py.
"""

import argparse
import errno
import json
import os
import re
import resource
import shutil
import signal
import struct
import sys
import tempfile
import time
import unittest
import zlib

ARGS = None
# A run killed at this time is a hang. The slowest rows, the viewer on a million texture layers
# and on the largest accepted image, take 1.3 to 1.4 s on an idle machine and 4.4 s on two cores
# that other work keeps busy (a tenth of the layers under the sanitizers: 8.4 s); the others take
# 0.03 s (vyr-info) to 0.8 s.
TIME_LIMIT = 120.0
MiB = 1 << 20


class Run:
    def __init__(self, code, out, err, seconds, peak, killed):
        self.code, self.out, self.err, self.seconds, self.peak = code, out, err, seconds, peak
        self.killed = killed


def run_bounded(argv, cwd=None):
    """Runs argv with stdout and stderr in files; kills it at the time limit. The peak is the
    child's own maximum resident set, from wait4."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.monotonic()
        pid = os.fork()
        if pid == 0:
            try:
                if cwd:
                    os.chdir(cwd)
                os.dup2(out.fileno(), 1)
                os.dup2(err.fileno(), 2)
                os.setsid()
                if not ARGS.sanitized:
                    # A net under the checks: a bomb that gets through takes this much at most.
                    resource.setrlimit(resource.RLIMIT_AS, (16 << 30, 16 << 30))
                os.execv(argv[0], argv)
            finally:
                os._exit(127)
        killed = False
        while True:
            done, status, usage = os.wait4(pid, os.WNOHANG)
            if done:
                break
            if time.monotonic() - start > TIME_LIMIT:
                os.killpg(pid, signal.SIGKILL)
                done, status, usage = os.wait4(pid, 0)
                killed = True
                break
            time.sleep(0.005)
        seconds = time.monotonic() - start
        out.seek(0)
        err.seek(0)
        code = os.waitstatus_to_exitcode(status)
        said = err.read().decode("utf-8", "replace")
        if killed:
            said += f"\nkilled: still running after {TIME_LIMIT:.0f} s"
        return Run(code, out.read().decode("utf-8", "replace"), said, seconds,
                   usage.ru_maxrss * 1024, killed)


# ---- files ---------------------------------------------------------------------------------

def bmp(width, height, bpp, compression, palette, pixel_bytes):
    offset = 14 + 40 + 4 * palette
    pixels = bytearray(pixel_bytes)
    if compression == 1 and pixel_bytes >= 2:
        pixels[-1] = 1  # 00 01: end of bitmap
    return (b"BM" + struct.pack("<IHHI", offset + pixel_bytes, 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, compression, pixel_bytes,
                        2835, 2835, palette, 0) +
            b"".join(struct.pack("<I", i * 0x010101) for i in range(palette)) + bytes(pixels))


def tga(width, height, pixels=None):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0)
    if pixels is None:
        pixels = bytes((x * 7 + y * 13) & 0xFF for y in range(height) for x in range(width * 3))
    return header + pixels


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_grey(width, height, depth, rows=None):
    """A grey PNG whose rows (filter byte included) are all zero unless given: a bomb of
    60000 x 60000 one-bit pixels compresses to under half a megabyte."""
    row = bytes(1 + (width * depth + 7) // 8)
    packer = zlib.compressobj(9)
    parts = []
    for y in range(height):
        parts.append(packer.compress(rows[y] if rows else row))
    parts.append(packer.flush())
    ihdr = struct.pack(">IIBBBBB", width, height, depth, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", b"".join(parts)) +
            png_chunk(b"IEND", b""))


def model(texture="t\\image.bmp"):
    """A crate with one texture layer naming texture."""
    with open(os.path.join(ARGS.samples, "crate.txt"), "rb") as f:
        text = f.read()
    return text.replace(b'FILE "samples\\textures\\crate.tga"',
                        b'FILE "' + texture.encode() + b'"')


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def file_name(label):
    return re.sub(r"[^A-Za-z0-9]+", "_", label)


class Place:
    """One way to put a hostile entry at a path."""

    @staticmethod
    def fifo(path):
        os.mkfifo(path)

    @staticmethod
    def folder(path):
        os.mkdir(path)

    @staticmethod
    def dev_zero(path):
        os.symlink("/dev/zero", path)

    @staticmethod
    def bytes_of(data):
        return lambda path: write(path, data)


# Images that should be refused (and one that should load), as texture layers.
def texture_rows():
    good = tga(61, 47)
    with open(os.path.join(ARGS.samples, "textures", "crate.tga"), "rb") as f:
        crate = f.read()
    png_small = png_grey(64, 48, 8, [bytes([0]) + bytes(range(64))] * 48)
    rows = [
        ("good image", Place.bytes_of(good), True),
        ("154-byte BMP of 27000 x 27000", Place.bytes_of(bmp(27000, 27000, 24, 0, 0, 100)), False),
        ("BMP header of 60000 x 60000", Place.bytes_of(bmp(60000, 60000, 24, 0, 0, 100)), False),
        ("1 KB RLE8 BMP of 60000 x 60000", Place.bytes_of(bmp(60000, 60000, 8, 1, 256, 2)), False),
        ("one-bit PNG of 60000 x 60000", Place.bytes_of(ARGS.png_bomb), False),
        ("TGA header of 65535 x 65535", Place.bytes_of(tga(65535, 65535, b"")), False),
        ("TGA cut in its pixels", Place.bytes_of(good[: len(good) // 2]), False),
        ("sample TGA cut short", Place.bytes_of(crate[: len(crate) * 3 // 4]), False),
        ("PNG cut short", Place.bytes_of(png_small[: len(png_small) - 20]), False),
        ("FIFO", Place.fifo, False),
        ("folder", Place.folder, False),
        ("link to /dev/zero", Place.dev_zero, False),
        ("link to an image outside", lambda p: os.symlink(ARGS.outside_image, p), False),
        ("link to /etc/passwd", lambda p: os.symlink("/etc/passwd", p), False),
        ("8192 x 8192 grey PNG: the largest accepted", Place.bytes_of(ARGS.png_largest), True),
    ]
    return rows


# Model files for vyr-info: (label, place, outcome, exit status, detail).
def model_rows():
    crate = model("samples\\textures\\crate.tga")
    return [
        ("FIFO", Place.fifo, "not_opened", 1, os.strerror(errno.ENOTSUP)),
        ("folder", Place.folder, "not_opened", 1, os.strerror(errno.EISDIR)),
        ("link to /dev/zero", Place.dev_zero, "not_opened", 1, os.strerror(errno.ENOTSUP)),
        ("NUL bytes", Place.bytes_of(crate.replace(b"verts 24", b"verts 24\0\0")), "error", 2,
         "List index out of bounds (19)"),
        ("NUL bytes only", Place.bytes_of(bytes(100)), "error", 2, "List index out of bounds (0)"),
        ("CR-only line ends", Place.bytes_of(crate.replace(b"\r\n", b"\r")), "loaded", 0,
         None),
        ("2,000,000,000 vertices declared", Place.bytes_of(crate.replace(
            b"verts 24", b"verts 2000000000")), "error", 2,
         "'PRIMITIVE_GEOMETRY_GROUPS' is not a valid floating point value"),
        ("2^31-1 indices declared", Place.bytes_of(crate.replace(
            b"INDICES 36", b"INDICES 2147483647")), "error", 2,
         "'END_OF_GROUP' is not a valid integer value"),
        ("a negative vertex count", Place.bytes_of(crate.replace(b"verts 24", b"verts -5")),
         "error", 2, "Range check error"),
        ("2,000,000,000 attributes declared", Place.bytes_of(crate.replace(
            b"FIXED_VERTEX_ATTRIBS 3 3 2 3", b"FIXED_VERTEX_ATTRIBS 2000000000 3 2 3")),
         "loaded", 0, None),
        ("material index 2,000,000,000", Place.bytes_of(crate.replace(
            b'material 1 "Wood"', b'material 2000000000 "Wood"')), "loaded", 0, None),
    ]


def layers(count, name):
    """A crate whose one material has count texture layers, all naming name."""
    with open(os.path.join(ARGS.samples, "crate.txt"), "rb") as f:
        text = f.read().replace(b"\r\n", b"\n")
    layer = (b'texture 0\nFILE "' + name.encode() + b'"\nWRAP U_WRAP V_WRAP\nMODE MODULATE\n'
             b'END_OF_TEXTURE\n')
    return text.replace(b'texture 0\nFILE "samples\\textures\\crate.tga"\nWRAP U_WRAP V_WRAP\n'
                        b'MODE MODULATE\nEND_OF_TEXTURE\n', layer * count)


def large_rows():
    """Large models for the viewer: (label, bytes, layer count or None). A model file may take 32
    times its size and 400 MiB besides; sanitized builds run a tenth of each."""
    scale = 10 if ARGS.sanitized else 1
    meshes = 1_000_000 // scale
    return [
        (f"{100_000 // scale} layers naming one image",
         layers(100_000 // scale, "samples\\textures\\crate.tga"), 100_000 // scale),
        (f"{1_000_000 // scale} layers naming a missing image",
         layers(1_000_000 // scale, "samples\\textures\\missing.tga"), 1_000_000 // scale),
        (f"{meshes} empty meshes", b'#!TXT#MODEL#\nMODEL "m"\nexport_version 4\n' +
         b'MESH "x"\nEND_OF_MESH\n' * meshes + b"END_OF_MODEL\n", None),
    ]


class Table(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="hostile-", dir=ARGS.work)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def check_bounds(self, label, run, memory):
        if ARGS.sanitized:
            memory *= 3
        print(f"  {type(self).__name__} {label}: exit {run.code}, {run.seconds:.2f} s, "
              f"{run.peak / MiB:.0f} MiB", file=sys.stderr)
        self.assertFalse(run.killed, f"{label}: still running after {TIME_LIMIT:.0f} s")
        self.assertLess(run.peak, memory,
                        f"{label}: peak {run.peak / MiB:.0f} MiB over {memory / MiB:.0f} MiB")


class InfoRows(Table):
    def info(self, *args):
        run = run_bounded([ARGS.vyr_info, "--json", *args])
        decoder = json.JSONDecoder()
        doc = decoder.raw_decode(run.out.strip())[0] if run.out.strip() else None
        return run, doc

    def test_model_files(self):
        for label, place, outcome, code, detail in model_rows():
            with self.subTest(label):
                path = os.path.join(self.dir, file_name(label) + ".txt")
                place(path)
                run, doc = self.info(path)
                self.assertEqual(run.code, code, run.err)
                self.assertEqual(doc["outcome"], outcome)
                if outcome == "not_opened":
                    self.assertEqual(doc["reason"], detail)
                elif outcome == "error":
                    self.assertEqual(doc["error"], detail)
                self.check_bounds(label, run, 64 * MiB)

    def test_texture_files(self):
        for label, place, loads in texture_rows():
            with self.subTest(label):
                folder = os.path.join(self.dir, file_name(label))
                os.makedirs(os.path.join(folder, "t"))
                place(os.path.join(folder, "t", "image.bmp"))
                write(os.path.join(folder, "m.txt"), model())
                run, doc = self.info("--textures", folder, os.path.join(folder, "m.txt"))
                self.assertEqual(run.code, 0, run.err)
                [layer] = doc["models"][0]["materials"][0]["textures"]
                self.assertEqual(layer["loaded"], loads)
                # Decoding the largest accepted image takes its 256 MiB once converted.
                self.check_bounds(label, run, (640 if loads else 64) * MiB)


class ViewerRows(Table):
    """The viewer from a folder of its own, so that its shaders, fonts and textures can be
    replaced."""

    def setUp(self):
        super().setUp()
        self.exe = os.path.join(self.dir, "exe")
        shutil.copytree(os.path.dirname(ARGS.vyr_viewer), self.exe, symlinks=True,
                        ignore=shutil.ignore_patterns("samples", "fntgen", "vyr-info"))
        os.makedirs(os.path.join(self.exe, "t"))
        self.model = os.path.join(self.exe, "m.txt")
        self.texture = os.path.join(self.exe, "t", "image.bmp")
        write(self.model, model())
        write(self.texture, tga(61, 47))

    def shot(self, model_file=None):
        return run_bounded([os.path.join(self.exe, "vyr-viewer"), "--screenshot",
                            os.path.join(self.dir, "shot.png"), "--size", "64x64",
                            model_file or self.model])

    def replace(self, path, place):
        os.unlink(path)
        place(path)

    def test_textures(self):
        for label, place, _ in texture_rows():
            with self.subTest(label):
                self.replace(self.texture, place)
                run = self.shot()
                self.assertEqual(run.code, 0, run.err)
                self.check_bounds(label, run, (1536 if "largest" in label else 400) * MiB)
                if os.path.isdir(self.texture) and not os.path.islink(self.texture):
                    os.rmdir(self.texture)
                else:
                    os.unlink(self.texture)
                write(self.texture, b"")

    def test_model_files(self):
        for label, place, outcome, _, _ in model_rows():
            with self.subTest(label):
                path = os.path.join(self.dir, file_name(label) + ".txt")
                place(path)
                run = self.shot(path)
                self.assertEqual(run.code, {"loaded": 0, "error": 2}.get(outcome, 1), run.err)
                if outcome != "loaded":
                    self.assertIn(os.path.basename(path), run.err, "says why, naming the file")
                self.check_bounds(label, run, 400 * MiB)

    def test_large_models(self):
        for label, data, count in large_rows():
            with self.subTest(label):
                path = os.path.join(self.dir, file_name(label) + ".txt")
                write(path, data)
                run = self.shot(path)
                self.assertEqual(run.code, 0, run.err)
                self.check_bounds(label, run, 32 * len(data) + 400 * MiB)

    def test_shaders_and_font(self):
        shader = os.path.join(self.exe, "ppVert.glsl")
        font = os.path.join(self.exe, "Fonts", "Arial_08_B.fnt")
        for what, path in (("vertex shader", shader), ("font", font)):
            with open(path, "rb") as f:
                saved = f.read()
            for label, place in (("FIFO", Place.fifo), ("folder", Place.folder),
                                 ("link to /dev/zero", Place.dev_zero)):
                with self.subTest(f"{what}: {label}"):
                    self.replace(path, place)
                    run = self.shot()
                    self.assertEqual(run.code, 0, run.err)
                    if what == "vertex shader":
                        self.assertIn("Shader Error", run.err)
                    self.check_bounds(f"{what}: {label}", run, 400 * MiB)
                    if os.path.isdir(path) and not os.path.islink(path):
                        os.rmdir(path)
                    else:
                        os.unlink(path)
                    write(path, saved)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--vyr-info", required=True)
    parser.add_argument("--vyr-viewer", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--sanitized", action="store_true")
    ARGS, rest = parser.parse_known_args()
    os.makedirs(ARGS.work, exist_ok=True)
    ARGS.png_bomb = png_grey(60000, 60000, 1)
    ARGS.png_largest = png_grey(8192, 8192, 8)
    outside = tempfile.mkdtemp(prefix="outside-", dir=ARGS.work)
    ARGS.outside_image = os.path.join(outside, "outside.tga")
    write(ARGS.outside_image, tga(61, 47))
    try:
        unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
    finally:
        shutil.rmtree(outside, ignore_errors=True)


if __name__ == "__main__":
    main()
