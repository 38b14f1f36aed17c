"""A mutation campaign over vyr-convert's import: seeds in the formats the library reads are
mutated (bit flips, cuts, runs of one byte, boundary integers, numbers in text, splices of two
seeds) and each is run through the real vyr-convert INPUT out.txt, on several processes at once
for a given time. Every run is classified:

  converted       exit 0 with the output written
  not read        exit 1 with one error line
  import failed   exit 2 with the one clear line "vyr-convert: INPUT: the import failed (...)"
  refused         exit 2 with one other error line (an output or a limit of our own)
  usage           exit 64

The reasons in the clear line's parentheses are counted. Anything else is a fault of
vyr-convert itself: a signal, another exit status, no single error line, a hang past the bound,
an output left on failure, no output on success, or a temporary file left beside it. Each
fault's input is kept with a note of what happened; the figures are printed per class and per
format and written as JSON.
"""

import argparse
import hashlib
import json
import multiprocessing
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FAULTS = ["signal", "exit status", "no clear line", "hang", "output on failure",
          "no output", "files left"]
CLASSES = ["converted", "not read", "import failed", "refused", "usage"] + FAULTS
PROGRESS = re.compile(r"^vyr-convert: (reading|converting|writing)( \d+%)?$")
BOUNDARY = [0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
            0xFFFFFFFFFFFFFFFF]
NUMBER = re.compile(rb"-?\d+(\.\d+)?")
HUGE_NUMBERS = [b"0", b"-1", b"4294967295", b"2147483648", b"99999999999999999999", b"1e300",
                b"-1e4000", b"nan", b"inf", b"0.0000001"]


def read_formats(convert):
    """The extensions that vyr-convert reads, from --list-formats."""
    out = subprocess.run([convert, "--list-formats"], capture_output=True, text=True,
                         check=True).stdout
    first = out.splitlines()[0]
    return set(first.split(":", 1)[1].split())


def find_seeds(folder, formats, max_size):
    seeds = []
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            ext = name.rsplit(".", 1)[-1].lower() if "." in name else ""
            path = os.path.join(root, name)
            if ext in formats and 0 < os.path.getsize(path) <= max_size:
                seeds.append((ext, path))
    return sorted(seeds)


# ---- mutations -----------------------------------------------------------------------------

def flip_bits(data, rng, _):
    for _ in range(rng.randint(1, 16)):
        if data:
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)


def cut(data, rng, _):
    del data[rng.randrange(len(data) + 1):]


def byte_run(data, rng, _):
    value = rng.choice([0, 0xFF, 0x7F, ord("9"), ord(" "), ord("\n"), rng.randrange(256)])
    run = bytes([value]) * rng.choice([1, 4, 16, 256, rng.randint(1, 4096)])
    at = rng.randrange(len(data) + 1)
    if rng.random() < 0.5:
        data[at:at] = run
    else:
        data[at:at + len(run)] = run


def boundary_integer(data, rng, _):
    width = rng.choice([1, 2, 4, 8])
    if len(data) < width:
        return
    value = rng.choice(BOUNDARY) & ((1 << (8 * width)) - 1)
    at = rng.randrange(len(data) - width + 1)
    data[at:at + width] = value.to_bytes(width, rng.choice(["little", "big"]))


def text_number(data, rng, _):
    numbers = list(NUMBER.finditer(bytes(data[:1 << 20])))
    if numbers:
        m = rng.choice(numbers)
        data[m.start():m.end()] = rng.choice(HUGE_NUMBERS)


def copy_part(data, rng, _):
    if not data:
        return
    start = rng.randrange(len(data))
    part = data[start:start + rng.randint(1, 4096)]
    at = rng.randrange(len(data) + 1)
    data[at:at] = part


def splice(data, rng, other):
    data[rng.randrange(len(data) + 1):] = other[rng.randrange(len(other) + 1):]


MUTATIONS = [flip_bits, cut, byte_run, boundary_integer, text_number, copy_part, splice]


def mutate(seed, other, rng):
    data = bytearray(seed)
    for _ in range(rng.choice([1, 1, 2, 3, 4])):
        rng.choice(MUTATIONS)(data, rng, other)
    return bytes(data)


# ---- one run -------------------------------------------------------------------------------

def error_lines(err):
    return [line for line in err.splitlines()
            if line.startswith("vyr-convert: ") and not line.startswith("vyr-convert: warning: ")
            and not PROGRESS.match(line)]


def classify(code, err, input_name, left, hung):
    """The class of a run from its exit status, standard error and the entries left beside the
    input (which the run's folder holds alone before it)."""
    if hung:
        return "hang"
    if code < 0:
        return "signal"
    if code not in (0, 1, 2, 64):
        return "exit status"
    if code == 64:
        return "usage"
    if code == 0:
        if "out.txt" not in left:
            return "no output"
        return "converted" if set(left) <= {"out.txt", "out_textures"} else "files left"
    if left:
        return "output on failure"
    lines = error_lines(err)
    if len(lines) != 1:
        return "no clear line"
    if code == 1:
        return "not read"
    if re.match(rf"^vyr-convert: {re.escape(input_name)}: the import failed \(.+\)$", lines[0]):
        return "import failed"
    return "refused"


def run_one(args, folder, input_name, data):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, input_name), "wb") as f:
        f.write(data)
    argv = [args.vyr_convert, *args.pass_on, input_name, "out.txt"]
    net = (args.max_memory + 1024) << 20

    def limits():
        # A net under vyr-convert's own limits, for a machine shared with other work.
        resource.setrlimit(resource.RLIMIT_AS, (net, net))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    start = time.monotonic()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen(argv, cwd=folder, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                             start_new_session=True, preexec_fn=limits)
        hung = False
        try:
            code = p.wait(timeout=args.bound)
        except subprocess.TimeoutExpired:
            hung = True
            os.killpg(p.pid, signal.SIGKILL)
            code = p.wait()
        err.seek(0)
        text = err.read(1 << 16).decode("utf-8", "replace")
    seconds = time.monotonic() - start
    left = sorted(n for n in os.listdir(folder) if n != input_name)
    return classify(code, text, input_name, left, hung), code, text, seconds, left


