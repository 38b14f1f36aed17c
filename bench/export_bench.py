#!/usr/bin/env python3
"""vyr-convert out of Vyr to glTF and GLB on a model of many images: wall time, CPU time and minor
page faults of each, median of --runs. The model (written once into --data) has 98,304 triangles
in 256 meshes and 237 materials, each with an image of its own, as a real scenery file has.

    bench/export_bench.py --vyr-convert build/bin/vyr-convert [--runs 3] [--data DIR]
"""

import argparse
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

IMAGES = 237
MESHES = 256
IMAGE_SIDE = 256


def png(width, height, seed):
    """An RGB PNG of noise over a gradient, which compresses about as photographs do."""
    rng = random.Random(seed)
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(((x + seed) & 255, (y * 3) & 255, rng.randrange(256)))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def write_model(folder):
    path = os.path.join(folder, "scenery.txt")
    if os.path.exists(path):
        return path
    os.makedirs(os.path.join(folder, "images"), exist_ok=True)
    for i in range(IMAGES):
        with open(os.path.join(folder, "images", f"image{i}.png"), "wb") as f:
            f.write(png(IMAGE_SIDE, IMAGE_SIDE, i))
    # A grid of 16 x 12 quads per mesh: 221 vertices, 384 triangles; 98,304 in 256 meshes.
    nx, ny = 16, 12
    lines = ["#!TXT#MODEL#", 'MODEL "Scenery"', "export_version 4", "MATERIAL_LIST"]
    for i in range(IMAGES):
        lines += [f'material {i + 1} "m{i}"', "DIFFUSE_COLOR 1 1 1", "texture 0",
                  f'FILE "images\\image{i}.png"', "MODE MODULATE", "END_OF_TEXTURE",
                  "END_OF_MATERIAL"]
    lines.append("END_OF_MATERIAL_LIST")
    for m in range(MESHES):
        ox, oy = (m % 16) * nx, (m // 16) * ny
        lines += [f'MESH "mesh{m}"', f"material_ref {m % IMAGES}", "FIXED_VERTEX_ATTRIBS 3 3 2 3",
                  f"verts {(nx + 1) * (ny + 1)}"]
        for y in range(ny + 1):
            for x in range(nx + 1):
                lines.append(f"{ox + x} {oy + y} {((x * y) % 7) / 7} 0 0 1 {x / nx} {y / ny}")
        indices = []
        for y in range(ny):
            for x in range(nx):
                a = y * (nx + 1) + x
                indices += [a, a + 1, a + nx + 2, a, a + nx + 2, a + nx + 1]
        lines += ["PRIMITIVE_GEOMETRY_GROUPS", "GROUP 0 TYPE_LIST", f"INDICES {len(indices)}"]
        lines += [" ".join(map(str, indices[k:k + 48])) for k in range(0, len(indices), 48)]
        lines += ["END_OF_GROUP", "END_OF_MESH"]
    lines.append("END_OF_MODEL")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def run(cmd):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    err = proc.stderr.read().decode("utf-8", "replace")
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)} failed: {err}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_minflt


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vyr-convert", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--data", default=os.path.join(tempfile.gettempdir(), "vyr-export-bench"))
    args = ap.parse_args()
    model = write_model(args.data)
    out = tempfile.mkdtemp(prefix="vyr-export-bench-")
    times = {}
    print(f"load average {', '.join(f'{x:.1f}' for x in os.getloadavg())}")
    for ext in ("gltf", "glb"):
        runs = [run([args.vyr_convert, model, os.path.join(out, "scenery." + ext)])
                for _ in range(args.runs)]
        wall = statistics.median(r[0] for r in runs)
        times[ext] = wall
        print(f"  {ext:<5} {wall:8.3f} s wall  {statistics.median(r[1] for r in runs):8.3f} s CPU  "
              f"{int(statistics.median(r[2] for r in runs)):>10} minor faults  "
              f"{os.path.getsize(os.path.join(out, 'scenery.' + ext)):>11} bytes")
    print(f"  GLB / glTF: {times['glb'] / times['gltf']:.2f}")
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    os.rmdir(out)


if __name__ == "__main__":
    main()
