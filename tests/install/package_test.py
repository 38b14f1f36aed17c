#!/usr/bin/env python3
"""The Debian package: CPack packs the build's install, and the package is checked as Debian and
a software centre see it (lintian, appstreamcli), then unpacked and its programs run."""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ARGS = None
COMMANDS = ["vyr-viewer", "vyr-info", "fntgen", "vyr-thumbnailer", "vyr-convert"]


def run(cmd, timeout=300, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, **kw)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        # A picture saved beside a bundled sample is the user's: it must stay out.
        cls.stray = os.path.join(ARGS.build, "bin", "samples", "crate-001.png")
        with open(cls.stray, "wb") as f:
            f.write(b"not the program's")
        try:
            p = run(["cpack", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
                     "-B", cls.tmp.name])
        finally:
            os.remove(cls.stray)
        assert p.returncode == 0, p.stdout + p.stderr
        [cls.deb] = glob.glob(os.path.join(cls.tmp.name, "vyr-viewer_*_*.deb"))
        cls.root = os.path.join(cls.tmp.name, "root")
        p = run(["dpkg-deb", "-x", cls.deb, cls.root])
        assert p.returncode == 0, p.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def path(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def test_control_names_the_package_and_its_libraries(self):
        self.assertEqual(self.field("Package"), "vyr-viewer")
        self.assertEqual(self.field("Section"), "graphics")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>]+@[^@<>]+>$")
        depends = [d.strip().split(" ")[0] for d in re.split(r"[,|]", self.field("Depends"))]
        # Read off the executables by dpkg-shlibdeps, and what they load without linking it.
        for library in ["libassimp5", "libfreeimage3", "libqt6gui6", "libqt6widgets6", "libegl1",
                        "qt6-qpa-plugins", "libgl1-mesa-dri", "libegl-mesa0"]:
            self.assertIn(library, depends)

    def test_holds_the_installed_tree_and_debians_own_files(self):
        expected = ["bin/" + c for c in COMMANDS]
        expected += ["lib/vyr-viewer/" + c for c in COMMANDS]
        expected += ["lib/vyr-viewer/ppVert.glsl", "lib/vyr-viewer/ppFrag.glsl",
                     "lib/vyr-viewer/Fonts/Arial_08_B.fnt", "lib/vyr-viewer/samples/showcase.txt",
                     "share/applications/vyr-viewer.desktop", "share/mime/packages/vyr-viewer.xml",
                     "share/thumbnailers/vyr-viewer.thumbnailer",
                     "share/icons/hicolor/scalable/apps/vyr-viewer.svg",
                     "share/doc/vyr-viewer/copyright", "share/doc/vyr-viewer/changelog.gz"]
        expected += ["share/man/man1/%s.1.gz" % c for c in COMMANDS]
        expected += ["share/bash-completion/completions/" + c for c in COMMANDS]
        for rel in expected:
            self.assertTrue(os.path.lexists(self.path(rel)), rel)
        for c in COMMANDS:
            self.assertEqual(os.readlink(self.path("bin", c)), "../lib/vyr-viewer/" + c)
            out = run(["file", "-L", self.path("bin", c)]).stdout
            self.assertIn("stripped", out)
            self.assertNotIn("not stripped", out)
        self.assertFalse(os.path.exists(self.path("lib/vyr-viewer/samples/crate-001.png")))
        self.assertFalse(os.path.exists(self.path("share/mime/mime.cache")))

    def test_lintian_finds_no_error(self):
        p = run(["lintian", "--fail-on", "error", self.deb], timeout=600)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertNotRegex(p.stdout, r"(?m)^E: ")

    def test_software_centres_read_its_metainfo(self):
        [metainfo] = glob.glob(self.path("share/metainfo/*.metainfo.xml"))
        p = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        component = ET.parse(metainfo).getroot()
        self.assertEqual(os.path.basename(metainfo), component.findtext("id") + ".metainfo.xml")
        self.assertEqual(component.findtext("launchable"), "vyr-viewer.desktop")
        self.assertIn("model/x-vyr", [m.text for m in component.iter("mediatype")])
        self.assertIsNotNone(component.find("screenshots/screenshot/image"))
        version = component.find("releases/release").get("version")
        self.assertEqual(version, self.field("Version"))
        # The type it claims is the one the package's MIME file defines.
        with open(self.path("share/mime/packages/vyr-viewer.xml")) as f:
            self.assertIn('type="model/x-vyr"', f.read())

    def test_the_unpacked_programs_run(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        # As a file manager's thumbnailer or a root shell runs them: no runtime folder is set.
        env.pop("XDG_RUNTIME_DIR", None)
        sample = self.path("lib/vyr-viewer/samples/showcase.txt")
        p = run([self.path("bin/vyr-info"), sample], env=env)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn("loaded", p.stdout)
        thumb = os.path.join(self.tmp.name, "thumb.png")
        shot = os.path.join(self.tmp.name, "shot.png")
        for out, cmd in ((thumb, [self.path("bin/vyr-thumbnailer"), "-s", "64", sample, thumb]),
                         (shot, [self.path("bin/vyr-viewer"), "--screenshot", shot, sample])):
            p = run(cmd, env=env)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertEqual(p.stderr, "")
            with open(out, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        p = run([self.path("bin/vyr-convert"), sample, os.path.join(self.tmp.name, "s.obj")])
        self.assertEqual(p.returncode, 0, p.stderr)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
