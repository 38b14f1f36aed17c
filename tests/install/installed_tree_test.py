#!/usr/bin/env python3
"""The installed tree: cmake --install into a temporary prefix, then every installed piece run or
checked as a desktop would use it."""

import argparse
import configparser
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

ARGS = None
BACKGROUND = (40, 111, 162)
OVERLAY_ROWS = 13
COMMANDS = ["vyr-viewer", "vyr-info", "fntgen", "vyr-thumbnailer", "vyr-convert"]


def read_png(path):
    """(width, height, rows of (r, g, b) or (r, g, b, a) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 3 if colour == 2 else 4
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x * bpp:(x + 1) * bpp]) for x in range(width)])
        prev = line
    return width, height, rows


def without_display():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def plain(page):
    """A formatted manual page without its overstrikes (bold and underline)."""
    return re.sub(".\b", "", page)


def run(cmd, env=None, timeout=60):
    return subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout)


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vyr-install-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        done = run(["cmake", "--install", ARGS.build, "--prefix", cls.prefix], timeout=300)
        if done.returncode != 0:
            raise RuntimeError("install failed:\n" + done.stdout + done.stderr)
        cls.bin = os.path.join(cls.prefix, "bin")
        cls.share = os.path.join(cls.prefix, "share")
        cls.samples = os.path.join(cls.prefix, "lib", "vyr-viewer", "samples")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_everything_lands_where_desktops_look(self):
        expected = [
            "share/applications/vyr-viewer.desktop",
            "share/mime/packages/vyr-viewer.xml",
            "share/icons/hicolor/scalable/apps/vyr-viewer.svg",
            "share/thumbnailers/vyr-viewer.thumbnailer",
            "lib/vyr-viewer/ppVert.glsl",
            "lib/vyr-viewer/icons/vyr-viewer-48.png",
        ]
        expected += ["share/icons/hicolor/%dx%d/apps/vyr-viewer.png" % (s, s)
                     for s in (16, 24, 32, 48, 64, 128, 256)]
        expected += ["share/man/man1/%s.1" % c for c in COMMANDS]
        expected += ["share/bash-completion/completions/" + c for c in COMMANDS]
        for rel in expected:
            self.assertTrue(os.path.isfile(self.path(rel)), rel)
        for c in COMMANDS:
            self.assertTrue(os.access(os.path.join(self.bin, c), os.X_OK), c)
        for size in (16, 48, 256):
            w, h, _ = read_png(self.path("share/icons/hicolor/%dx%d/apps/vyr-viewer.png"
                                         % (size, size)))
            self.assertEqual((w, h), (size, size))

    def test_a_staged_install_touches_no_cache(self):
        stage = os.path.join(self.tmp, "stage")
        env = dict(os.environ, DESTDIR=stage)
        done = run(["cmake", "--install", ARGS.build, "--prefix", "/usr"], env=env, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.isfile(os.path.join(stage, "usr/share/mime/packages/vyr-viewer.xml")))
        self.assertTrue(os.path.islink(os.path.join(stage, "usr/bin/vyr-viewer")))
        self.assertFalse(os.path.exists(os.path.join(stage, "usr/share/mime/mime.cache")))

    def screenshot(self, env, name):
        out = os.path.join(self.tmp, name)
        done = run([os.path.join(self.bin, "vyr-viewer"), "--screenshot", out, "--angle", "30",
                    "--size", "240x180", os.path.join(self.samples, "showcase.txt")], env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        return read_png(out)

    def test_screenshot_with_and_without_a_display(self):
        offscreen = self.screenshot(without_display(), "offscreen.png")
        w, h, rows = offscreen
        self.assertEqual((w, h), (240, 180))
        scene = [p for row in rows[OVERLAY_ROWS:] for p in row]
        self.assertGreater(sum(p != BACKGROUND for p in scene), 500, "the model is drawn")
        if not os.environ.get("DISPLAY"):
            self.skipTest("no display to compare with")
        window = self.screenshot(dict(os.environ), "window.png")
        self.assertEqual(window[2][OVERLAY_ROWS:], rows[OVERLAY_ROWS:])

    def test_the_window_carries_the_icon(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("needs a display")
        viewer = subprocess.Popen([os.path.join(self.bin, "vyr-viewer"), "--frames", "1000000",
                                   os.path.join(self.samples, "crate.txt")],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            found = run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                         str(viewer.pid), "--name", "Vyr Viewer"], timeout=30)
            self.assertEqual(found.returncode, 0, found.stderr)
            window = found.stdout.split()[0]
            props = run(["xprop", "-id", window, "_NET_WM_ICON", "WM_CLASS"]).stdout
        finally:
            viewer.kill()
            viewer.wait()
        sizes = set(int(w) for w in re.findall(r"Icon \((\d+) x \1\):", props))
        self.assertLessEqual({16, 32, 48, 128}, sizes)
        self.assertIn('WM_CLASS(STRING) = "vyr-viewer"', props)

    def test_vyr_info_finds_the_installed_samples_textures(self):
        done = run([os.path.join(self.bin, "vyr-info"), os.path.join(self.samples, "crate.txt")])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Crate", done.stdout)
        # Each layer's line says where its image was found: in the installed tree.
        layers = [line for line in done.stdout.splitlines() if line.strip().startswith("layer ")]
        self.assertTrue(layers, done.stdout)
        for line in layers:
            self.assertIn("found at " + os.path.join(self.prefix, "lib", "vyr-viewer", ""), line)
        self.assertNotIn("not loaded", done.stdout)

    def test_thumbnails_of_every_sample(self):
        samples = sorted(f for f in os.listdir(self.samples) if f.endswith(".txt"))
        self.assertGreaterEqual(len(samples), 5)
        for name in samples:
            out = os.path.join(self.tmp, name + ".png")
            start = time.monotonic()
            done = run([os.path.join(self.bin, "vyr-thumbnailer"), "-s", "96",
                        os.path.join(self.samples, name), out], env=without_display())
            seconds = time.monotonic() - start
            print("thumbnail of %s: %.2f s" % (name, seconds), file=sys.stderr)
            self.assertEqual(done.returncode, 0, name + ": " + done.stderr)
            w, h, rows = read_png(out)
            self.assertEqual((w, h), (96, 96), name)
            # On a transparent background, which file managers draw themselves.
            border = rows[0] + rows[-1] + [r[0] for r in rows] + [r[-1] for r in rows]
            self.assertTrue(all(len(p) == 4 and p[3] == 0 for p in border),
                            name + ": the model is whole, inside the picture")
            drawn = sum(p[3] != 0 for row in rows for p in row)
            self.assertGreater(drawn, 96 * 96 // 20, name + ": the model is drawn")
        missing = os.path.join(self.tmp, "missing.png")
        done = run([os.path.join(self.bin, "vyr-thumbnailer"), "-s", "96",
                    os.path.join(self.tmp, "missing.txt"), missing], env=without_display())
        self.assertEqual(done.returncode, 1)
        self.assertFalse(os.path.exists(missing))
        # A full disk (a file size limit here) is an error, however small the picture, and the
        # old thumbnail stays.
        full = os.path.join(self.tmp, "full.png")
        with open(full, "wb") as f:
            f.write(b"the old thumbnail")

        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (40, 40))

        done = subprocess.run([os.path.join(self.bin, "vyr-thumbnailer"), "-s", "16",
                               os.path.join(self.samples, "crate.txt"), full],
                              env=without_display(), capture_output=True, text=True, timeout=60,
                              preexec_fn=small_files)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("vyr-thumbnailer: cannot write %s: File too large" % full, done.stderr)
        with open(full, "rb") as f:
            self.assertEqual(f.read(), b"the old thumbnail")
        done = run([os.path.join(self.bin, "vyr-thumbnailer"), "-s", "96",
                    os.path.join(self.tmp, "missing.txt"), missing], env=without_display())
        # Its messages carry its own name.
        self.assertIn("vyr-thumbnailer: %s: not opened: " % os.path.join(self.tmp, "missing.txt"),
                      done.stderr)
        self.assertNotIn("vyr-viewer:", done.stderr)

    def test_desktop_entry_and_thumbnailer_entry(self):
        entry = self.path("share/applications/vyr-viewer.desktop")
        done = run(["desktop-file-validate", entry])
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        desktop = configparser.RawConfigParser()
        desktop.optionxform = str
        desktop.read(entry)
        self.assertEqual(desktop["Desktop Entry"]["Exec"], "vyr-viewer %f")
        self.assertIn("model/x-vyr;", desktop["Desktop Entry"]["MimeType"])
        thumb = configparser.RawConfigParser()
        thumb.optionxform = str
        thumb.read(self.path("share/thumbnailers/vyr-viewer.thumbnailer"))
        section = thumb["Thumbnailer Entry"]
        self.assertEqual(section["Exec"], "vyr-thumbnailer -s %s %i %o")
        self.assertTrue(os.access(os.path.join(self.bin, section["TryExec"]), os.X_OK))
        self.assertEqual(section["MimeType"], "model/x-vyr;")

    def test_model_files_are_told_from_text_by_content(self):
        package = self.path("share/mime/packages/vyr-viewer.xml")
        done = run(["xmllint", "--noout", "--schema", ARGS.schema, package])
        self.assertEqual(done.returncode, 0, done.stderr)
        data = os.path.join(self.tmp, "data")
        os.makedirs(os.path.join(data, "mime", "packages"))
        shutil.copy(package, os.path.join(data, "mime", "packages"))
        shutil.copytree(self.path("share/applications"), os.path.join(data, "applications"))
        done = run(["update-mime-database", os.path.join(data, "mime")])
        self.assertEqual(done.returncode, 0, done.stderr)
        env = dict(os.environ, XDG_DATA_DIRS=data + ":/usr/share",
                   XDG_DATA_HOME=os.path.join(self.tmp, "no-home"))
        files = os.path.join(self.tmp, "files")
        os.makedirs(files)
        cases = {
            "plain.txt": (b"Shopping list\nbread\nmilk\n", "text/plain"),
            "prose.txt": (b"The MODEL of a ship\nis on the shelf.\n", "text/plain"),
            "late.txt": (b"Exported by hand.\r\nMODEL \"Box\"\r\nEND_OF_MODEL\r\n", "model/x-vyr"),
            "untagged.txt": (b"MODEL \"Box\"\nEND_OF_MODEL\n", "model/x-vyr"),
        }
        for name in ("showcase.txt", "pair.txt"):
            with open(os.path.join(self.samples, name), "rb") as f:
                cases[name] = (f.read(), "model/x-vyr")
        for name, (content, kind) in cases.items():
            with open(os.path.join(files, name), "wb") as f:
                f.write(content)
            done = run(["gio", "info", "-a", "standard::content-type",
                        os.path.join(files, name)], env=env)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("standard::content-type: " + kind + "\n", done.stdout, name)
        # The file manager offers the viewer for the type; its TryExec is found on the PATH.
        env["PATH"] = self.bin + os.pathsep + os.environ.get("PATH", "")
        done = run(["gio", "mime", "model/x-vyr"], env=env)
        self.assertIn("Registered applications:\n\tvyr-viewer.desktop\n", done.stdout,
                      done.stderr)

    def test_manual_pages(self):
        env = dict(os.environ, MANWIDTH="80")
        for c in COMMANDS:
            page = self.path("share/man/man1/%s.1" % c)
            done = run(["man", "-l", page], env=env)
            self.assertEqual(done.returncode, 0, c + ": " + done.stderr)
            text = plain(done.stdout)
            for heading in ("NAME", "SYNOPSIS", "OPTIONS", "EXIT STATUS", "EXAMPLES"):
                self.assertIn("\n" + heading + "\n", text, c)
            warnings = run(["groff", "-man", "-ww", "-z", page])
            self.assertEqual(warnings.stderr, "", c)
        viewer = plain(run(["man", "-l", self.path("share/man/man1/vyr-viewer.1")], env=env).stdout)
        for part in ("KEYS", "MOUSE", "TEXTURES", "--watch", "--textures", "F12", "Space"):
            self.assertIn(part, viewer)

    def test_help_manual_and_completion_name_the_same_options(self):
        def options(text):
            return sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text)))

        for c in COMMANDS:
            with self.subTest(command=c):
                help_text = run([os.path.join(self.bin, c), "--help"]).stdout
                with open(self.path("share/man/man1/%s.1" % c)) as f:
                    manual = re.sub(r"\\f[BIRP]", "", f.read()).replace("\\-", "-")
                with open(self.path("share/bash-completion/completions", c)) as f:
                    completion = f.read()
                self.assertGreater(len(options(help_text)), 1, help_text)
                self.assertEqual(options(manual), options(help_text), "manual page")
                self.assertEqual(options(completion), options(help_text), "completion")
                version = run([os.path.join(self.bin, c), "--version"]).stdout.split()[-1]
                self.assertRegex(manual.splitlines()[0],
                                 r'^\.TH \S+ 1 "\d+" "Vyr Viewer %s"' % re.escape(version))

    def complete(self, command, words, folder):
        """COMPREPLY for the command line `words`, the last word being completed."""
        script = (
            "source /usr/share/bash-completion/bash_completion\n"
            "source %s\n"
            "cd %s\n"
            "COMP_WORDS=(%s)\n"
            "COMP_CWORD=%d\n"
            "COMP_LINE=\"${COMP_WORDS[*]}\"\n"
            "COMP_POINT=${#COMP_LINE}\n"
            "$(complete -p %s | sed 's/.*-F \\([^ ]*\\) .*/\\1/') %s\n"
            "printf '%%s\\n' \"${COMPREPLY[@]}\"\n"
        ) % (self.path("share/bash-completion/completions", command), folder,
             " ".join("'%s'" % w for w in [command] + words), len(words), command, command)
        done = run(["bash", "-c", script])
        self.assertEqual(done.returncode, 0, done.stderr)
        return sorted(line for line in done.stdout.splitlines() if line)

    def test_bash_completion(self):
        folder = os.path.join(self.tmp, "completion")
        os.makedirs(os.path.join(folder, "sub"))
        for name in ("ship.txt", "ship.png", "font.ttf"):
            open(os.path.join(folder, name), "w").close()
        self.assertEqual(self.complete("vyr-viewer", ["--scr"], folder), ["--screenshot"])
        self.assertEqual(self.complete("vyr-viewer", [""], folder), ["ship.txt", "sub"])
        self.assertEqual(self.complete("vyr-viewer", ["--screenshot", ""], folder),
                         ["ship.png", "sub"])
        self.assertEqual(self.complete("vyr-info", ["--j"], folder), ["--json"])
        self.assertEqual(self.complete("vyr-info", ["--textures", ""], folder), ["sub"])
        self.assertEqual(self.complete("fntgen", ["--font", ""], folder), ["font.ttf", "sub"])
        self.assertEqual(self.complete("fntgen", ["--ob"], folder), ["--oblique"])
        self.assertEqual(self.complete("vyr-thumbnailer", ["-"], folder),
                         ["--background", "--help", "--size", "--version", "-s"])
        self.assertEqual(self.complete("vyr-viewer", ["--up", ""], folder), ["y", "z"])
        self.assertEqual(self.complete("vyr-viewer", ["--background", "b"], folder),
                         ["black", "blue"])
        self.assertEqual(self.complete("vyr-convert", ["--up", ""], folder), ["y", "z"])
        self.assertEqual(self.complete("vyr-convert", ["--fl"], folder), ["--flip-v"])
        self.assertEqual(self.complete("vyr-convert", ["ship.txt", ""], folder),
                         ["font.ttf", "ship.png", "ship.txt", "sub"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--schema", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
