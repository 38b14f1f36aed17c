"""Hostile input in every place a file is read: the model, its textures, the shaders, the font.

Each row runs the real vyr-info, vyr-viewer --screenshot, vyr-thumbnailer or vyr-convert on one
hostile file, and checks its outcome, that it ended, and a bound on its peak resident memory (of
the program and the children it waited for). The files are
made here: image bombs are a few bytes of header (or a few hundred kilobytes of zlib) that
declare gigabytes of pixels. vyr-info's runs of the large models are in
tests/tools/vyr_info_bounds_test.py.
"""

import argparse
import base64
import errno
import hashlib
import json
import math
import os
import re
import resource
import shutil
import random
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

ARGS = None
# A run killed at this time is a hang. The slowest rows, the thumbnailer on four 8192 x 8192
# images and the viewer on a million texture layers, take 4.1 s and 3.5 s beside other work on
# fifteen cores and 5.2 s and 4.3 s on two cores that other work keeps busy (the viewer on a
# tenth of the layers under the sanitizers: 8.4 s); most rows take 0.03 s (vyr-info) to 1 s.
TIME_LIMIT = 120.0
MiB = 1 << 20


class Run:
    def __init__(self, code, out, err, seconds, peak, killed):
        self.code, self.out, self.err, self.seconds, self.peak = code, out, err, seconds, peak
        self.killed = killed


def run_bounded(argv, cwd=None, before_exec=None, env=None):
    """Runs argv with stdout and stderr in files; kills it at the time limit. The peak is the
    child's own maximum resident set, from wait4 (its waited children's included). before_exec
    runs in the child last, to set limits of its own; env, when given, is the environment of the
    program."""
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
                if before_exec:
                    before_exec()
                if env is not None:
                    os.execve(argv[0], argv, env)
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


def layers_naming(names):
    """A crate whose one material has a texture layer for each of names."""
    with open(os.path.join(ARGS.samples, "crate.txt"), "rb") as f:
        text = f.read().replace(b"\r\n", b"\n")
    layer = (b'texture 0\nFILE "samples\\textures\\crate.tga"\nWRAP U_WRAP V_WRAP\n'
             b'MODE MODULATE\nEND_OF_TEXTURE\n')
    return text.replace(layer, b"".join(layer.replace(b"samples\\textures\\crate.tga",
                                                      name.encode()) for name in names))


def crate_with_vertices(count):
    """The crate with count vertex lines (its own 24 over and over): enough to be read on
    several threads."""
    with open(os.path.join(ARGS.samples, "crate.txt"), "rb") as f:
        text = f.read().replace(b"\r\n", b"\n")
    start = text.index(b"verts 24\n")
    end = text.index(b"PRIMITIVE_GEOMETRY_GROUPS")
    lines = text[start + len(b"verts 24\n"):end].splitlines(keepends=True)
    return (text[:start] + b"verts %d\n" % count +
            b"".join(lines[i % len(lines)] for i in range(count)) + text[end:])


def ppm(width, height):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(width * height * 3)


def missing_names_beside_files(folder, names, files):
    """A model in folder naming names distinct missing images, beside files other files."""
    for i in range(files):
        with open(os.path.join(folder, f"file-{i}.png"), "wb"):
            pass
    path = os.path.join(folder, "m.txt")
    write(path, layers_naming([f"missing-{i}.png" for i in range(names)]))
    return path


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


def crate_text():
    with open(os.path.join(ARGS.samples, "crate.txt"), "rb") as f:
        return f.read().replace(b"\r\n", b"\n")


def skinned_crate(root_pivot=b"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", weight=b"1"):
    """The crate as a skin of two bones, each vertex weighted to one, with a helper."""
    lines = crate_text().split(b"\n")
    at = lines.index(b"verts 24")
    verts = [v + b" 1 " + weight + (b" Root" if i % 2 else b" Tip")
             for i, v in enumerate(lines[at + 1:at + 25])]
    link = [b"LINKINFO TYPE SKIN", b'BONE "Root"', b"PIVOT " + root_pivot, b"END_OF_BONE",
            b'BONE "Tip"', b"PIVOT 0 1 0 0 -1 0 0 5 0 0 1 10 0 0 0 1", b"END_OF_BONE",
            b"END_OF_LINKINFO", b"wverts 24"]
    return b"\n".join(lines[:at] + link + verts + lines[at + 25:])


def with_helper(pivot):
    return crate_text().replace(b"END_OF_MODEL", b'HELPER "Grip"\nTYPE DUMMY\nPIVOT ' + pivot +
                                b"\nEND_OF_HELPER\nEND_OF_MODEL")


FIRST_VERTEX = b"-10 -10 -10 0 0 0 -1 0"  # position, texture coordinates, normal


