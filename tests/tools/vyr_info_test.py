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


def run(*args):
    p = subprocess.run([VYR_INFO, *args], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def fixture(name):
    return os.path.join(FIXTURES, "info", name)


def json_of(*args):
    code, out, _ = run("--json", *args)
    return code, _objects(out)


def _objects(text):
    """The JSON objects printed one after the other."""
    decoder = json.JSONDecoder()
    objs, pos = [], 0
    text = text.strip()
    while pos < len(text):
        obj, end = decoder.raw_decode(text, pos)
        objs.append(obj)
        pos = end
        while pos < len(text) and text[pos].isspace():
            pos += 1
    return objs


class Outcomes(unittest.TestCase):
    def test_two_models_in_file_order(self):
        code, [doc] = json_of(fixture("two_models.txt"))
        self.assertEqual(code, 0)
        self.assertEqual(list(doc), ["file", "outcome", "loaded", "file_name", "models"])
        self.assertEqual(doc["outcome"], "loaded")
        self.assertTrue(doc["loaded"])
        self.assertEqual(doc["file_name"], fixture("two_models.txt"))
        names = [(m["name"], m["source_file"], m["export_version"]) for m in doc["models"]]
        self.assertEqual(names, [("Ship 01", "ship.max", 5), ("Caf\u00e9", "other.max", 3)])
        model = doc["models"][0]
        self.assertEqual(
            list(model),
            ["name", "source_file", "export_version", "center", "bounds_min", "bounds_max",
             "placement", "materials", "material_table", "meshes", "helpers"])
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

    def test_tree_names_the_models(self):
        code, out, _ = run(fixture("two_models.txt"))
        self.assertEqual(code, 0)
        self.assertIn('"Ship 01"', out)
        self.assertIn("loaded", out)

    def test_usage_errors(self):
        self.assertEqual(run()[0], 64)
        self.assertEqual(run("--bogus", fixture("empty.txt"))[0], 64)
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        self.assertIn("usage", out)


def main():
    global VYR_INFO, FIXTURES
    parser = argparse.ArgumentParser()
    parser.add_argument("--vyr-info", required=True)
    parser.add_argument("--fixtures", required=True)
    args, rest = parser.parse_known_args()
    VYR_INFO, FIXTURES = args.vyr_info, args.fixtures
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
