"""vyr-info on large generated files: each run ends, its peak memory stays within 32 times the
file's size plus 64 MiB (textures aside), and it gives the right exit status.

The time limit only catches a hang: the slowest row, a million empty meshes as full JSON, takes
4 s on an idle machine and 17 s on two cores that other work keeps busy; its tenth under the
sanitizers 16 s."""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import unittest

VYR_INFO = None
TEXTURES = None
SANITIZED = False
MIB = 1 << 20
LIMIT = 180


def write(path, head, block, count, tail=""):
    with open(path, "w", encoding="ascii") as f:
        f.write(head)
        # In slices, so that the generator itself stays small.
        for done in range(0, count, 10000):
            f.write(block * min(10000, count - done))
        f.write(tail)


def run_bounded(args, out, limit):
    """Exit status, peak resident bytes and seconds of one run; killed when it runs past limit."""
    start = time.monotonic()
    with open(out, "wb") as sink:
        p = subprocess.Popen([VYR_INFO, *args], stdout=sink, stderr=subprocess.STDOUT)
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG)
        if pid != 0:
            p.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
            return p.returncode, usage.ru_maxrss * 1024, time.monotonic() - start
        if time.monotonic() - start > limit:
            p.kill()
            p.wait()
            return None, 0, limit
        time.sleep(0.02)


# name, (head, block, count, tail), options, exit status, lines of the tree report that must
# appear with their count
ROWS = [
    ("empty meshes", ("MODEL m\n", "MESH x\nEND_OF_MESH\n", 1000000, "END_OF_MODEL\n"), [], 0,
     None),
    ("empty meshes as full JSON",
     ("MODEL m\n", "MESH x\nEND_OF_MESH\n", 1000000, "END_OF_MODEL\n"), ["--json", "--full"], 0,
     None),
    ("empty models", ("", "MODEL m\nEND_OF_MODEL\n", 1000000, ""), [], 0, None),
    ("layers naming one image",
     ("MODEL m\nmaterial 0 w\n", "texture 0\nFILE samples\\textures\\crate.tga\n\nEND_OF_TEXTURE\n",
      100000, "END_OF_MATERIAL\nEND_OF_MODEL\n"), [], 0, ("128x128", 100000)),
    ("layers naming a missing image",
     ("MODEL m\nmaterial 0 w\n", "texture 0\nFILE nothere.tga\n\nEND_OF_TEXTURE\n", 1000000,
      "END_OF_MATERIAL\nEND_OF_MODEL\n"), [], 0, ("image not loaded", 1000000)),
    # One line of 100 MiB: the model's name; the next line does not exist.
    ("one long line", ("MODEL ", "a" * 1024, 100 * 1024, ""), [], 2, None),
]


class Bounds(unittest.TestCase):
    def test_rows(self):
        # Sanitized runs look for memory errors, not for bounds: a tenth of each file does.
        part = 10 if SANITIZED else 1
        with tempfile.TemporaryDirectory() as tmp:
            for name, (head, block, count, tail), options, want, seen in ROWS:
                with self.subTest(name):
                    model = os.path.join(tmp, "model.txt")
                    write(model, head, block, count // part, tail)
                    size = os.path.getsize(model)
                    out = os.path.join(tmp, "out.txt")
                    code, peak, seconds = run_bounded(
                        ["--textures", TEXTURES, *options, model], out, LIMIT)
                    print(f"  {name}: exit {code}, {seconds:.2f} s, {peak / MIB:.0f} MiB",
                          file=sys.stderr)
                    self.assertIsNotNone(code, f"still running after {LIMIT} s")
                    self.assertEqual(code, want)
                    # Sanitizers keep shadow memory and freed blocks: no bound on memory then.
                    if not SANITIZED:
                        self.assertLessEqual(
                            peak, 32 * size + 64 * MIB,
                            f"{peak / MIB:.0f} MiB for {size / MIB:.0f} MiB in {seconds:.1f} s")
                    if seen:
                        with open(out, "rb") as f:
                            self.assertEqual(f.read().count(seen[0].encode()), seen[1] // part)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--vyr-info", required=True)
    parser.add_argument("--textures", required=True)
    parser.add_argument("--sanitized", action="store_true")
    args, rest = parser.parse_known_args()
    VYR_INFO, TEXTURES, SANITIZED = args.vyr_info, args.textures, args.sanitized
    unittest.main(argv=[sys.argv[0], *rest])