# Values legal in a model file that a Single cannot hold: (label, model text, warning).
def beyond_single_rows():
    crate = crate_text()
    beyond = "values beyond what the output holds"
    return [
        ("a vertex at 1e300", crate.replace(FIRST_VERTEX, b"1e300 -10 -10 0 0 0 -1 0"), beyond),
        ("a vertex at -1e4000", crate.replace(FIRST_VERTEX, b"-10 -1e4000 -10 0 0 0 -1 0"),
         beyond),
        ("a normal of 1e300", crate.replace(FIRST_VERTEX, b"-10 -10 -10 0 0 1e300 -1e300 0"),
         None),
        ("texture coordinates of 1e300",
         crate.replace(FIRST_VERTEX, b"-10 -10 -10 1e300 -1e300 0 -1 0"), beyond),
        ("a colour of 1e300", crate.replace(b"DIFFUSE_COLOR 0.8 0.6 0.4",
                                            b"DIFFUSE_COLOR 1e300 0.6 -1e300"), beyond),
        ("a bone pivot of 1e300", skinned_crate(b"1e300 0 0 1e300 0 1 0 0 0 0 1 0 0 0 0 1"),
         beyond),
        ("a bone pivot without an inverse", skinned_crate(b"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"),
         "its pivot has no inverse"),
        ("weights of 1e300", skinned_crate(weight=b"1e300"), beyond),
        ("a helper at 1e300", with_helper(b"1 0 0 1e300 0 1 0 0 0 0 1 0 0 0 0 1"), beyond),
    ]


def finite_floats(values, where):
    bad = [v for v in values if not math.isfinite(v)]
    return [f"{where}: {len(bad)} values not finite"] if bad else []


def strict_json(data):
    def refuse(word):
        raise ValueError(f"{word} in JSON")
    return json.loads(data, parse_constant=refuse)


def gltf_floats(doc, binary):
    """Every float the accessors of a glTF hold, from its binary buffer."""
    values = []
    for accessor in doc.get("accessors", []):
        if accessor["componentType"] != 5126:
            continue
        view = doc["bufferViews"][accessor["bufferView"]]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[accessor["type"]]
        start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
        stride = view.get("byteStride", 4 * width)
        for i in range(accessor["count"]):
            values += struct.unpack_from(f"<{width}f", binary, start + i * stride)
    return values


def gltf_parts(path):
    """The JSON document and the binary buffer of a .gltf (with its .bin) or a .glb."""
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gltf"):
        with open(path[:-4] + "bin", "rb") as f:
            return strict_json(data), f.read()
    length, = struct.unpack_from("<I", data, 12)
    return strict_json(data[20:20 + length]), data[20 + length + 8:]


def bytes_outside_views(doc, binary):
    """Bytes of the buffer that no buffer view holds and that are not zero (nor, under the
    sanitizers, the byte their allocator fills new memory with)."""
    used = bytearray(len(binary))
    for view in doc["bufferViews"]:
        start = view.get("byteOffset", 0)
        used[start:start + view["byteLength"]] = b"\x01" * view["byteLength"]
    fill = {0, 0xBE} if ARGS.sanitized else {0}
    return sum(1 for b, u in zip(binary, used) if b not in fill and not u)


def non_finite(path):
    """What in the output file at path (with the files beside it) is not a finite number."""
    with open(path, "rb") as f:
        data = f.read()
    ext = path.rsplit(".", 1)[1]
    if ext == "obj":
        with open(path[:-3] + "mtl", "rb") as f:
            data += f.read()
        values = []
        for line in data.decode().splitlines():
            words = line.split()
            if words and words[0] in ("v", "vn", "vt", "Kd", "Ka", "Ks", "Ke", "Ns", "d"):
                values += [float(w) for w in words[1:]]
        return finite_floats(values, "OBJ")
    if ext in ("gltf", "glb"):
        return finite_floats(gltf_floats(*gltf_parts(path)), ext)
    if ext == "stl":
        count, = struct.unpack_from("<I", data, 80)
        return finite_floats([v for t in range(count)
                              for v in struct.unpack_from("<12f", data, 84 + 50 * t)], "STL")
    header, body = data.split(b"end_header\n", 1)
    vertices = int(re.search(rb"element vertex (\d+)", header).group(1))
    floats = len(re.findall(rb"property float", header.split(b"element face")[0]))
    return finite_floats(struct.unpack_from(f"<{vertices * floats}f", body), "PLY")


def entries(folder):
    return sorted(os.listdir(folder))


def ply_binary(vertex_count, face_count, vertices, faces):
    """A binary PLY of triangles, its counts declared as given."""
    header = (b"ply\nformat binary_little_endian 1.0\nelement vertex %d\nproperty float x\n"
              b"property float y\nproperty float z\nelement face %d\n"
              b"property list uchar int vertex_indices\nend_header\n" % (vertex_count, face_count))
    return (header + b"".join(struct.pack("<3f", *v) for v in vertices) +
            b"".join(struct.pack("<B3i", 3, *f) for f in faces))


TRIANGLE = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]


