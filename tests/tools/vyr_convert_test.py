"""vyr-convert as a user runs it: both directions, options, exit statuses, what vyr-info and the
asset library's own `assimp info` read back from its output."""

import argparse
import json
import math
import os
import resource
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import convert_survey  # noqa: E402

CONVERT = INFO = FIXTURES = SAMPLES = None
MODELS = "/usr/share/assimp/models"
SAMPLE_NAMES = ["crate", "pair", "sampler", "showcase", "tentacle"]


def run(*args):
    p = subprocess.run([CONVERT, *args], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def info(path, textures=None, full=True):
    args = [INFO, "--json"] + (["--full"] if full else []) + \
        (["--textures", textures] if textures else []) + [path]
    p = subprocess.run(args, capture_output=True)
    return json.loads(p.stdout.decode("utf-8"))


def assimp_info(path):
    p = subprocess.run(["assimp", "info", path, "--raw"], capture_output=True)
    counts = {}
    for line in p.stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(":")
        if value.strip().isdigit():
            counts[key.strip()] = int(value)
    return p.returncode, counts


def triangles_of(group):
    n = group["index_count"]
    return n // 3 if group["primitive_type"] == 0 else max(n - 2, 0)


def drawn_meshes(model):
    return [m for m in model["meshes"] if sum(triangles_of(g) for g in m["groups"]) > 0]


def corners(model, mesh):
    """The triangle corners of a mesh in group order: (absolute position, uv)."""
    c = model["center"]
    verts = mesh["vertices"]
    out = []
    for g in mesh["groups"]:
        idx, kind = g["indices"], g["primitive_type"]
        if kind == 0:
            tris = [idx[k:k + 3] for k in range(0, len(idx) - 2, 3)]
        elif kind == 1:
            tris = [(idx[k], idx[k + 1], idx[k + 2]) if k % 2 == 0 else
                    (idx[k + 1], idx[k], idx[k + 2]) for k in range(len(idx) - 2)]
        else:
            tris = [(idx[0], idx[k], idx[k + 1]) for k in range(1, len(idx) - 1)]
        for t in tris:
            for i in t:
                v = verts[i]
                out.append(([v[0][1] + c[0], v[0][2] + c[1], v[0][3] + c[2]],
                            [v[1][1], v[1][2]]))
    return out


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def distinct_vertices(mesh):
    """Vertices that differ as Single values: the glTF exporter joins the identical ones."""
    return len({tuple(single(x) for slot in v[:3] for x in slot[1:]) for v in mesh["vertices"]})


def without_kept_models(path):
    """The glTF or GLB at path as another program writes it: without the Vyr models that
    vyr-convert keeps in its extras, which would otherwise come back whole."""
    if path.endswith(".gltf"):
        with open(path) as f:
            gltf = json.load(f)
        gltf.pop("extras", None)
        with open(path, "w") as f:
            json.dump(gltf, f)
        return
    with open(path, "rb") as f:
        data = f.read()
    length = struct.unpack("<I", data[12:16])[0]
    gltf = json.loads(data[20:20 + length])
    gltf.pop("extras", None)
    text = json.dumps(gltf).encode()
    text += b" " * (-len(text) % 4)
    rest = data[20 + length:]
    with open(path, "wb") as f:
        f.write(b"glTF" + struct.pack("<II", 2, 20 + len(text) + len(rest)) +
                struct.pack("<I", len(text)) + b"JSON" + text + rest)


def write(path, text, mode="w"):
    with open(path, mode) as f:
        f.write(text)
    return path


def tga_pixel(path):
    with open(path, "rb") as f:
        data = f.read()
    width, height, bpp = struct.unpack("<HHB", data[12:17])
    return width, height, tuple(data[18:18 + bpp // 8])


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vyr-convert-test-")

    def tearDown(self):
        for folder, dirs, _ in os.walk(self.dir):
            for d in dirs:
                os.chmod(os.path.join(folder, d), 0o755)
        shutil.rmtree(self.dir)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def convert(self, *args, status=0):
        code, out, err = run(*args)
        self.assertEqual(code, status, f"vyr-convert {' '.join(args)}: {err}")
        return out, err

    def assertTexturesFound(self, vyr):
        doc = info(vyr, textures=os.path.dirname(vyr), full=False)
        self.assertTrue(doc["loaded"], doc)
        layers = [t for m in doc["models"] for mat in m["materials"] for t in mat["textures"]]
        self.assertTrue(layers)
        for t in layers:
            self.assertTrue(t["loaded"], t["file_name"])
            self.assertFalse(os.path.isabs(t["file_name"].replace("\\", "/")), t["file_name"])
        return doc


class CommandLine(Workspace):
    def test_usage_errors(self):
        cases = [
            [],
            ["only.obj"],
            ["a.obj", "b.txt", "c.txt"],
            ["--up", "x", "a.obj", "b.txt"],
            ["--up"],
            ["--scale", "0", "a.obj", "b.txt"],
            ["--scale", "two", "a.obj", "b.txt"],
            ["--textures"],
            ["--timeout", "0", "a.obj", "b.txt"],
            ["--timeout", "nan", "a.obj", "b.txt"],
            ["--timeout"],
            ["--max-memory", "0", "a.obj", "b.txt"],
            ["--max-memory", "1.5", "a.obj", "b.txt"],
            ["--max-memory", "-4", "a.obj", "b.txt"],
            ["--max-memory"],
            ["--bogus", "a.obj", "b.txt"],
            ["a.obj", "b.obj"],
            ["a.txt", "b.fbx"],
        ]
        for args in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, 64)
                # One line saying what is wrong, then where to look.
                lines = err.splitlines()
                self.assertEqual(len(lines), 2, err)
                self.assertRegex(lines[0], r"^vyr-convert: \S")
                self.assertEqual(lines[1], "try 'vyr-convert --help'")
                self.assertEqual(out, "")

    def test_help_version_and_formats(self):
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        self.assertIn("--flip-v", out)
        code, out, _ = run("--version")
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^vyr-convert \d+\.\d+\.\d+\n$")
        code, out, _ = run("--list-formats")
        self.assertEqual(code, 0)
        read, written = out.splitlines()
        for ext in ["obj", "gltf", "glb", "fbx", "dae", "3ds", "ply", "stl"]:
            self.assertIn(f" {ext}", read)
        for ext in ["gltf", "glb", "obj", "ply", "stl"]:
            self.assertIn(ext, written)


class VyrToVyr(Workspace):
    """Vyr in and Vyr out: the writer's text loads back to the same document."""

    def test_every_sample_and_fixture_loads_back_the_same(self):
        files = [os.path.join(SAMPLES, n + ".txt") for n in SAMPLE_NAMES]
        files += [os.path.join(FIXTURES, "info", "two_models.txt")]
        for src in files:
            with self.subTest(src=os.path.basename(src)):
                out = self.path(os.path.basename(src))
                self.convert(src, out)
                before, after = info(src), info(out)
                for doc in (before, after):
                    del doc["file"], doc["file_name"]
                self.assertEqual(before, after)

    def test_a_model_that_does_not_load_is_said_in_the_words_of_vyr_info(self):
        # vyr-info's first line is the loader's own wording, then the count of models read.
        bad_number = write(self.path("bad_number.txt"),
                           "MODEL M\nexport_version x1\nEND_OF_MODEL\n")
        for src, says in [(os.path.join(FIXTURES, "info", "unclosed.txt"), "stopped: "),
                          (os.path.join(FIXTURES, "info", "binary.txt"), "binary"),
                          (self.path("missing.txt"), "No such file"),
                          (bad_number, "'x1' is not a valid integer value")]:
            with self.subTest(src=os.path.basename(src)):
                p = subprocess.run([INFO, src], capture_output=True)
                first = p.stdout.decode("utf-8").splitlines()[0]
                words = first[:first.rindex(", ")]
                for out in ("o.txt", "o.gltf"):
                    _, err = self.convert(src, self.path(out), status=1)
                    self.assertEqual(err, "vyr-convert: " + words + "\n")
                    self.assertIn(says, err)
                    self.assertFalse(os.path.exists(self.path(out)))


class OutOfVyr(Workspace):
    def test_samples_read_back_by_the_library_with_the_same_counts(self):
        for name in SAMPLE_NAMES:
            src = os.path.join(SAMPLES, name + ".txt")
            doc = info(src)
            model_meshes = [(m, me) for m in doc["models"] for me in drawn_meshes(m)]
            triangles = sum(triangles_of(g) for _, me in model_meshes for g in me["groups"])
            vertices = sum(me["vertex_count"] for _, me in model_meshes)
            distinct = sum(distinct_vertices(me) for _, me in model_meshes)
            materials = sum(len(m["materials"]) for m in doc["models"])
            if any(me["material_ref"] >= len(m["materials"]) for m, me in model_meshes):
                materials += 1
            images = {mat["textures"][0]["file_name"] for m in doc["models"]
                      for mat in m["materials"] if mat["textures"] and mat["textures"][0]["loaded"]}
            for ext in ["gltf", "glb", "obj", "ply", "stl"]:
                with self.subTest(sample=name, format=ext):
                    out = self.path(f"{name}.{ext}")
                    self.convert(src, out)
                    code, counts = assimp_info(out)
                    self.assertEqual(code, 0)
                    self.assertEqual(counts["Faces"], triangles)
                    # PLY and STL hold one mesh. STL and OBJ keep three corners a triangle, PLY
                    # every vertex; the glTF exporter joins the vertices that agree within its
                    # tolerance, so at least the exactly identical ones.
                    self.assertEqual(counts["Meshes"],
                                     1 if ext in ("ply", "stl") else len(model_meshes))
                    if ext in ("gltf", "glb"):
                        self.assertLessEqual(counts["Vertices"], distinct)
                        self.assertGreaterEqual(counts["Vertices"], 0.99 * distinct)
                    else:
                        expected = vertices if ext == "ply" else 3 * triangles
                        self.assertEqual(counts["Vertices"], expected)
                    # The library's reader adds a default material of its own.
                    if ext in ("gltf", "glb", "obj"):
                        self.assertEqual(counts["Materials"], materials + 1)
                    if ext in ("gltf", "glb"):
                        self.assertEqual(counts["Textures (embed.)"], len(images))
                    if ext == "obj":
                        copied = os.listdir(self.path(f"{name}_textures"))
                        self.assertEqual(len(copied), len(images))

    def test_y_up_scale_and_flip_v(self):
        src = os.path.join(SAMPLES, "tentacle.txt")
        (model,) = info(src, full=False)["models"]
        lo, hi = model["bounds_min"], model["bounds_max"]
        for args, scale, flipped in [([], 1, False), (["--scale", "0.5"], 0.5, False),
                                     (["--flip-v"], 1, True)]:
            with self.subTest(args=args):
                out = self.path("t.obj")
                self.convert(*args, src, out)
                with open(out) as f:
                    lines = [l.split() for l in f]
                vs = [[float(x) for x in l[1:4]] for l in lines if l and l[0] == "v"]
                vts = [[float(x) for x in l[1:3]] for l in lines if l and l[0] == "vt"]
                # Z up becomes Y up: (x, y, z) is written as (x, z, -y).
                want = [(lo[0], hi[0]), (lo[2], hi[2]), (-hi[1], -lo[1])]
                for axis, (a, b) in enumerate(want):
                    got = (min(v[axis] for v in vs), max(v[axis] for v in vs))
                    self.assertAlmostEqual(got[0], a * scale, places=3)
                    self.assertAlmostEqual(got[1], b * scale, places=3)
                self.assertTrue(vts)
                plain = self.path("plain.obj")
                self.convert(src, plain)
                with open(plain) as f:
                    plain_vts = [[float(x) for x in l.split()[1:3]] for l in f
                                 if l.startswith("vt ")]
                for (u, v), (pu, pv) in zip(vts, plain_vts):
                    self.assertAlmostEqual(u, pu, places=5)
                    self.assertAlmostEqual(v, 1 - pv if flipped else pv, places=5)

    def test_names_of_8_bit_text_become_utf8(self):
        out = self.path("two.glb")
        self.convert(os.path.join(FIXTURES, "info", "two_models.txt"), out)
        with open(out, "rb") as f:
            data = f.read()
        length = struct.unpack("<I", data[12:16])[0]
        gltf = json.loads(data[20:20 + length].decode("utf-8"))
        self.assertEqual([n["name"] for n in gltf["nodes"]], ["two_models", "Ship 01", "Caf\u00e9"])

    def test_a_skin_becomes_bones_with_their_weights(self):
        out = self.path("tentacle.glb")
        self.convert(os.path.join(SAMPLES, "tentacle.txt"), out)
        _, counts = assimp_info(out)
        self.assertEqual(counts["Bones"], 3)
        with open(out, "rb") as f:
            data = f.read()
        length = struct.unpack("<I", data[12:16])[0]
        gltf = json.loads(data[20:20 + length])
        self.assertEqual(len(gltf["skins"]), 1)
        names = {gltf["nodes"][j]["name"] for j in gltf["skins"][0]["joints"]}
        self.assertEqual(names, {"Shoulder", "Elbow", "Wrist"})
        # The helpers are empty nodes.
        all_names = {n.get("name") for n in gltf["nodes"]}
        self.assertTrue({"Grip", "LookAt"} <= all_names, all_names)

    def test_round_trip_through_gltf_keeps_triangles_positions_and_coordinates(self):
        # The glTF as the library reads it; the models kept whole are another test's.
        for name in ["crate", "tentacle", "showcase"]:
            for ext in ["gltf", "glb"]:
                with self.subTest(sample=name, format=ext):
                    src = os.path.join(SAMPLES, name + ".txt")
                    mid, back = self.path(f"{name}.{ext}"), self.path(f"{name}_{ext}.txt")
                    self.convert(src, mid)
                    without_kept_models(mid)
                    self.convert(mid, back)
                    before, after = info(src), info(back, textures=self.dir)
                    self.assertRoundTrip(before, after)
                    # The vertices that the library reads from the glTF, every one of them;
                    # those of the original when no two of them are alike.
                    _, counts = assimp_info(mid)
                    got = sum(me["vertex_count"] for m in after["models"] for me in m["meshes"])
                    self.assertEqual(got, counts["Vertices"])
                    meshes = [me for m in before["models"] for me in m["meshes"]]
                    if all(distinct_vertices(me) == me["vertex_count"] for me in meshes):
                        self.assertEqual(got, sum(me["vertex_count"] for me in meshes))

    def assertRoundTrip(self, before, after):
        (m0,), (m1,) = before["models"], after["models"]
        for mat in m1["materials"]:
            self.assertTrue(all(t["loaded"] for t in mat["textures"]), mat)
        self.assertEqual({mat["name"] for mat in m0["materials"]},
                         {mat["name"] for mat in m1["materials"]})
        extent = max(b - a for a, b in zip(m0["bounds_min"], m0["bounds_max"]))
        # Single precision of the model's size; texture coordinates as Single.
        tolerance = extent * 2e-6
        for mat in m0["materials"]:
            ref = m0["materials"].index(mat)
            expected = [c for me in m0["meshes"] if me["material_ref"] == ref
                        for c in corners(m0, me)]
            ref1 = [x["name"] for x in m1["materials"]].index(mat["name"])
            got = [c for me in m1["meshes"] if me["material_ref"] == ref1
                   for c in corners(m1, me)]
            self.assertEqual(len(got), len(expected), mat["name"])
            for (p, uv), (q, uw) in zip(expected, got):
                for a, b in zip(p, q):
                    self.assertLessEqual(abs(a - b), tolerance, (p, q))
                for a, b in zip(uv, uw):
                    self.assertLessEqual(abs(a - b), 1e-6, (uv, uw))


class IntoVyr(Workspace):
    def test_real_obj_and_gltf_come_in_with_every_texture_found(self):
        for src, meshes in [(os.path.join(MODELS, "OBJ", "spider.obj"), 4),
                            (os.path.join(MODELS, "glTF2", "BoxTextured-glTF",
                                          "BoxTextured.gltf"), 1)]:
            with self.subTest(src=os.path.basename(src)):
                out = self.path(os.path.basename(src) + ".txt")
                self.convert(src, out)
                doc = self.assertTexturesFound(out)
                self.assertEqual(len(doc["models"][0]["meshes"]), meshes)
                self.assertEqual(doc["models"][0]["source_file"], os.path.basename(src))

    def test_representative_models_of_many_formats(self):
        picks = ["3DS/fels.3ds", "Collada/duck.dae", "FBX/box.fbx", "PLY/cube.ply",
                 "STL/Spider_binary.stl", "X/test.x", "MD2/sydney.md2", "LWO/LWO2/uvtest.lwo",
                 "BLEND/box.blend", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
                 "AC/Wuson.ac", "ASE/ThreeCubesGreen.ASE", "OFF/Cube.off", "MS3D/jeep1.ms3d"]

        class Tools:
            vyr_convert, vyr_info = CONVERT, INFO
        for rel in picks:
            with self.subTest(model=rel):
                path = os.path.join(MODELS, rel)
                if not os.path.exists(path):
                    self.skipTest(f"{rel} is not among the installed test models")
                _, outcome, note = convert_survey.survey_one(path, Tools, self.dir, MODELS, 120)
                self.assertEqual(outcome, "converted", note)

    def test_up_axis_scale_and_flip_v(self):
        obj = write(self.path("tri.obj"), "v 1 2 3\nv 4 5 6\nv 7 8 10\nvt 0.25 0.75\n"
                    "vt 0.5 0.5\nvt 1 0\nf 1/1 2/2 3/3\n")
        cases = [([], (1, -3, 2), 0.75), (["--up", "z"], (1, 2, 3), 0.75),
                 (["--scale", "2"], (2, -6, 4), 0.75), (["--flip-v"], (1, -3, 2), 0.25),
                 (["--up", "z", "--scale", "0.5", "--flip-v"], (0.5, 1, 1.5), 0.25)]
        for args, first, v in cases:
            with self.subTest(args=args):
                out = self.path("tri.txt")
                self.convert(*args, obj, out)
                (model,) = info(out)["models"]
                vertex = model["meshes"][0]["vertices"][0]
                position = [vertex[0][i + 1] + model["center"][i] for i in range(3)]
                for a, b in zip(position, first):
                    self.assertAlmostEqual(a, b, places=5)
                self.assertAlmostEqual(vertex[1][2], v, places=6)
                # A triangle without normals gets one, unit length, facing its winding.
                normal = vertex[2][1:4]
                self.assertAlmostEqual(math.sqrt(sum(c * c for c in normal)), 1, places=5)

    def test_up_is_for_files_that_do_not_say(self):
        # glTF is Y up, an FBX file says, Blender is Z up; an OBJ does not say.
        for rel, says in [("glTF2/BoxTextured-glTF/BoxTextured.gltf", True),
                          ("FBX/box.fbx", True), ("BLEND/box.blend", True),
                          ("OBJ/spider.obj", False)]:
            with self.subTest(model=rel):
                texts = []
                for args in ([], ["--up", "y"], ["--up", "z"]):
                    out = self.path("model.txt")
                    self.convert(*args, os.path.join(MODELS, rel), out)
                    with open(out, "rb") as f:
                        texts.append(f.read())
                self.assertEqual(texts[0], texts[1])
                self.assertEqual(texts[0] == texts[2], says)

    def test_images_beyond_the_parent_folder_need_search(self):
        # models/obj/m.obj names ../../art/wood.tga: two folders up, beyond the parent root.
        models = self.path("models", "obj")
        os.makedirs(models)
        os.makedirs(self.path("art"))
        shutil.copy(os.path.join(SAMPLES, "textures", "crate.tga"), self.path("art", "wood.tga"))
        write(os.path.join(models, "m.obj"), "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
              "vt 0 0\nvt 1 0\nvt 0 1\nusemtl wood\nf 1/1 2/2 3/3\n")
        write(os.path.join(models, "m.mtl"), "newmtl wood\nmap_Kd ../../art/wood.tga\n")
        _, err = self.convert(os.path.join(models, "m.obj"), self.path("a.txt"))
        self.assertIn("image '../../art/wood.tga' of material 'wood' not read: it lies outside "
                      "the input's folder, its parent and the --search folders", err)
        self.assertEqual(os.listdir(self.path("a_textures")), ["wood_colour.tga"])
        self.convert("--search", self.path("art"), os.path.join(models, "m.obj"),
                     self.path("b.txt"))
        self.assertEqual(os.listdir(self.path("b_textures")), ["wood.tga"])
        self.assertTexturesFound(self.path("b.txt"))

    def test_quiet_when_quick(self):
        out, err = self.convert(os.path.join(MODELS, "OBJ", "spider.obj"), self.path("s.txt"))
        self.assertEqual(err, "")
        self.assertRegex(out, r"4 meshes, \d+ vertices, \d+ triangles, 4 materials")


class BadInput(Workspace):
    def test_a_file_the_library_cannot_read(self):
        for name, data in [("broken.glb", b"glTF\x02\x00\x00\x00garbage"),
                           ("noise.fbx", bytes(range(256)) * 8), ("empty.obj", b"")]:
            with self.subTest(name=name):
                src = write(self.path(name), data, "wb")
                _, err = self.convert(src, self.path("out.txt"), status=1)
                self.assertIn("not read:", err)
                self.assertFalse(os.path.exists(self.path("out.txt")))
                self.assertFalse(os.path.exists(self.path("out_textures")))

    def test_an_input_without_triangles_is_said_to_give_an_empty_model(self):
        for name, text in [("points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n"),
                           ("vertices.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n")]:
            with self.subTest(name=name):
                src = write(self.path(name), text)
                _, err = self.convert(src, self.path("out.txt"))
                self.assertTrue(info(self.path("out.txt"))["loaded"])
                self.assertIn("vyr-convert: warning: no triangles: the model is empty", err)
        src = write(self.path("triangle.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
        _, err = self.convert(src, self.path("out.txt"))
        self.assertNotIn("empty", err)

    def test_more_than_65536_vertices_split_into_meshes(self):
        # A strip of 35,000 quads: 70,002 distinct vertices, 70,000 triangles.
        lines = []
        n = 35001
        for i in range(n):
            lines.append(f"v {i} 0 0\nv {i} 1 0\nvt {i / n} 0\nvt {i / n} 1\n")
        for i in range(n - 1):
            a, b, c, d = 2 * i + 1, 2 * i + 2, 2 * i + 3, 2 * i + 4
            lines.append(f"f {a}/{a} {c}/{c} {d}/{d}\nf {a}/{a} {d}/{d} {b}/{b}\n")
        src = write(self.path("long.obj"), "".join(lines))
        out = self.path("long.txt")
        self.convert(src, out)
        (model,) = info(out)["models"]
        meshes = model["meshes"]
        self.assertGreaterEqual(len(meshes), 2)
        self.assertEqual(sum(triangles_of(g) for m in meshes for g in m["groups"]), 70000)
        for m in meshes:
            self.assertLessEqual(m["vertex_count"], 65536)
            self.assertLess(max(i for g in m["groups"] for i in g["indices"]), m["vertex_count"])
        self.assertEqual(len({m["name"] for m in meshes}), len(meshes))
        self.assertAlmostEqual(model["bounds_max"][0] - model["bounds_min"][0], n - 1)

    def test_a_material_without_an_image_becomes_a_1x1_image_of_its_colour(self):
        write(self.path("plain.mtl"), "newmtl Plain\nKd 0.2 0.4 0.6\n")
        src = write(self.path("plain.obj"), "mtllib plain.mtl\nusemtl Plain\n"
                    "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
        out = self.path("plain.txt")
        self.convert(src, out)
        doc = self.assertTexturesFound(out)
        (mat,) = doc["models"][0]["materials"]
        self.assertEqual(mat["name"], "Plain")
        (layer,) = mat["textures"]
        self.assertEqual((layer["width"], layer["height"]), (1, 1))
        image = self.path(*layer["file_name"].split("\\"))
        self.assertEqual(tga_pixel(image), (1, 1, (153, 102, 51, 255)))
        mesh = doc["models"][0]["meshes"][0]
        for a, b in zip(mesh["default_color"], (0.2, 0.4, 0.6)):
            self.assertAlmostEqual(a, b, places=6)

    def test_names_with_spaces_and_bytes_above_127(self):
        folder = self.path("in put")
        os.makedirs(folder)
        shutil.copy(os.path.join(MODELS, "OBJ", "drkwood2.jpg"), os.path.join(folder, "Hüll Tex.JPG"))
        write(os.path.join(folder, "my shïp.mtl"), "newmtl Café rouge\nKd 1 0 0\n"
              "map_Kd Hüll Tex.JPG\n")
        src = write(os.path.join(folder, "my shïp.obj"), "mtllib my shïp.mtl\n"
                    "o Mât\nusemtl Café rouge\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                    "vt 0 1\nf 1/1 2/2 3/3\n")
        out_folder = self.path("out ë")
        os.makedirs(out_folder)
        out = os.path.join(out_folder, "my shïp.txt")
        self.convert(src, out)
        doc = self.assertTexturesFound(out)
        model = doc["models"][0]
        self.assertEqual(model["name"], "my shïp".encode().decode("latin-1"))
        self.assertEqual(model["materials"][0]["name"], "Café rouge".encode().decode("latin-1"))
        self.assertEqual(model["materials"][0]["textures"][0]["file_name"],
                         "my shïp_textures\\hüll tex.jpg".encode().decode("latin-1"))

    def test_output_that_cannot_be_written(self):
        src = os.path.join(SAMPLES, "crate.txt")
        obj = os.path.join(MODELS, "OBJ", "spider.obj")
        blocker = write(self.path("a file"), "x")
        os.makedirs(self.path("a folder.txt"))
        cases = [
            [src, self.path("no such folder", "out.gltf")],
            [obj, os.path.join(blocker, "out.txt")],
            [obj, self.path("a folder.txt")],
            ["--textures", os.path.join(blocker, "textures"), obj, self.path("t.txt")],
            ["--textures", os.path.join(blocker, "textures"), src, self.path("t.obj")],
        ]
        if os.geteuid() != 0:
            locked = self.path("locked")
            os.makedirs(locked)
            os.chmod(locked, stat.S_IRUSR | stat.S_IXUSR)
            cases.append([obj, os.path.join(locked, "out.txt")])
        for args in cases:
            with self.subTest(args=args):
                _, err = self.convert(*args, status=2)
                self.assertIn("vyr-convert: ", err)
        # A full disk, as a limit on the size of files: every output format says so, even where
        # the library's own writer does not look at what its writes return.
        for ext in ["txt", "gltf", "glb", "obj", "ply", "stl"]:
            with self.subTest(full=ext):
                full = self.path("full." + ext)
                p = subprocess.run([CONVERT, obj if ext == "txt" else src, full],
                                   capture_output=True, preexec_fn=lambda: resource.setrlimit(
                                       resource.RLIMIT_FSIZE, (500, 500)))
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(b"File too large", p.stderr)
        # A Vyr output is written beside its target and renamed over it: a link there is
        # replaced, never written through.
        os.symlink("/dev/full", self.path("linked.txt"))
        self.convert(obj, self.path("linked.txt"))
        self.assertFalse(os.path.islink(self.path("linked.txt")))
        os.makedirs(self.path("side.mtl"))  # the file beside the output
        _, err = self.convert(src, self.path("side.obj"), status=2)
        self.assertIn("side.mtl: Is a directory", err)
        # The reason names what is wrong with the folder.
        _, err = self.convert(src, self.path("no such folder", "out.gltf"), status=2)
        self.assertIn("no such folder: no such folder", err)
        _, err = self.convert(obj, os.path.join(blocker, "out.txt"), status=2)
        self.assertIn(blocker + " is not a folder", err)

    def test_textures_elsewhere_are_named_from_the_folder_that_holds_both(self):
        out = self.path("models", "spider.txt")
        os.makedirs(self.path("models"))
        self.convert("--textures", self.path("images"), os.path.join(MODELS, "OBJ", "spider.obj"),
                     out)
        doc = info(out, textures=self.dir, full=False)
        names = {t["file_name"] for mat in doc["models"][0]["materials"] for t in mat["textures"]}
        self.assertTrue(names)
        for n in names:
            self.assertTrue(n.startswith("images\\"), n)
        self.assertTrue(all(t["loaded"] for mat in doc["models"][0]["materials"]
                            for t in mat["textures"]))


def main():
    global CONVERT, INFO, FIXTURES, SAMPLES
    ap = argparse.ArgumentParser()
    ap.add_argument("--vyr-convert", required=True)
    ap.add_argument("--vyr-info", required=True)
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--samples", required=True)
    args, rest = ap.parse_known_args()
    CONVERT, INFO, FIXTURES, SAMPLES = args.vyr_convert, args.vyr_info, args.fixtures, args.samples
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
