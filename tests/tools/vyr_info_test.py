"""vyr-info as a user runs it: exit status, outcome and the JSON it prints."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest

VYR_INFO = None
FIXTURES = None
SAMPLES = None


def run(*args):
    p = subprocess.run([VYR_INFO, *args], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def fixture(name):
    return os.path.join(FIXTURES, "info", name)


def json_of(*args):
    """The objects of one file's JSON, or of the array that several files print."""
    code, out, _ = run("--json", *args)
    docs = json.loads(out)
    return code, docs if isinstance(docs, list) else [docs]


class Outcomes(unittest.TestCase):
    def test_two_models_in_file_order(self):
        code, [doc] = json_of(fixture("two_models.txt"))
        self.assertEqual(code, 0)
        self.assertEqual(list(doc), ["file", "outcome", "loaded", "file_name", "size", "models"])
        self.assertEqual(doc["outcome"], "loaded")
        self.assertTrue(doc["loaded"])
        self.assertEqual(doc["file_name"], fixture("two_models.txt"))
        names = [(m["name"], m["source_file"], m["export_version"]) for m in doc["models"]]
        self.assertEqual(names, [("Ship 01", "ship.max", 5), ("Caf\u00e9", "other.max", 3)])
        model = doc["models"][0]
        self.assertEqual(
            list(model),
            ["name", "source_file", "export_version", "center", "bounds_min", "bounds_max",
             "size", "placement", "materials", "material_table", "meshes", "helpers"])
        self.assertEqual(model["placement"], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1])
        self.assertIsNone(model["material_table"])

    def test_empty_file_raises_the_index_error(self):
        code, [doc] = json_of(fixture("empty.txt"))
        self.assertEqual(code, 2)
        self.assertEqual(doc["outcome"], "error")
        self.assertEqual(doc["error"], "List index out of bounds (0)")
        self.assertFalse(doc["loaded"])

    def test_binary_file_is_refused(self):
        code, [doc] = json_of(fixture("binary.txt"))
        self.assertEqual(code, 1)
        self.assertEqual(doc["outcome"], "binary")
        self.assertEqual(doc["file_name"], "UNTITLED")
        code, out, _ = run(fixture("binary.txt"))
        self.assertEqual(code, 1)
        self.assertIn("binary", out)

    def test_missing_file_gives_the_systems_reason(self):
        missing = os.path.join(tempfile.gettempdir(), "vyr-info-no-such-file.txt")
        code, [doc] = json_of(missing)
        self.assertEqual(code, 1)
        self.assertEqual(doc["outcome"], "not_opened")
        self.assertEqual(doc["reason"], os.strerror(2))

    def test_unclosed_block_reports_where_it_stopped(self):
        code, [doc] = json_of(fixture("unclosed.txt"))
        self.assertEqual(code, 1)
        self.assertEqual(doc["outcome"], "stopped")
        self.assertEqual(doc["stop"], {"start_line": 0, "line": 2, "message": "END_OF_MODEL Missing"})
        self.assertEqual(len(doc["models"]), 1)
        code, out, _ = run(fixture("unclosed.txt"))
        self.assertIn("END_OF_MODEL Missing", out)

    def test_several_files_exit_with_the_worst(self):
        code, docs = json_of(fixture("two_models.txt"), fixture("binary.txt"), fixture("empty.txt"))
        self.assertEqual(code, 2)
        self.assertEqual([d["outcome"] for d in docs], ["loaded", "binary", "error"])

    def test_a_report_that_cannot_be_written_is_an_error(self):
        for args in [[fixture("two_models.txt")], ["--json", "--full", fixture("two_models.txt")]]:
            with self.subTest(args=args), open("/dev/full", "w") as full:
                p = subprocess.run([VYR_INFO, *args], stdout=full, stderr=subprocess.PIPE)
                self.assertEqual(p.returncode, 2)
                self.assertIn(b"vyr-info: the report was not written: No space left on device",
                              p.stderr)

    def test_one_file_prints_an_object_several_an_array(self):
        _, out, _ = run("--json", fixture("two_models.txt"))
        self.assertIsInstance(json.loads(out), dict)
        _, out, _ = run("--json", fixture("two_models.txt"), fixture("two_models.txt"))
        docs = json.loads(out)  # one document, valid for every reader
        self.assertIsInstance(docs, list)
        self.assertEqual(len(docs), 2)

    def test_errors_name_the_file_and_the_line(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                # (file text, line from 1, message)
                (b"MODEL m\nexport_version 5.0\nEND_OF_MODEL\n", 2, "'5.0' is not a valid integer value"),
                (b"MODEL m\nMESH x\nverts 2\n1 2 3 0 0 0 0 1\n1 2 -1O 0 0 0 0 1\nEND_OF_MESH\nEND_OF_MODEL\n",
                 5, "'-1O' is not a valid floating point value"),
                (b"", 1, "List index out of bounds (0)"),
            ]
            for text, line, message in cases:
                path = os.path.join(folder, "ship.txt")
                with open(path, "wb") as f:
                    f.write(text)
                code, [doc] = json_of(path)
                self.assertEqual((code, doc["outcome"], doc["error"]), (2, "error", message), text)
                self.assertEqual(doc["error_line"], line - 1, text)  # JSON lines count from 0
                self.assertEqual(list(doc)[list(doc).index("error") + 1], "error_line")
                _, out, _ = run(path)
                self.assertTrue(out.startswith("%s:%d: %s" % (path, line, message)), out)

    def test_version(self):
        code, out, _ = run("--version")
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^vyr-info \d+\.\d+\.\d+\n$")

    def test_tree_names_the_models(self):
        code, out, _ = run(fixture("two_models.txt"))
        self.assertEqual(code, 0)
        self.assertIn('"Ship 01"', out)
        self.assertIn("loaded", out)

    def test_sizes_of_each_model_and_of_the_whole_file(self):
        """Width along X, height along Z (up), depth along Y, in the file's units; a model
        without vertices has none and leaves the file's box alone."""
        text = ("MODEL a\nMESH m\nFIXED_VERTEX_ATTRIBS 1 3\nverts 2\n-1 -2 -3\n1.5 2 4\n"
                "END_OF_MESH\nEND_OF_MODEL\n"
                "MODEL empty\nEND_OF_MODEL\n"
                "MODEL b\nMESH m\nFIXED_VERTEX_ATTRIBS 1 3\nverts 2\n10 0 0\n12 1 0.5\n"
                "END_OF_MESH\nEND_OF_MODEL\n")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sized.txt")
            with open(path, "w", encoding="ascii") as f:
                f.write(text)
            code, [doc] = json_of(path)
            self.assertEqual(code, 0)
            box = lambda w, h, d: {"width": w, "height": h, "depth": d}
            self.assertEqual(doc["size"], box(13, 7, 4))
            self.assertEqual([m["size"] for m in doc["models"]],
                             [box(2.5, 7, 4), None, box(2, 0.5, 1)])
            code, tree, _ = run(path)
            self.assertEqual(code, 0)
            lines = [l.strip() for l in tree.splitlines() if l.strip().startswith("size ")]
            self.assertEqual(lines, ["size 13 x 7 x 4 (width x height x depth: X, Z, Y)",
                                     "size 2.5 x 7 x 4", "size none", "size 2 x 0.5 x 1"])
        _, [empty] = json_of(fixture("empty.txt"))
        self.assertIsNone(empty["size"])
        # A model that the load left unfinished has no box of its own yet.
        _, [stopped] = json_of(fixture("unclosed.txt"))
        self.assertEqual((stopped["size"], stopped["models"][0]["size"]), (None, None))

    def test_paths_are_printed_as_valid_utf8(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in (b"caf\xc3\xa9.txt", b"caf\xe9.txt", b"x\xe0\x80\x80.txt", b"x\xed\xa0\x80.txt"):
                path = os.path.join(folder.encode(), name)
                with open(path, "wb") as f:
                    f.write(b"MODEL m\nEND_OF_MODEL\n")
                p = subprocess.run([VYR_INFO, "--json", path], capture_output=True)
                self.assertEqual(p.returncode, 0, name)
                doc = json.loads(p.stdout.decode("utf-8"))  # raises on invalid UTF-8
                expected = name.decode("utf-8") if name == b"caf\xc3\xa9.txt" else name.decode("latin-1")
                self.assertTrue(doc["file"].endswith(expected), (name, doc["file"]))

    def test_usage_errors(self):
        self.assertEqual(run()[0], 64)
        code, out, err = run("--bogus", fixture("empty.txt"))
        self.assertEqual((code, out), (64, ""))
        self.assertEqual(err, "vyr-info: unknown option '--bogus'\ntry 'vyr-info --help'\n")
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        self.assertIn("usage", out)


class TextureSearch(unittest.TestCase):
    """Texture names are looked up below the executable's folder, each --textures root, then the
    model's folder and its parents; each layer says where its image was found."""

    def layers(self, *args):
        code, [doc] = json_of(*args)
        self.assertEqual(code, 0)
        return [t for m in doc["models"] for mat in m["materials"] for t in mat["textures"]]

    def write_model(self, path, texture_name):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(("MODEL m\nMATERIAL_LIST\nmaterial 0 \"a\"\ntexture 0\nFILE \"%s\"\nWRAP U_WRAP V_WRAP\n"
                     "END_OF_TEXTURE\nEND_OF_MATERIAL\nEND_OF_MATERIAL_LIST\nEND_OF_MODEL\n"
                     % texture_name).encode())

    def copy_image(self, to):
        os.makedirs(os.path.dirname(to), exist_ok=True)
        with open(sample("textures/crate.tga"), "rb") as f, open(to, "wb") as g:
            g.write(f.read())

    def test_sibling_folder_of_the_models_folder(self):
        with tempfile.TemporaryDirectory() as root:
            model = os.path.join(root, "data", "models", "ship.txt")
            self.write_model(model, "textures\\Hull.TGA")
            image = os.path.join(root, "data", "textures", "hull.tga")
            self.copy_image(image)
            [layer] = self.layers(model)
            self.assertTrue(layer["loaded"])
            self.assertEqual(layer["found_at"], image)
            self.assertEqual(list(layer)[-3:], ["width", "height", "found_at"])

    def test_roots_come_before_the_models_folder_and_missing_images_say_so(self):
        with tempfile.TemporaryDirectory() as root:
            model = os.path.join(root, "m", "ship.txt")
            self.write_model(model, "hull.tga")
            beside = os.path.join(root, "m", "hull.tga")
            given = os.path.join(root, "given", "hull.tga")
            self.copy_image(beside)
            self.copy_image(given)
            [layer] = self.layers(model)
            self.assertEqual(layer["found_at"], beside)
            [layer] = self.layers("--textures", os.path.join(root, "nothing"), "--textures",
                                  os.path.join(root, "given"), model)
            self.assertEqual(layer["found_at"], given)
            os.remove(beside)
            os.remove(given)
            [layer] = self.layers(model)
            self.assertEqual((layer["loaded"], layer["found_at"]), (False, None))

    def test_sample_images_are_found_below_the_executables_folder(self):
        [layer, *_] = self.layers(sample("crate.txt"))
        exe_folder = os.path.dirname(os.path.realpath(VYR_INFO))
        self.assertEqual(layer["found_at"], os.path.join(exe_folder, "samples", "textures", "crate.tga"))


def sample(name):
    return os.path.join(SAMPLES, name)


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").splitlines()


def first_vertex_line(path, keyword):
    """The first vertex line after the first line that starts with keyword (verts or wverts)."""
    lines = lines_of(path)
    for i, line in enumerate(lines):
        if line.split() and line.split()[0].lower() == keyword:
            return [float(t) if _is_number(t) else t for t in lines[i + 1].split()]
    raise AssertionError(keyword + " not found")


def _is_number(token):
    try:
        float(token)
        return True
    except ValueError:
        return False


class Samples(unittest.TestCase):
    """The bundled samples load with every texture, and mean what their text says."""

    def full(self, name):
        code, [doc] = json_of("--full", sample(name))
        self.assertEqual(code, 0, name)
        return doc

    def test_every_sample_loads_with_every_texture(self):
        names = sorted(n for n in os.listdir(SAMPLES) if n.endswith(".txt"))
        self.assertIn("showcase.txt", names)
        for name in names:
            code, [doc] = json_of(sample(name))
            self.assertEqual((code, doc["outcome"]), (0, "loaded"), name)
            for model in doc["models"]:
                for material in model["materials"]:
                    for layer in material["textures"]:
                        self.assertTrue(layer["loaded"], (name, layer["file_name"]))
                        self.assertGreater(layer["width"] * layer["height"], 0)

    def test_crate_vertices_are_the_files_numbers(self):
        doc = self.full("crate.txt")
        [model] = doc["models"]
        [mesh] = model["meshes"]
        self.assertEqual((mesh["name"], mesh["vertex_count"]), ("Box", 24))
        self.assertEqual(model["bounds_min"], [-10, -10, -10])
        self.assertEqual(model["center"], [0, 0, 0])
        x, y, z, u, v, nx, ny, nz = first_vertex_line(sample("crate.txt"), "verts")[:8]
        slots = mesh["vertices"][0]
        self.assertEqual(slots[0], [3, x, y, z, 0])
        self.assertEqual(slots[1], [2, u, v, 0, 0])
        self.assertEqual(slots[2], [3, nx, ny, nz, 0])
        self.assertEqual(slots[3:], [[0, 0, 0, 0, 0]] * 4)
        self.assertEqual(mesh["weights"][0], [[-1, 0]] * 4)
        self.assertEqual(mesh["groups"][0]["index_count"], 36)
        self.assertTrue(all(0 <= i < 24 for i in mesh["groups"][0]["indices"]))

    def test_version_5_flips_v_and_centres_the_weighted_vertices(self):
        doc = self.full("tentacle.txt")
        [model] = doc["models"]
        self.assertEqual(model["export_version"], 5)
        mesh = model["meshes"][0]
        values = first_vertex_line(sample("tentacle.txt"), "wverts")
        x, y, z, u, v = values[:5]
        cx, cy, cz = model["center"]
        slots = mesh["vertices"][0]
        for got, want in zip(slots[0][1:4], (x - cx, y - cy, z - cz)):
            self.assertAlmostEqual(got, want, places=12)
        self.assertAlmostEqual(slots[1][1], u, places=12)
        self.assertAlmostEqual(slots[1][2], 1 - v, places=12)
        bones = [b["name"].upper() for b in mesh["link_info"]["bones"]]
        count = int(values[8])
        influences = mesh["weights"][0]
        for j in range(count):
            weight, bone = values[9 + 2 * j], values[10 + 2 * j]
            self.assertAlmostEqual(influences[j][1], weight, places=6)
            self.assertEqual(influences[j][0], bones.index(bone.upper()))
        self.assertEqual(influences[count:], [[-1, 0]] * (4 - count))

    def test_helper_is_bound_to_the_mesh_bone_of_its_name(self):
        [model] = self.full("tentacle.txt")["models"]
        grip = next(h for h in model["helpers"] if h["name"] == "Grip")
        bone = grip["link_info"]["bones"][0]
        mesh_bones = [b["name"].lower() for b in model["meshes"][bone["mesh_index"]]["link_info"]["bones"]]
        self.assertGreaterEqual(len(mesh_bones), 2)
        self.assertEqual(mesh_bones[bone["bone_index"]], bone["name"].lower())

    def test_material_table_gives_the_meshes_their_materials(self):
        [model] = self.full("sampler.txt")["models"]
        table = dict()
        for mesh_index, material_index in model["material_table"]:
            table.setdefault(mesh_index, material_index)
        refs = [m["material_ref"] for m in model["meshes"]]
        self.assertEqual(refs, [table.get(i, 0) for i in range(len(refs))])

    def test_blended_meshes_are_those_of_alpha_materials(self):
        [model] = self.full("showcase.txt")["models"]
        alpha = [m["has_alpha"] for m in model["materials"]]
        self.assertTrue(any(alpha))
        for mesh in model["meshes"]:
            self.assertEqual(mesh["has_alpha"], alpha[mesh["material_ref"]], mesh["name"])
        self.assertTrue(any(m["has_alpha"] for m in model["meshes"]))

    def test_second_model_is_placed_at_its_centres_offset(self):
        first, second = self.full("pair.txt")["models"]
        (x0, y0, z0), (x1, y1, z1) = first["center"], second["center"]
        placement = second["placement"]
        # Turned like every drawn position: (x, y, z) -> (x, z, -y).
        self.assertEqual(placement[12:15], [x1 - x0, z1 - z0, -(y1 - y0)])
        self.assertEqual(first["placement"], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1])


def main():
    global VYR_INFO, FIXTURES
    parser = argparse.ArgumentParser()
    parser.add_argument("--vyr-info", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--samples", required=True)
    args, rest = parser.parse_known_args()
    global SAMPLES
    VYR_INFO, FIXTURES, SAMPLES = args.vyr_info, args.fixtures, args.samples
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