# Inputs that the import library cannot take or hands over damaged: (label, files, options, exit
# status, the line on standard error, peak memory, whether m.txt is written). Each converts m.* to
# m.txt in a folder of its own.
def import_rows():
    return [
        ("62-byte PLY header cut short: the library waits for ever",
         {"m.ply": b"ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\npropert"},
         ["--timeout", "1"], 2, "m.ply: the import failed (killed after 1 s)", 128 * MiB, False),
        ("177-byte PLY declaring 500,000,000 vertices: 5.9 GB in the library",
         {"m.ply": ply_binary(500_000_000, 1, [], [])}, ["--max-memory", "512"], 2,
         "m.ply: the import failed (out of memory at the limit of 512 MB)", 600 * MiB, False),
        ("binary PLY naming vertex 5 of 3: the library crashes",
         {"m.ply": ply_binary(3, 1, TRIANGLE, [(0, 1, 5)])}, [], 2,
         "m.ply: the import failed (signal 11)", 128 * MiB, False),
        ("PLY declaring a face it does not hold: the library aborts",
         {"m.ply": b"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nelement face 1\n"
                   b"property list uchar int vertex_indices\nend_header\n0"}, [], 2,
         "m.ply: the import failed (signal 6)", 128 * MiB, False),
        ("FIFO as the input: the library waits on it", {"m.obj": Place.fifo}, [], 1,
         "m.obj: not read: " + os.strerror(errno.ENOTSUP), 128 * MiB, False),
        ("folder as the input: the library reads an empty scene", {"m.obj": Place.folder}, [],
         1, "m.obj: not read: " + os.strerror(errno.EISDIR), 128 * MiB, False),
        ("40-byte RAW of two groups: the library hands over a null node",
         {"m.raw": b"a\n0 0 0 1 0 0 0 1 0\nb\n0 0 0 1 0 0 0 1 0\n"}, [], 0,
         "warning: 1 nodes or meshes that the import library handed over damaged are left out",
         128 * MiB, True),
    ]


# A home folder whose ~/Downloads/evil holds a downloaded model; its private files are images
# (so that only the roots keep them in) or files of the system.
PRIVATE_IMAGE = tga(4, 4, bytes(range(100, 148)))
ENVIRONMENT_MARK = "vyr-hostile-environment-mark"

OBJ_TRIANGLE = (b"mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl mat\n"
                b"f 1/1 2/2 3/3\n")


def obj_naming(image):
    return {"m.obj": OBJ_TRIANGLE, "m.mtl": b"newmtl mat\nKd 1 1 1\nmap_Kd " + image + b"\n"}


def gltf_naming(uri):
    data = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0) + struct.pack("<6f", 0, 0, 1, 0, 0, 1)
    doc = {
        "asset": {"version": "2.0"},
        "buffers": [{"byteLength": len(data), "uri": "data:application/octet-stream;base64," +
                     base64.b64encode(data).decode()}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                        {"buffer": 0, "byteOffset": 36, "byteLength": 24}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"}],
        "images": [{"uri": uri}], "textures": [{"source": 0}],
        "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1},
                                    "material": 0}]}],
        "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0}
    return {"m.gltf": json.dumps(doc).encode()}


def collada_naming(image):
    return {"m.dae": b"""<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<library_images><image id="img"><init_from>""" + image + b"""</init_from></image></library_images>
<library_effects><effect id="fx"><profile_COMMON>
<newparam sid="surf"><surface type="2D"><init_from>img</init_from></surface></newparam>
<newparam sid="samp"><sampler2D><source>surf</source></sampler2D></newparam>
<technique sid="t"><lambert><diffuse><texture texture="samp" texcoord="uv"/></diffuse></lambert>
</technique></profile_COMMON></effect></library_effects>
<library_materials><material id="mat"><instance_effect url="#fx"/></material></library_materials>
<library_geometries><geometry id="g"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array><technique_common>
<accessor source="#pa" count="3" stride="3"><param name="X" type="float"/>
<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<source id="t"><float_array id="ta" count="6">0 0 1 0 0 1</float_array><technique_common>
<accessor source="#ta" count="3" stride="2"><param name="S" type="float"/>
<param name="T" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1" material="m"><input semantic="VERTEX" source="#v" offset="0"/>
<input semantic="TEXCOORD" source="#t" offset="0" set="0"/><p>0 1 2</p></triangles>
</mesh></geometry></library_geometries>
<library_visual_scenes><visual_scene id="s"><node id="n"><instance_geometry url="#g">
<bind_material><technique_common><instance_material symbol="m" target="#mat">
<bind_vertex_input semantic="uv" input_semantic="TEXCOORD" input_set="0"/></instance_material>
</technique_common></bind_material></instance_geometry></node></visual_scene>
</library_visual_scenes><scene><instance_visual_scene url="#s"/></scene></COLLADA>"""}


def ply_naming(image):
    return {"m.ply": b"ply\nformat ascii 1.0\ncomment TextureFile " + image +
            b"\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
            b"property float s\nproperty float t\nelement face 1\n"
            b"property list uchar int vertex_indices\nend_header\n0 0 0 0 0\n1 0 0 1 0\n"
            b"0 1 0 0 1\n3 0 1 2\n"}


def link_to(target):
    return lambda path: os.symlink(target, path)


