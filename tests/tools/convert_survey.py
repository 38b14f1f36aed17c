#!/usr/bin/env python3
"""Converts every model of a folder tree (Debian's assimp-testmodels by default) that the Open
Asset Import Library itself reads into Vyr, and checks that vyr-info loads each result with every
texture found. Prints one line per file and a summary; with --markdown, a table for the docs.

Exit status 0 when every file that the library reads converts and loads with its textures."""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

SKIP_FOLDERS = {"ReferenceImages", "SourceFiles"}
IMAGE_EXTENSIONS = {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".dds", ".gif", ".tif", ".tiff",
                    ".pcx", ".ppm", ".psd", ".hdr", ".exr", ".ktx", ".webp", ".txt", ".md",
                    ".mtl", ".bin", ".skin", ".shader", ".material", ".pk3", ".wal", ".lmp",
                    ".pdf", ".html", ".xsd", ".xml", ".json", ".csv", ".ini", ".cfg", ".py"}


def candidates(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_FOLDERS)
        for name in sorted(files):
            if os.path.splitext(name)[1].lower() in IMAGE_EXTENSIONS:
                continue
            yield os.path.join(folder, name)


def run(args, timeout):
    try:
        p = subprocess.run(args, capture_output=True, timeout=timeout)
        return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None, "", "timed out"


def survey_one(path, tools, out_root, root, timeout):
    rel = os.path.relpath(path, root)
    code, out, err = run(["assimp", "info", path], timeout)
    if code != 0:
        errors = [l for l in (out + err).splitlines() if l.startswith("ERROR")]
        reason = errors[-1].replace("ERROR: Failed to load file: ", "") if errors else ""
        return rel, "not read by the library", reason.replace(root + "/", "")
    out_dir = os.path.join(out_root, rel.replace(os.sep, "__"))
    os.makedirs(out_dir, exist_ok=True)
    out = os.path.join(out_dir, "model.txt")
    code, stdout, err = run([tools.vyr_convert, path, out], timeout)
    convert_err = err
    if code != 0:
        reason = err.strip().splitlines()[-1] if err.strip() else f"exit status {code}"
        return rel, "conversion failed", f"status {code}: {reason}"
    code, stdout, err = run([tools.vyr_info, "--json", "--textures", out_dir, out], timeout)
    try:
        doc = json.loads(stdout)
    except json.JSONDecodeError:
        return rel, "vyr-info failed", err.strip()
    if not doc.get("loaded"):
        return rel, "not loaded", doc.get("error") or str(doc.get("stop"))
    missing = [t["file_name"] for m in doc["models"] for mat in m["materials"]
               for t in mat["textures"] if not t["loaded"]]
    if missing:
        return rel, "textures missing", ", ".join(missing)
    counts = [sum(len(m["meshes"]) for m in doc["models"]),
              sum(me["vertex_count"] for m in doc["models"] for me in m["meshes"])]
    err = convert_err
    warnings = sum(1 for line in err.splitlines() if "warning: " in line)
    note = f"{counts[0]} meshes, {counts[1]} vertices"
    if warnings:
        note += "; " + "; ".join(line.split("warning: ", 1)[1] for line in err.splitlines()
                                  if "warning: " in line)
    return rel, "converted", note


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--vyr-convert", required=True)
    ap.add_argument("--vyr-info", required=True)
    ap.add_argument("--models", default="/usr/share/assimp/models")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--timeout", type=int, default=300)
    ap.add_argument("--markdown", action="store_true")
    ap.add_argument("--keep", help="folder for the converted files (default: a temporary one)")
    tools = ap.parse_args()

    out_root = tools.keep or tempfile.mkdtemp(prefix="vyr-convert-survey-")
    files = list(candidates(tools.models))
    with concurrent.futures.ThreadPoolExecutor(tools.jobs) as pool:
        results = list(pool.map(
            lambda p: survey_one(p, tools, out_root, tools.models, tools.timeout), files))

    tally = {}
    for rel, outcome, note in results:
        tally[outcome] = tally.get(outcome, 0) + 1
    if tools.markdown:
        for heading, wanted in [("Read by the library", lambda o: o != "not read by the library"),
                                ("Not read by the library", lambda o: o == "not read by the library")]:
            print(f"\n### {heading}\n\n| file | outcome | note |\n|---|---|---|")
            for rel, outcome, note in results:
                if wanted(outcome):
                    print(f"| {rel} | {outcome} | {note.replace('|', '/')} |")
    else:
        for rel, outcome, note in results:
            print(f"{outcome:24} {rel}  {note}")
    print(f"\n{len(files)} files: " + ", ".join(f"{n} {o}" for o, n in sorted(tally.items())),
          file=sys.stderr if tools.markdown else sys.stdout)
    bad = sum(n for o, n in tally.items() if o not in ("converted", "not read by the library"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
