"""The programs under the user's locale: a file reads the same under C, German and French
settings, whether its numbers use "." or the locale's ",", and what is written uses "."."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest

ARGS = None
LOCALES = ["C", "de_DE.UTF-8", "fr_FR.UTF-8"]

# A model whose reals need the separator (colours, vertices, a pivot); ',' stands for it.
MODEL = """MODEL "m"
MATERIAL_LIST
material 0 "Paint"
DIFFUSE_COLOR 0{s}25 0{s}5 1
END_OF_MATERIAL
END_OF_MATERIAL_LIST
MESH "tri"
material_ref 0
FIXED_VERTEX_ATTRIBS 1 3
verts 3
0{s}5 0 0
0 1{s}25 0
0 0 -2{s}75e1
PRIMITIVE_GEOMETRY_GROUPS
GROUP 0 TYPE_LIST
INDICES 3
0 1 2
END_OF_GROUP
END_OF_MESH
END_OF_MODEL
"""


def env_for(loc):
    env = dict(os.environ)
    for k in list(env):
        if k.startswith("LC_") or k == "LANG":
            del env[k]
    env["LC_ALL"] = loc
    return env


def run(tool, *args, loc="C"):
    p = subprocess.run([getattr(ARGS, tool), *args], capture_output=True, env=env_for(loc),
                       timeout=120)
    return p.returncode, p.stdout, p.stderr


class Locales(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_the_locales_exist(self):
        # Without them every other case here would pass for the wrong reason.
        out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower()
        for loc in LOCALES[1:]:
            self.assertIn(loc.lower().replace("utf-8", "utf8"), out, "scripts/setup makes it")
        code, out, _ = run("vyr_info", "--json", self.write("m.txt", MODEL.format(s=",")),
                           loc="de_DE.UTF-8")
        self.assertEqual(code, 0, "the comma model loads under German settings")

    def test_samples_read_the_same_under_every_locale(self):
        for sample in sorted(os.listdir(ARGS.samples)):
            if not sample.endswith(".txt"):
                continue
            path = os.path.join(ARGS.samples, sample)
            code, c_json, _ = run("vyr_info", "--json", "--full", path)
            self.assertEqual(code, 0, sample)
            for loc in LOCALES[1:]:
                code, json, err = run("vyr_info", "--json", "--full", path, loc=loc)
                self.assertEqual((code, err), (0, b""), f"{sample} under {loc}")
                self.assertEqual(json, c_json, f"{sample} under {loc}")

    def test_either_separator_gives_the_same_values(self):
        point = self.write("point.txt", MODEL.format(s="."))
        comma = self.write("comma.txt", MODEL.format(s=","))
        _, expected, _ = run("vyr_info", "--json", "--full", point)
        expected = expected.replace(b"point.txt", b"FILE")
        for loc in LOCALES:
            code, out, _ = run("vyr_info", "--json", "--full", point, loc=loc)
            self.assertEqual((code, out.replace(b"point.txt", b"FILE")), (0, expected), loc)
            code, out, err = run("vyr_info", "--json", "--full", comma, loc=loc)
            if loc == "C":
                # The C locale's separator is ".": a comma is no part of a number there.
                self.assertEqual(code, 2)
                self.assertIn(b"'0,25' is not a valid floating point value", err + out)
            else:
                self.assertEqual((code, out.replace(b"comma.txt", b"FILE")), (0, expected), loc)

    def test_what_is_written_uses_the_point(self):
        comma = self.write("comma.txt", MODEL.format(s=","))
        for loc in LOCALES[1:]:
            out = os.path.join(self.dir, f"out-{loc}.txt")
            code, _, err = run("vyr_convert", comma, out, loc=loc)
            self.assertEqual(code, 0, err)
            with open(out) as f:
                text = f.read()
            self.assertIsNone(re.search(r"\d,\d", text), text)
            self.assertIn("0.25", text)
            # ...so that a user in the C locale opens it.
            code, written, _ = run("vyr_info", "--json", "--full", out)
            self.assertEqual(code, 0)
            _, original, _ = run("vyr_info", "--json", "--full", comma, loc=loc)
            strip = lambda b: re.sub(rb'"(file|file_name)": "[^"]*"', b"", b)
            self.assertEqual(strip(written), strip(original))

    def test_thumbnails_and_pictures_under_a_comma_locale(self):
        sample = os.path.join(ARGS.samples, "crate.txt")
        for loc in LOCALES[1:]:
            png = os.path.join(self.dir, f"t-{loc}.png")
            code, _, err = run("vyr_thumbnailer", "-s", "64", sample, png, loc=loc)
            self.assertEqual(code, 0, err)
            self.assertTrue(os.path.getsize(png) > 0)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--vyr-info", dest="vyr_info", required=True)
    parser.add_argument("--vyr-convert", dest="vyr_convert", required=True)
    parser.add_argument("--vyr-thumbnailer", dest="vyr_thumbnailer", required=True)
    parser.add_argument("--samples", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