# Models that name files they must not copy out: (label, files, the reason the warning gives).
# HOME is the home folder here; names are relative to the model's folder ~/Downloads/evil.
def private_rows(home):
    private = os.path.join(home, "Pictures", "private.tga").encode()
    outside = "it lies outside the input's folder, its parent and the --search folders"
    missing = "it is not found in the input's folder, its parent or a --search folder"
    return [
        ("OBJ map_Kd /etc/passwd", obj_naming(b"/etc/passwd"), outside),
        ("OBJ map_Kd ../../ (forty times) etc/hostname",
         obj_naming(b"../" * 40 + b"etc/hostname"), outside),
        ("OBJ map_Kd .ssh/id_rsa, found before in the folders above",
         obj_naming(b".ssh/id_rsa"), missing),
        ("OBJ map_Kd /proc/self/environ", obj_naming(b"/proc/self/environ"), outside),
        ("OBJ map_Kd naming a link out of the folder",
         {**obj_naming(b"linked.tga"), "linked.tga": link_to(private)}, outside),
        ("OBJ map_Kd naming a text file as an image",
         {**obj_naming(b"notes.png"), "notes.png": b"not an image\n" * 10}, "is not an image"),
        ("glTF image URI absolute", gltf_naming(private.decode()), outside),
        ("glTF image URI file://", gltf_naming("file://" + private.decode()), outside),
        ("glTF image URI %2F-encoded", gltf_naming(private.decode().replace("/", "%2F")), outside),
        ("glTF image URI ../../", gltf_naming("../../Pictures/private.tga"), outside),
        ("glTF image URI ..%2F..%2F", gltf_naming("..%2F..%2FPictures%2Fprivate.tga"), outside),
        ("COLLADA init_from absolute", collada_naming(private), outside),
        ("COLLADA init_from ../../", collada_naming(b"../../Pictures/private.tga"), outside),
        ("PLY comment TextureFile absolute", ply_naming(private), outside),
        ("PLY comment TextureFile ../../", ply_naming(b"../../Pictures/private.tga"), outside),
    ]


def place_files(folder, files):
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data(path) if callable(data) else write(path, data)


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


def load_bound_rows():
    """Cases for vyr-info: (label, setup(folder) giving the model's path, check(test, run,
    doc), memory bound). Decoding and drawing 8192 x 8192 images takes seconds."""
    def images(folder, count):
        names = [f"big-{i}.png" for i in range(count)]
        for name in names:
            write(os.path.join(folder, name), ARGS.png_largest)
        write(os.path.join(folder, "m.txt"), layers_naming(names))
        return os.path.join(folder, "m.txt")

    def one_file_many_names(folder):
        write(os.path.join(folder, "big.png"), ARGS.png_largest)
        write(os.path.join(folder, "m.txt"), layers_naming(spellings("big.png", 16)))
        return os.path.join(folder, "m.txt")

    def the_ppm(folder):
        write(os.path.join(folder, "big.ppm"), ppm(2400, 2400))
        write(os.path.join(folder, "m.txt"), layers_naming(["big.ppm"]))
        return os.path.join(folder, "m.txt")

    def loaded(*expected):
        def check(test, run, doc):
            test.assertEqual(run.code, 0, run.err)
            layers = doc["models"][0]["materials"][0]["textures"]
            test.assertEqual([layer["loaded"] for layer in layers], list(expected))
        return check

    def short_error(test, run, doc):
        test.assertEqual(run.code, 2, run.err)
        test.assertTrue(doc["error"].endswith("...' is not a valid floating point value"))
        test.assertLess(len(run.out), 4096)

    return [
        ("four 8192 x 8192 images: 512 MiB of images a load", lambda f: images(f, 4),
         loaded(True, True, False, False), 640 * MiB),
        ("one 8192 x 8192 image named 16 ways: decoded once", one_file_many_names,
         loaded(*[True] * 16), 640 * MiB),
        ("10,000 missing names beside 20,000 files",
         lambda f: missing_names_beside_files(f, 10_000, 20_000), loaded(*[False] * 10_000),
         64 * MiB),
        ("a 17 MB PPM", the_ppm, loaded(True), 160 * MiB),
        ("a 30 MB bad number", lambda f: write_bad_number(os.path.join(f, "m.txt"), 30 * MiB),
         short_error, 32 * 30 * MiB + 64 * MiB),
    ]


