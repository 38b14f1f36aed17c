"""vyr-convert out of Vyr to glTF and GLB: where the models stand, scenes without triangles, the
GLB container, embedded images, and every output checked by the Khronos glTF validator."""

import argparse
import base64
import concurrent.futures
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

CONVERT = INFO = SAMPLES = CORPUS = VALIDATOR = NODE_MODULES = None
SAMPLE_NAMES = ["crate", "pair", "sampler", "showcase", "tentacle"]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def run(*args):
    p = subprocess.run([CONVERT, *args], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def info(path):
    p = subprocess.run([INFO, "--json", "--full", path], capture_output=True)
    return json.loads(p.stdout.decode("utf-8"))


def comparable(report):
    """A vyr-info report without what names files: the round trip copies the images."""
    report.pop("file", None)
    report.pop("file_name", None)
    for model in report.get("models", []):
        for material in model["materials"]:
            for layer in material["textures"]:
                layer.pop("file_name", None)
                layer.pop("found_at", None)
    return report


def read_glb(path):
    """The JSON and the BIN chunk of a GLB, after checking its header and chunk layout."""
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack("<4sII", data[:12])
    assert (magic, version, length) == (b"glTF", 2, len(data)), (magic, version, length)
    chunks, at = [], 12
    while at < len(data):
        size, kind = struct.unpack("<I4s", data[at:at + 8])
        assert size % 4 == 0, (kind, size)
        chunks.append((kind, data[at + 8:at + 8 + size]))
        at += 8 + size
    assert at == len(data)
    assert chunks[0][0] == b"JSON" and all(k == b"BIN\0" for k, _ in chunks[1:]), chunks
    assert len(chunks) <= 2
    return json.loads(chunks[0][1]), chunks[1][1] if len(chunks) == 2 else None


def read_gltf(path):
    """(JSON, the first buffer's bytes or None) of a .gltf or a .glb."""
    if path.endswith(".glb"):
        return read_glb(path)
    with open(path) as f:
        gltf = json.load(f)
    buffers = gltf.get("buffers", [])
    if not buffers:
        return gltf, None
    with open(os.path.join(os.path.dirname(path), buffers[0]["uri"]), "rb") as f:
        return gltf, f.read()


def image_bytes(gltf, buffer, image):
    if "uri" in image:
        head, _, text = image["uri"].partition(";base64,")
        assert head.startswith("data:"), image["uri"][:40]
        return base64.b64decode(text)
    view = gltf["bufferViews"][image["bufferView"]]
    return buffer[view.get("byteOffset", 0):view.get("byteOffset", 0) + view["byteLength"]]


def multiply(a, b):
    """4x4 matrices in glTF's column order."""
    return [sum(a[k * 4 + r] * b[c * 4 + k] for k in range(4)) for c in range(4) for r in range(4)]


def world_points(gltf):
    """Every mesh node's position accessor bounds, corners placed by the node matrices."""
    identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    points = []

    def visit(index, parent):
        node = gltf["nodes"][index]
        assert not {"translation", "rotation", "scale"} & node.keys(), node
        m = multiply(parent, node.get("matrix", identity))
        if "mesh" in node:
            for p in gltf["meshes"][node["mesh"]]["primitives"]:
                acc = gltf["accessors"][p["attributes"]["POSITION"]]
                for corner in (acc["min"], acc["max"]):
                    points.append([sum(m[c * 4 + r] * ([*corner, 1][c]) for c in range(4))
                                   for r in range(3)])
        for child in node.get("children", []):
            visit(child, m)

    for root in gltf["scenes"][gltf.get("scene", 0)]["nodes"]:
        visit(root, identity)
    return points


def png_chunks(data):
    assert data[:8] == PNG_SIGNATURE
    kinds, at = [], 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kinds.append((data[at + 4:at + 8].decode("ascii"), data[at + 8:at + 8 + length]))
        at += 12 + length
    return kinds


def png(extra_chunks):
    """A 2 x 2 red PNG with the chunks given between its header and its pixels."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes([255, 0, 0] * 2) for _ in range(2))
    return (PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
            b"".join(chunk(k, d) for k, d in extra_chunks) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def triangle_model(image=None, center=(0, 0, 0)):
    """A Vyr model of one triangle, its layer image named when given."""
    layer = (f'texture 0\nFILE "{image}"\nMODE MODULATE\nEND_OF_TEXTURE\n' if image else "")
    x, y, z = center
    return (f'MODEL "Tri"\nexport_version 4\nMATERIAL_LIST\nmaterial 1 "m"\n'
            f"DIFFUSE_COLOR 1 1 1\n{layer}END_OF_MATERIAL\nEND_OF_MATERIAL_LIST\n"
            f'MESH "t"\nmaterial_ref 0\nFIXED_VERTEX_ATTRIBS 3 3 2 3\nverts 3\n'
            f"{x} {y} {z} 0 0 1 0 0\n{x + 1} {y} {z} 0 0 1 1 0\n{x} {y + 1} {z} 0 0 1 0 1\n"
            "PRIMITIVE_GEOMETRY_GROUPS\nGROUP 0 TYPE_LIST\nINDICES 3\n0 1 2\nEND_OF_GROUP\n"
            "END_OF_MESH\nEND_OF_MODEL\n")


def validate(paths):
    """The validator's report of each file, by path."""
    env = dict(os.environ, NODE_PATH=NODE_MODULES)
    p = subprocess.run(["node", VALIDATOR, *paths], capture_output=True, env=env, timeout=600)
    assert p.returncode == 0, p.stderr.decode()
    reports = [json.loads(line) for line in p.stdout.decode().splitlines()]
    return {r["file"]: r for r in reports}


def validator_missing():
    if shutil.which("node") is None:
        return "node is not installed (scripts/setup installs the validator with npm)"
    if not os.path.isdir(os.path.join(NODE_MODULES, "gltf-validator")):
        return f"gltf-validator is not in {NODE_MODULES}: run scripts/setup or npm ci"
    return None


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vyr-export-test-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write(self, name, data):
        with open(self.path(name), "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)
        return self.path(name)

    def convert(self, *args, status=0):
        code, out, err = run(*args)
        self.assertEqual(code, status, f"vyr-convert {' '.join(args)}: {err}")
        return out, err


class Placement(Workspace):
    def test_a_model_near_the_origin_keeps_its_place(self):
        # The library drops node matrices within 0.01 of the identity; a centre of 0.009 is
        # where the tiny triangle moved to the origin.
        cases = [("v 0 0 0\nv 0.018 0 0\nv 0 0.018 0\nf 1 2 3\n", 0.018),
                 ("v 0.004 0.001 0\nv 0.006 0.001 0\nv 0.004 0.003 0.002\nf 1 2 3\n", 0.002),
                 ("v 0 0 0\nv 0.03 0 0\nv 0 0.03 0\nf 1 2 3\n", 0.03),
                 ("v -1 -1 0\nv 1 -1 0\nv 1 1 0\nf 1 2 3\n", 2)]
        for text, size in cases:
            obj = self.write("tiny.obj", text)
            wanted = [[float(x) for x in line.split()[1:]] for line in text.splitlines()
                      if line.startswith("v ")]
            lo = [min(v[a] for v in wanted) for a in range(3)]
            hi = [max(v[a] for v in wanted) for a in range(3)]
            self.convert("--up", "y", obj, self.path("tiny.txt"))
            for ext in ("gltf", "glb"):
                with self.subTest(obj=text, format=ext):
                    out = self.path("tiny." + ext)
                    self.convert(self.path("tiny.txt"), out)
                    points = world_points(read_gltf(out)[0])
                    for a in range(3):
                        self.assertAlmostEqual(min(p[a] for p in points), lo[a], delta=1e-6)
                        self.assertAlmostEqual(max(p[a] for p in points), hi[a], delta=1e-6)
                    # And back into Vyr, where the triangle stands where it stood.
                    self.convert(out, self.path("back.txt"))
                    (model,) = info(self.path("back.txt"))["models"]
                    c = model["center"]
                    back = sorted([v[0][1] + c[0], v[0][2] + c[1], v[0][3] + c[2]]
                                  for me in model["meshes"] for v in me["vertices"])
                    # Y up came in as Z up.
                    for p, q in zip(back, sorted([x, -z, y] for x, y, z in wanted)):
                        for a, b in zip(p, q):
                            self.assertAlmostEqual(a, b, delta=1e-6 * max(1, size))


class EmptyScene(Workspace):
    def test_a_document_without_triangles_is_a_valid_empty_scene_and_said(self):
        models = {
            "no_meshes": 'MODEL "Empty"\nexport_version 4\nEND_OF_MODEL\n',
            "helper_only": 'MODEL "H"\nexport_version 4\nHELPER "Spot"\nTYPE DUMMY\n'
                           "PIVOT 1 0 0 0.005 0 1 0 0 0 0 1 3 0 0 0 1\nEND_OF_HELPER\n"
                           "END_OF_MODEL\n",
        }
        for name, text in models.items():
            src = self.write(name + ".txt", text)
            for ext in ("gltf", "glb"):
                with self.subTest(model=name, format=ext):
                    out = self.path(f"{name}.{ext}")
                    _, err = self.convert(src, out)
                    self.assertIn("vyr-convert: warning: no triangles: the scene written holds "
                                  "nodes only", err)
                    gltf, buffer = read_gltf(out)
                    self.assertNotIn("buffers", gltf)
                    self.assertNotIn("bufferViews", gltf)
                    self.assertIsNone(buffer)
                    self.assertFalse(os.path.exists(self.path(f"{name}_0.bin")))
                    names = [n.get("name") for n in gltf["nodes"]]
                    if name == "helper_only":
                        # The helper keeps its place, 0.005 from the origin.
                        (spot,) = [n for n in gltf["nodes"] if n.get("name") == "Spot"]
                        self.assertAlmostEqual(spot["matrix"][12], 0.005, places=7)
                    self.assertTrue(names)
        # One triangle is not empty.
        _, err = self.convert(self.write("tri.txt", triangle_model()), self.path("tri.glb"))
        self.assertNotIn("no triangles", err)


class Container(Workspace):
    def test_glb_holds_the_buffer_and_the_images_as_views(self):
        for name in ["sampler", "showcase"]:
            with self.subTest(sample=name):
                src = os.path.join(SAMPLES, name + ".txt")
                self.convert(src, self.path(name + ".gltf"))
                self.convert(src, self.path(name + ".glb"))
                text, text_buffer = read_gltf(self.path(name + ".gltf"))
                glb, glb_buffer = read_glb(self.path(name + ".glb"))
                (whole,) = glb["buffers"]
                self.assertIn(len(glb_buffer) - whole["byteLength"], range(4))
                for view in glb["bufferViews"]:
                    self.assertLessEqual(view.get("byteOffset", 0) + view["byteLength"],
                                         whole["byteLength"])
                self.assertTrue(text["images"])
                self.assertEqual(len(text["images"]), len(glb["images"]))
                for a, b in zip(text["images"], glb["images"]):
                    self.assertIn("uri", a)
                    self.assertNotIn("uri", b)
                    self.assertEqual(a["mimeType"], b["mimeType"])
                    self.assertEqual(image_bytes(text, text_buffer, a),
                                     image_bytes(glb, glb_buffer, b))
                    self.assertTrue(image_bytes(glb, glb_buffer, b).startswith(PNG_SIGNATURE) or
                                    image_bytes(glb, glb_buffer, b).startswith(b"\xff\xd8"))
                # The mesh data is the same bytes in both, at the start of the buffer.
                self.assertEqual(glb_buffer[:len(text_buffer)], text_buffer)

    def test_embedded_pngs_lose_their_colour_space_chunks_only(self):
        profile = (b"iCCP", b"profile\0\0" + zlib.compress(b"\0" * 128))
        chrm = (b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000))
        gama = (b"gAMA", struct.pack(">I", 100000 // 3))
        phys = (b"pHYs", struct.pack(">IIB", 2, 1, 1))
        text = (b"tEXt", b"Comment\0kept")
        self.write("coloured.png", png([profile, chrm, gama, phys, text]))
        src = self.write("m.txt", triangle_model("coloured.png"))
        for ext in ("gltf", "glb"):
            with self.subTest(format=ext):
                self.convert(src, self.path("m." + ext))
                gltf, buffer = read_gltf(self.path("m." + ext))
                (image,) = gltf["images"]
                kinds = [k for k, _ in png_chunks(image_bytes(gltf, buffer, image))]
                self.assertEqual(kinds, ["IHDR", "tEXt", "IDAT", "IEND"])
        # An OBJ's copy of the image is the file as it was.
        self.convert(src, self.path("m.obj"))
        with open(self.path("m_textures", "coloured.png"), "rb") as f:
            self.assertEqual(f.read(), png([profile, chrm, gama, phys, text]))


class RoundTrip(Workspace):
    """Vyr to glTF or GLB and back gives the same document: the models kept in the extras."""

    def round_trip(self, src, ext, folder):
        mid, back = os.path.join(folder, "a." + ext), os.path.join(folder, "b.txt")
        for args in ((src, mid), (mid, back)):
            code, _, err = run(*args)
            self.assertEqual(code, 0, err)
        return back

    def test_every_sample_comes_back_whole(self):
        for name in SAMPLE_NAMES:
            src = os.path.join(SAMPLES, name + ".txt")
            for ext in ("gltf", "glb"):
                with self.subTest(sample=name, format=ext):
                    folder = self.path(f"{name}_{ext}")
                    os.makedirs(folder)
                    back = self.round_trip(src, ext, folder)
                    after = info(back)
                    # Every layer's image was copied, and is found beside the model.
                    layers = [t for m in after["models"] for mat in m["materials"]
                              for t in mat["textures"]]
                    self.assertTrue(layers)
                    self.assertTrue(all(t["loaded"] for t in layers), layers)
                    self.assertEqual(comparable(after), comparable(info(src)))

    def test_the_writers_fuzz_corpus_comes_back_as_vyr_to_vyr_gives_it(self):
        # Whatever the writer cannot hold itself is lost as in Vyr to Vyr, and nothing more.
        def case(name):
            folder = tempfile.mkdtemp(dir=self.dir)
            src = os.path.join(folder, "in.txt")
            shutil.copy(os.path.join(CORPUS, name), src)
            before = info(src)
            if not before["loaded"]:
                return None
            direct = os.path.join(folder, "direct.txt")
            self.assertEqual(run(src, direct)[0], 0)
            back = self.round_trip(src, "glb" if sum(name.encode()) % 2 else "gltf", folder)
            return name, comparable(before), comparable(info(direct)), comparable(info(back))
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = [r for r in pool.map(case, sorted(os.listdir(CORPUS))) if r]
        self.assertGreater(len(results), 100)
        for name, before, direct, back in results:
            with self.subTest(case=name):
                self.assertEqual(back, direct)
        exact = sum(before == back for _, before, _, back in results)
        self.assertGreaterEqual(exact, len(results) - 10)

    def test_a_changed_gltf_or_other_values_read_the_gltf_as_it_is(self):
        src = os.path.join(SAMPLES, "crate.txt")
        self.convert(src, self.path("a.gltf"))
        with open(self.path("a.gltf")) as f:
            gltf = json.load(f)
        gltf["accessors"][0]["max"][0] += 1
        with open(self.path("changed.gltf"), "w") as f:
            json.dump(gltf, f)
        gltf["extras"]["vyr"]["version"] = 99
        with open(self.path("later.gltf"), "w") as f:
            json.dump(gltf, f)
        for name, args, why in [("changed.gltf", [], "the glTF's geometry changed"),
                                ("later.gltf", [], "they are not in a form this version knows"),
                                ("a.gltf", ["--scale", "2"], "--scale and --flip-v")]:
            with self.subTest(case=name, args=args):
                _, err = self.convert(*args, self.path(name), self.path("b.txt"))
                self.assertIn("vyr-convert: warning: the Vyr models kept in the glTF are not "
                              "taken: " + why, err)
                (model,) = info(self.path("b.txt"))["models"]
                # The library's reading: the model is named after the file, as for any glTF.
                self.assertEqual(model["name"], os.path.splitext(name)[0])


    def test_kept_images_are_written_inside_the_texture_folder_only(self):
        self.convert(os.path.join(SAMPLES, "crate.txt"), self.path("a.gltf"))
        with open(self.path("a.gltf")) as f:
            gltf = json.load(f)
        cases = {"climbing": ("../../Evil.exe", [0], "evil.png"),
                 "missing": ("crate.png", [7], None),
                 "not_an_image": ("crate.png", [0], None)}
        for name, (image_name, layers, written) in cases.items():
            with self.subTest(case=name):
                changed = json.loads(json.dumps(gltf))
                changed["images"][0]["name"] = image_name
                if name == "not_an_image":
                    changed["images"][0]["uri"] = "data:image/png;base64," + \
                        base64.b64encode(b"\x89PNG\r\n\x1a\nnot really").decode()
                changed["extras"]["vyr"]["layer_images"] = layers
                with open(self.path(name + ".gltf"), "w") as f:
                    json.dump(changed, f)
                _, err = self.convert(self.path(name + ".gltf"), self.path(name + ".txt"))
                (model,) = info(self.path(name + ".txt"))["models"]
                (layer,) = model["materials"][0]["textures"]
                if written:
                    self.assertEqual(os.listdir(self.path(name + "_textures")), [written])
                    self.assertEqual(layer["file_name"], name + "_textures\\" + written)
                else:
                    self.assertIn("kept image", err)
                    self.assertEqual(layer["file_name"], "samples\\textures\\crate.tga")
                    self.assertFalse(os.path.exists(self.path(name + "_textures")))


class Validator(Workspace):
    """Every glTF and GLB that vyr-convert writes passes the reference validator."""

    def setUp(self):
        super().setUp()
        missing = validator_missing()
        if missing:
            self.skipTest(missing)

    def test_every_output_passes_the_validator_without_an_error(self):
        outputs = []
        for name in SAMPLE_NAMES:
            for ext in ("gltf", "glb"):
                out = self.path(f"{name}.{ext}")
                self.convert(os.path.join(SAMPLES, name + ".txt"), out)
                outputs.append(out)
                # The round trip's second half: the model read back, written out again.
                back = self.path(f"{name}_{ext}.txt")
                self.convert(out, back)
                again = self.path(f"{name}_{ext}_again.{ext}")
                self.convert(back, again)
                outputs.append(again)
        self.write("coloured.png", png([(b"iCCP", b"p\0\0" + zlib.compress(b"\0" * 64)),
                                        (b"gAMA", struct.pack(">I", 30000))]))
        small = {"empty": 'MODEL "E"\nexport_version 4\nEND_OF_MODEL\n',
                 "coloured": triangle_model("coloured.png"),
                 "tiny": triangle_model(center=(0.004, 0.002, 0))}
        for name, text in small.items():
            src = self.write(name + ".txt", text)
            for ext in ("gltf", "glb"):
                out = self.path(f"{name}.{ext}")
                self.convert(src, out)
                outputs.append(out)
        reports = validate(outputs)
        self.assertEqual(set(reports), set(outputs))
        for out, report in sorted(reports.items()):
            with self.subTest(output=os.path.basename(out)):
                errors = [m for m in report["messages"] if m["severity"] == 0]
                self.assertEqual(errors, [])
                self.assertEqual(report["errors"], 0)
                codes = {m["code"] for m in report["messages"]}
                self.assertNotIn("IMAGE_FEATURES_UNSUPPORTED", codes)


def main():
    global CONVERT, INFO, SAMPLES, CORPUS, VALIDATOR, NODE_MODULES
    ap = argparse.ArgumentParser()
    ap.add_argument("--vyr-convert", required=True)
    ap.add_argument("--vyr-info", required=True)
    ap.add_argument("--samples", required=True)
    ap.add_argument("--node-modules", required=True)
    ap.add_argument("--corpus", required=True)
    args, rest = ap.parse_known_args()
    CONVERT, INFO, SAMPLES, CORPUS = args.vyr_convert, args.vyr_info, args.samples, args.corpus
    NODE_MODULES = args.node_modules
    VALIDATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gltf_validate.js")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