def keep_fault(args, kind, ext, data, code, err, seconds, left):
    digest = hashlib.sha1(data).hexdigest()[:16]
    folder = os.path.join(args.out, "faults", kind.replace(" ", "-"))
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, f"{ext}-{digest}")
    with open(f"{base}.{ext}", "wb") as f:
        f.write(data)
    command = " ".join(["vyr-convert", *args.pass_on, f"m.{ext}", "out.txt"])
    with open(f"{base}.log", "w") as f:
        f.write(f"class: {kind}\nexit: {code}\nseconds: {seconds:.2f}\nleft: {left}\n"
                f"command: {command}\n"
                f"stderr:\n{err[-4000:]}\n")


def worker(job):
    args, index, seeds, deadline = job
    rng = random.Random(args.seed * 1000 + index)
    folder = os.path.join(args.out, "work", f"w{index}")
    counts = {}
    by_format = {}
    reasons = {}
    cache = {}

    def content(path):
        if path not in cache:
            with open(path, "rb") as f:
                cache[path] = f.read()
        return cache[path]

    while time.monotonic() < deadline:
        ext, path = rng.choice(seeds)
        same = [p for e, p in seeds if e == ext]
        data = mutate(content(path), content(rng.choice(same)), rng)
        kind, code, err, seconds, left = run_one(args, folder, f"m.{ext}", data)
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "import failed":
            reason = error_lines(err)[0].rsplit("(", 1)[1].rstrip(")")
            reasons[reason] = reasons.get(reason, 0) + 1
        by_format.setdefault(ext, {})
        by_format[ext][kind] = by_format[ext].get(kind, 0) + 1
        if kind in FAULTS:
            keep_fault(args, kind, ext, data, code, err, seconds, left)
    shutil.rmtree(folder, ignore_errors=True)
    return counts, by_format, reasons


def add(total, part):
    for k, v in part.items():
        total[k] = total.get(k, 0) + v


def report(counts, by_format, reasons, seconds, jobs):
    runs = sum(counts.values())
    faults = sum(counts.get(k, 0) for k in FAULTS)
    print(f"import fuzz: {runs} runs in {seconds:.0f} s on {jobs} processes, "
          f"{len(by_format)} formats, {faults} faults of vyr-convert")
    for kind in CLASSES:
        if counts.get(kind):
            print(f"  {kind:18} {counts[kind]}")
            if kind == "import failed":
                for reason in sorted(reasons, key=lambda r: -reasons[r]):
                    print(f"    ({reason}) {reasons[reason]}")
    shown = [k for k in CLASSES if counts.get(k)]
    print("  " + "format".ljust(10) + "".join(k[:13].rjust(14) for k in shown))
    for ext in sorted(by_format):
        print("  " + ext.ljust(10) + "".join(str(by_format[ext].get(k, 0)).rjust(14)
                                             for k in shown))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vyr-convert", required=True)
    parser.add_argument("--seeds", required=True, help="folder of seed models")
    parser.add_argument("--out", required=True, help="faults, figures and scratch go here")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--timeout", type=float, default=10,
                        help="vyr-convert --timeout, where it takes one")
    parser.add_argument("--max-memory", type=int, default=2048,
                        help="vyr-convert --max-memory in MB, where it takes one")
    parser.add_argument("--max-seed-size", type=int, default=2 << 20)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    args.vyr_convert = os.path.abspath(args.vyr_convert)
    os.makedirs(args.out, exist_ok=True)
    usage = subprocess.run([args.vyr_convert, "--help"], capture_output=True, text=True).stdout
    args.pass_on = []
    if "--timeout" in usage:
        args.pass_on += ["--timeout", f"{args.timeout:g}"]
    if "--max-memory" in usage:
        args.pass_on += ["--max-memory", str(args.max_memory)]
    # A run ends by itself well within its own time limit; past this it is a hang.
    args.bound = args.timeout + 20
    seeds = find_seeds(args.seeds, read_formats(args.vyr_convert), args.max_seed_size)
    if not seeds:
        sys.exit(f"import fuzz: no seeds in {args.seeds}")
    print(f"import fuzz: {len(seeds)} seeds in {len({e for e, _ in seeds})} formats, "
          f"random seed {args.seed}, options {' '.join(args.pass_on) or 'none'}, "
          f"hang bound {args.bound:g} s", flush=True)
    start = time.monotonic()
    deadline = start + args.seconds
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(worker, [(args, i, seeds, deadline) for i in range(args.jobs)])
    counts, by_format, reasons = {}, {}, {}
    for c, f, r in results:
        add(counts, c)
        add(reasons, r)
        for ext, kinds in f.items():
            add(by_format.setdefault(ext, {}), kinds)
    seconds = time.monotonic() - start
    report(counts, by_format, reasons, seconds, args.jobs)
    with open(os.path.join(args.out, "figures.json"), "w") as f:
        json.dump({"seconds": seconds, "jobs": args.jobs, "seed": args.seed,
                   "options": args.pass_on, "classes": counts, "formats": by_format,
                   "import failed": reasons}, f, indent=1, sort_keys=True)
    shutil.rmtree(os.path.join(args.out, "work"), ignore_errors=True)
    return 1 if any(counts.get(k) for k in FAULTS) else 0


if __name__ == "__main__":
    sys.exit(main())