def thread_limit_rows():
    """Limits for a child that reads a large vertex block: (label, before_exec)."""
    def no_threads():
        # Root is not held to the process limit: the child drops to nobody first.
        if os.getuid() == 0:
            os.setgid(65534)
            os.setgroups([])
            os.setuid(65534)
        resource.setrlimit(resource.RLIMIT_NPROC, (1, 1))

    def address_space(size):
        return lambda: resource.setrlimit(resource.RLIMIT_AS, (size, size))

    return [("no thread can be made (RLIMIT_NPROC)", no_threads),
            ("48 MiB of address space", address_space(48 * MiB))]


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

    def test_load_bounds(self):
        """Bounds over the whole load: images in all, names looked up, bytes read, message
        sizes."""
        for label, setup, check, memory in load_bound_rows():
            if "named 16 ways" in label:
                continue  # vyr-info keeps no pixels: each decode shows in the thumbnailer's peak
            with self.subTest(label):
                folder = os.path.join(self.dir, file_name(label))
                os.makedirs(folder)
                run, doc = self.info(setup(folder))
                check(self, run, doc)
                self.check_bounds(label, run, memory)

    def test_thread_limits(self):
        """Threads that cannot be made leave their work to the calling thread, with the same
        result; memory that runs out is an error, never an abort."""
        if ARGS.sanitized:
            self.skipTest("the sanitizers' own threads and address space")
        os.chmod(self.dir, 0o755)
        path = os.path.join(self.dir, "many.txt")
        write(path, crate_with_vertices(40_000))
        os.chmod(path, 0o644)
        whole, _ = self.info("--full", path)
        self.assertEqual(whole.code, 0, whole.err)
        # Only its digest is kept: later runs fork from this process.
        digest = hashlib.sha256(whole.out.encode()).hexdigest()
        del whole
        for label, limit in thread_limit_rows():
            with self.subTest(label):
                run = run_bounded([ARGS.vyr_info, "--json", "--full", path], before_exec=limit)
                self.assertGreaterEqual(run.code, 0, f"killed by signal {-run.code}: {run.err}")
                if run.code == 0:
                    self.assertEqual(hashlib.sha256(run.out.encode()).hexdigest(), digest)
                else:
                    self.assertEqual(run.code, 2, run.err)
                    self.assertIn('"error": "Out of memory"', run.out)
                self.check_bounds(label, run, 256 * MiB)

    def test_no_proc(self):
        """Without /proc the executable's folder is unknown: it is no root, and a relative
        name is not looked up below /."""
        if ARGS.sanitized:
            self.skipTest("the sanitizers' runtime reads /proc itself")
        probe = subprocess.run(["unshare", "--mount", "--map-root-user", "--", "sh", "-c",
                                "mount -t tmpfs none /proc"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no mount namespace to hide /proc in")
        target = ARGS.outside_image.lstrip("/")
        path = os.path.join(self.dir, "m.txt")
        write(path, model(target.replace("/", "\\")))
        run = run_bounded(["/usr/bin/unshare", "--mount", "--map-root-user", "--", "/bin/sh",
                           "-c", 'mount -t tmpfs none /proc && exec "$@"', "sh",
                           ARGS.vyr_info, "--json", path])
        self.assertEqual(run.code, 0, run.err)
        doc = json.loads(run.out)
        [layer] = doc["models"][0]["materials"][0]["textures"]
        self.assertFalse(layer["loaded"], "found below / through the unknown folder")
        self.check_bounds("no /proc", run, 64 * MiB)


def write_bad_number(path, size):
    """The crate with a number of size bytes that is no number, written without holding it: the
    runs fork from this process, whose memory counts in their peaks."""
    head, tail = model("samples\\textures\\crate.tga").split(b"verts 24\r\n-10 ", 1)
    with open(path, "wb") as f:
        f.write(head + b"verts 24\r\n")
        for _ in range(size >> 20):
            f.write(b"1" * (1 << 20))
        f.write(b"x " + tail)
    return path


def spellings(name, count):
    """count names of one file: name, ./name, ././name..."""
    return ["./" * i + name for i in range(count)]


def quoted_at_most(message, limit=100):
    """True when every quoted token of message is at most limit bytes and '...'."""
    return all(len(quote) <= limit + 3 for quote in re.findall(r"'([^']*)'", message))


class ConvertRows(Table):
    """vyr-convert on models that crash, hang or bomb the import library, that name private
    files, and that meet planted links where they write."""

    def setUp(self):
        super().setUp()
        self.home = os.path.join(self.dir, "home")
        self.evil = os.path.join(self.home, "Downloads", "evil")
        os.makedirs(self.evil)
        write(os.path.join(self.home, "Pictures", "private.tga"), PRIVATE_IMAGE)
        write(os.path.join(self.home, ".ssh", "id_rsa"), PRIVATE_IMAGE)
        os.makedirs(os.path.join(self.home, ".config", "autostart"))
        self.env = dict(os.environ, HOME=self.home, VYR_HOSTILE_MARK=ENVIRONMENT_MARK)
        # What no output may hold.
        self.secrets = [PRIVATE_IMAGE[18:], ENVIRONMENT_MARK.encode()]
        for name in ("/etc/passwd", "/etc/hostname"):
            if os.path.isfile(name):
                with open(name, "rb") as f:
                    data = f.read().strip()
                if len(data) >= 6:
                    self.secrets.append(data[:64])

    def convert(self, *args, cwd=None):
        return run_bounded([ARGS.vyr_convert, *args], cwd=cwd or self.evil, env=self.env)

    def listing(self, folder):
        return sorted(os.path.relpath(os.path.join(top, name), folder)
                      for top, folders, files in os.walk(folder) for name in folders + files)

    def fresh(self, files):
        shutil.rmtree(self.evil)
        os.makedirs(self.evil)
        place_files(self.evil, files)

    def assert_no_secret(self, folder):
        for top, _, files in os.walk(folder):
            for name in files:
                path = os.path.join(top, name)
                if os.path.islink(path):
                    continue
                with open(path, "rb") as f:
                    data = f.read()
                for secret in self.secrets:
                    self.assertNotIn(secret, data, f"{path} holds a private file")

    def test_imports(self):
        for label, files, options, code, line, memory, written in import_rows():
            if ARGS.sanitized and "--max-memory" in options:
                continue  # the address space of a sanitized build is not limited
            with self.subTest(label):
                self.fresh(files)
                source = next(iter(files))  # the model comes first
                before = self.listing(self.evil)
                run = self.convert(*options, source, "m.txt")
                if ARGS.sanitized and "(signal" in line:
                    # The sanitizer's allocator may keep the library from crashing at all; when
                    # it does crash, the sanitizer reports it and ends the child its own way.
                    self.assertIn(run.code, (0, 2), run.err)
                    if run.code == 2:
                        self.assertIn(line.split("(")[0], run.err)
                    self.check_bounds(label, run, memory)
                    continue
                self.assertEqual(run.code, code, run.err)
                if code != 0:
                    # The library may say its own words first (an assertion's text).
                    said = [l for l in run.err.splitlines()
                            if l.startswith("vyr-convert: ") and "warning" not in l]
                    self.assertEqual(said, ["vyr-convert: " + line])
                else:
                    self.assertIn("vyr-convert: " + line, run.err.splitlines())
                if written:
                    self.assertIn("m.txt", self.listing(self.evil))
                else:
                    self.assertEqual(self.listing(self.evil), before, "nothing is written")
                self.check_bounds(label, run, memory)

    def test_private_files(self):
        for label, files, why in private_rows(self.home):
            with self.subTest(label):
                self.fresh(files)
                source = next(iter(files))  # the model comes first
                run = self.convert(source, "m.txt")
                self.assertEqual(run.code, 0, run.err)
                warnings = [l for l in run.err.splitlines() if "not read: " in l]
                self.assertEqual(len(warnings), 1, run.err)
                self.assertIn(why + "; the material keeps its colour", warnings[0])
                self.assert_no_secret(self.evil)
                self.check_bounds(label, run, 128 * MiB)

    def test_vyr_out_to_formats_with_images(self):
        """A Vyr model's layer images, embedded into glTF or copied beside an OBJ: from the same
        roots, and one taken from outside the model's own folder is said."""
        models = os.path.join(self.evil, "models")
        write(os.path.join(self.evil, "textures", "shared.tga"), tga(4, 4))
        for label, name, taken in (
                ("a layer naming Pictures\\private.tga", "Pictures\\private.tga", None),
                ("a layer naming textures\\shared.tga in the parent folder",
                 "textures\\shared.tga", os.path.join(self.evil, "textures", "shared.tga"))):
            for ext in ("glb", "gltf", "obj"):
                with self.subTest(f"{label} to {ext}"):
                    shutil.rmtree(models, ignore_errors=True)
                    write(os.path.join(models, "m.txt"), model(name))
                    run = self.convert("m.txt", "m." + ext, cwd=models)
                    self.assertEqual(run.code, 0, run.err)
                    # Images go out as PNG: the summary counts them.
                    self.assertTrue(run.out.rstrip().endswith(f", {1 if taken else 0} images"),
                                    run.out)
                    said = [l for l in run.err.splitlines() if "outside the input's folder" in l]
                    if taken:
                        self.assertEqual(said, [f"vyr-convert: warning: image '{name}' taken "
                                                f"from {taken}, outside the input's folder"])
                    else:
                        self.assertEqual(said, [])
                    self.check_bounds(label, run, 128 * MiB)

    def test_planted_links(self):
        autostart = os.path.join(self.home, ".config", "autostart")
        private = os.path.join(self.home, "Pictures", "private.tga")
        image = tga(8, 8)
        with self.subTest("textures folder a link to an autostart folder"):
            self.fresh({**obj_naming(b"wood.tga"), "wood.tga": image,
                        "m_textures": link_to(autostart)})
            run = self.convert("m.obj", "m.txt")
            self.assertEqual(run.code, 2, run.err)
            self.assertIn("m_textures: is a symbolic link; images are not written through it",
                          run.err)
            self.assertEqual(os.listdir(autostart), [])
            self.assertFalse(os.path.exists(os.path.join(self.evil, "m.txt")))
            self.check_bounds("linked folder", run, 128 * MiB)
        with self.subTest("a link in the textures folder where an image goes"):
            self.fresh({**obj_naming(b"wood.tga"), "wood.tga": image,
                        "m_textures/wood.tga": link_to(private)})
            run = self.convert("m.obj", "m.txt")
            self.assertEqual(run.code, 0, run.err)
            with open(private, "rb") as f:
                self.assertEqual(f.read(), PRIVATE_IMAGE, "the link's target is left as it was")
            with open(os.path.join(self.evil, "m.txt"), "rb") as f:
                self.assertIn(b'FILE "m_textures\\wood_2.tga"', f.read())
            with open(os.path.join(self.evil, "m_textures", "wood_2.tga"), "rb") as f:
                self.assertEqual(f.read(), image)
            self.check_bounds("linked image", run, 128 * MiB)
        with self.subTest("two models into one --textures folder"):
            self.fresh({})
            pixels = {}
            for name, seed in (("a", 3), ("b", 5)):
                pixels[name] = tga(8, 8, bytes((i * seed) & 0xFF for i in range(192)))
                place_files(os.path.join(self.evil, name),
                            {**obj_naming(b"wood.tga"), "wood.tga": pixels[name]})
            for name in ("a", "b"):
                run = self.convert("--textures", "lib", os.path.join(name, "m.obj"), name + ".txt")
                self.assertEqual(run.code, 0, run.err)
            for name in ("a", "b"):
                with open(os.path.join(self.evil, name + ".txt"), "rb") as f:
                    [layer] = re.findall(rb'FILE "lib\\(wood[^"]*)"', f.read())
                with open(os.path.join(self.evil, "lib", layer.decode()), "rb") as f:
                    self.assertEqual(f.read(), pixels[name], f"{name}.txt keeps its own image")
            self.check_bounds("shared folder", run, 128 * MiB)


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

    def test_full_disk(self):
        """A screenshot that cannot be written whole keeps the old picture and leaves nothing
        behind."""
        shot = os.path.join(self.dir, "shot.png")
        write(shot, b"the old screenshot")
        before = set(os.listdir(self.dir))
        run = run_bounded([os.path.join(self.exe, "vyr-viewer"), "--screenshot", shot, "--size",
                           "64x64", self.model], before_exec=keep_files_under(100))
        self.assertEqual(run.code, 2, run.err)
        self.assertIn("cannot write", run.err)
        with open(shot, "rb") as f:
            self.assertEqual(f.read(), b"the old screenshot")
        self.assertEqual(set(os.listdir(self.dir)), before, "no temporary file is left")
        self.check_bounds("full disk", run, 400 * MiB)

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


class ExportRows(Table):
    """vyr-convert out of the Vyr format: values the outputs cannot hold, and writes that fail."""

    FORMATS = ["obj", "gltf", "glb", "ply", "stl"]

    def convert(self, *args, prefix=()):
        return run_bounded([*prefix, ARGS.vyr_convert, *args], cwd=self.dir)

    def test_values_beyond_single(self):
        for label, text, warning in beyond_single_rows():
            write(os.path.join(self.dir, "m.txt"), text)
            for ext in self.FORMATS:
                with self.subTest(f"{label} into {ext}"):
                    run = self.convert("m.txt", "out." + ext)
                    self.assertEqual(run.code, 0, run.err)
                    if warning:
                        self.assertIn(warning, run.err)
                    self.assertEqual(non_finite(os.path.join(self.dir, "out." + ext)), [])
                    self.check_bounds(f"{label} into {ext}", run, 128 * MiB)

    def test_skinned_model(self):
        """One bone, 450 weighted vertices of which a group of 9 indices uses a few. The
        library's glTF writer leaves part of the joint buffer unset: it must not carry bytes of
        the process's memory."""
        with open(os.path.join(ARGS.samples, "tentacle.txt"), "rb") as f:
            lines = f.read().replace(b"\r\n", b"\n").split(b"\n")
        bones_end = lines.index(b"END_OF_BONE") + 1
        first_group = lines.index(b"PRIMITIVE_GEOMETRY_GROUPS")
        text = b"\n".join(
            lines[:bones_end] + [b"END_OF_BONES", b"END_OF_LINKINFO"] +
            lines[lines.index(b"wverts 450"):first_group] +
            [b"PRIMITIVE_GEOMETRY_GROUPS", b"GROUP 0 TYPE_LIST", b"INDICES 9",
             b"0 1 26 0 26 25 1 2 27", b"END_OF_GROUP", b"END_OF_MESH", b"END_OF_MODEL", b""])
        write(os.path.join(self.dir, "m.txt"), text)
        for ext in self.FORMATS:
            with self.subTest(ext):
                run = self.convert("m.txt", "out." + ext)
                self.assertEqual(run.code, 0, run.err)
                self.assertIn(b", 1 bones", run.out.encode())
                self.assertEqual(non_finite(os.path.join(self.dir, "out." + ext)), [])
                if ext in ("gltf", "glb"):
                    self.assertEqual(bytes_outside_views(*gltf_parts(
                        os.path.join(self.dir, "out." + ext))), 0)
                self.check_bounds(f"skinned into {ext}", run, 128 * MiB)

    def failed_write(self, label, source, output, blocked=None, size_limit=None):
        """A conversion whose write fails: exit 2, the old outputs as they were, nothing new."""
        with self.subTest(label):
            for name in os.listdir(self.dir):
                if name != "m.txt":
                    shutil.rmtree(os.path.join(self.dir, name), ignore_errors=True)
                    if os.path.exists(os.path.join(self.dir, name)):
                        os.unlink(os.path.join(self.dir, name))
            old = {}
            stem = output.rsplit(".", 1)[0]
            for name in (output, stem + ".mtl", stem + ".bin"):
                old[name] = b"old " + name.encode()
                write(os.path.join(self.dir, name), old[name])
            if blocked:
                os.unlink(os.path.join(self.dir, blocked))
                os.mkdir(os.path.join(self.dir, blocked))
                del old[blocked]
            before = entries(self.dir)
            prefix = [shutil.which("prlimit"), f"--fsize={size_limit}", "--"] if size_limit else []
            run = self.convert(source, output, prefix=prefix)
            self.assertEqual(run.code, 2, run.err)
            self.assertRegex(run.err.splitlines()[-1],
                             rf"^vyr-convert: {output}: .*(Is a directory|File too large)$")
            for name, data in old.items():
                with open(os.path.join(self.dir, name), "rb") as f:
                    self.assertEqual(f.read(), data, f"{name} was changed")
            self.assertEqual(entries(self.dir), before, "files were left")
            self.check_bounds(label, run, 128 * MiB)

    def test_failed_writes_keep_the_old_outputs(self):
        write(os.path.join(self.dir, "m.txt"), crate_text().replace(
            b'FILE "samples\\textures\\crate.tga"', b'FILE "missing.tga"'))
        self.failed_write("glTF whose .bin is a folder", "m.txt", "out.gltf", blocked="out.bin")
        self.failed_write("OBJ whose .mtl is a folder", "m.txt", "out.obj", blocked="out.mtl")
        for ext in self.FORMATS + ["txt"]:
            # Each output is larger than this; 1 MB Vyr text is.
            self.failed_write(f"{ext} past a file size limit", "m.txt", "out." + ext,
                              size_limit=400)


def keep_files_under(size):
    """A file size limit: a write past it fails as on a full disk."""
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return limit


class ThumbnailerRows(Table):
    """vyr-thumbnailer as a file manager runs it on a download: a picture only for a model,
    within bounds, and an output that is whole or not there."""

    def thumbnail(self, model_file, output=None, before_exec=None):
        return run_bounded([ARGS.vyr_thumbnailer, "-s", "128", model_file,
                            output or os.path.join(self.dir, "thumb.png")],
                           before_exec=before_exec)

    def check_picture(self, label, run, code):
        self.assertEqual(run.code, code, f"{label}: {run.err}")
        made = os.path.exists(os.path.join(self.dir, "thumb.png"))
        self.assertEqual(made, code == 0, f"{label}: a thumbnail only for what was drawn")
        if made:
            os.unlink(os.path.join(self.dir, "thumb.png"))

    def test_nothing_to_draw(self):
        with open(os.path.join(ARGS.samples, "crate.txt"), "rb") as f:
            crate = f.read()
        rows = [
            ("the crate", crate, 0),
            ("random bytes", random.Random(16).randbytes(5000), 1),
            ("a text without a MODEL block", b"notes\nabout a model\n", 1),
            ("a model without triangles",
             b'#!TXT#MODEL#\nMODEL "m"\nexport_version 4\nMESH "x"\nEND_OF_MESH\nEND_OF_MODEL\n', 1),
            ("a group of two indices", crate.replace(b"INDICES 36", b"INDICES 2").replace(
                b"0 1 2 0 2 3\r\n4 5 6 4 6 7\r\n8 9 10 8 10 11\r\n12 13 14 12 14 15\r\n"
                b"16 17 18 16 18 19\r\n20 21 22 20 22 23\r\n", b"0 1\r\n"), 1),
        ]
        for label, data, code in rows:
            with self.subTest(label):
                path = os.path.join(self.dir, file_name(label) + ".txt")
                write(path, data)
                run = self.thumbnail(path)
                self.check_picture(label, run, code)
                self.check_bounds(label, run, 400 * MiB)

    def test_load_bounds(self):
        """The loads of vyr-info's rows, drawn: the thumbnailer holds each image decoded."""
        memory = {"four": 1536 * MiB, "named 16 ways": 1536 * MiB}
        for label, setup, _, _ in load_bound_rows():
            with self.subTest(label):
                folder = os.path.join(self.dir, file_name(label))
                os.makedirs(folder)
                run = self.thumbnail(setup(folder))
                if "bad number" in label:
                    self.check_picture(label, run, 2)
                    self.assertLess(len(run.err), 4096, "a message of a bounded size")
                else:
                    self.check_picture(label, run, 0)
                bound = next((m for key, m in memory.items() if key in label), 400 * MiB)
                self.check_bounds(label, run, bound)

    def test_inputs_and_outputs(self):
        crate = os.path.abspath(os.path.join(ARGS.samples, "crate.txt"))
        with self.subTest("a file:// URI holding %00"):
            out = os.path.join(self.dir, "uri.png")
            run = self.thumbnail("file://" + crate + "%00.png", out)
            self.assertEqual(run.code, 64, run.err)
            self.assertFalse(os.path.exists(out))
            self.check_bounds("%00", run, 400 * MiB)
        with self.subTest("a FIFO as the output"):
            out = os.path.join(self.dir, "fifo.png")
            os.mkfifo(out)
            try:
                run = self.thumbnail(crate, out)
                self.assertEqual(run.code, 2, run.err)
                self.assertTrue(stat.S_ISFIFO(os.lstat(out).st_mode))
                self.check_bounds("FIFO output", run, 400 * MiB)
            finally:
                os.unlink(out)
        with self.subTest("a disk that fills up"):
            out = os.path.join(self.dir, "full.png")
            write(out, b"the old thumbnail")
            before = set(os.listdir(self.dir))
            run = self.thumbnail(crate, out, before_exec=keep_files_under(100))
            self.assertEqual(run.code, 2, run.err)
            with open(out, "rb") as f:
                self.assertEqual(f.read(), b"the old thumbnail")
            self.assertEqual(set(os.listdir(self.dir)), before, "no temporary file is left")
            self.check_bounds("full disk", run, 400 * MiB)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--vyr-info", required=True)
    parser.add_argument("--vyr-viewer", required=True)
    parser.add_argument("--vyr-thumbnailer", required=True)
    parser.add_argument("--vyr-convert", required=True)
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
