#!/usr/bin/env python3
"""Random play: writes seeded random key scripts, runs each one headless and checks that the
program ends by itself with status 0, nothing on stderr, inside a wall-time bound.

    tests/support/random-play.py --pwisp build/dev/app/pwisp [--count 25] [--seed 1] [--jobs N]
                           [--timeout 20] [--keep DIR] [--census]

Script i of seed s is always the same script, so a failure is reproduced by its seed and
index alone (--only I runs just that one, --keep DIR keeps the scripts and what they wrote).
"""

import argparse
import concurrent.futures
import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

DIGITS = [str(d) for d in range(10)]
LETTERS = [chr(c) for c in range(ord("a"), ord("z") + 1)] + ["Q", "Y", "N", "A", "Z"]
SIGNS = ["?", "!", "#", "/", ".", ",", "-", "+", "=", "*"]
NAMED = ["enter", "esc", "space", "tab", "backspace"]
EXTENDED = ["up", "down", "left", "right", "home", "end", "pgup", "pgdn", "ins", "del"] + [
    "f%d" % n for n in range(1, 11)
]
# The keys the game acts on come up more often, so games get far enough to end and replay.
GAME_KEYS = ["1", "2", "3", "4", "5", "6", "up", "down", "enter", "f1", "?"]
DISPLAYS = ["vga", "ega", "cga"]
# The command tail forces a profile; only tails the imitated display can honour are chosen,
# since a refused forced profile ends the program with status 1 on purpose.
TAILS = {"vga": ["", "ega", "cga", "hello"], "ega": ["", "cga"], "cga": ["", "cga"]}


def any_key(rng):
    pool = rng.choices(
        [DIGITS, LETTERS, SIGNS, NAMED, EXTENDED, GAME_KEYS], weights=[2, 2, 1, 2, 3, 6]
    )[0]
    return rng.choice(pool)


def column_of_pegs(rng):
    """Four pegs and Enter: hands a full column in, so games reach their end."""
    keys = []
    for _ in range(4):
        keys += [rng.choice("123456"), "up"]
    return keys + ["enter"]


def random_line(rng, serial):
    roll = rng.random()
    if roll < 0.30:
        return "key " + " ".join(any_key(rng) for _ in range(rng.randint(1, 6)))
    if roll < 0.50:
        return "key " + " ".join(column_of_pegs(rng))
    if roll < 0.62:
        # A burst typed while the program is busy.
        return "press " + " ".join(any_key(rng) for _ in range(rng.randint(1, 30)))
    if roll < 0.70:
        # An extended key wherever the program happens to wait.
        return "key " + rng.choice(EXTENDED)
    if roll < 0.80:
        return "wait " + rng.choice(["0", "0.01", ".5", "1", "2.", "3.25", "%.2f" % rng.uniform(0, 4)])
    if roll < 0.86:
        return "key " + rng.choice(["q", "Q"])
    if roll < 0.92:
        return "key " + rng.choice(["y", "Y"])
    if roll < 0.96:
        return "snap shot%d.png" % serial
    return "text grid%d.txt" % serial


def make_run(seed, index):
    """The script text and the command-line arguments of run `index` of `seed`."""
    rng = random.Random(seed * 1_000_003 + index)
    lines = ["# random play, seed %d, run %d" % (seed, index)]
    # The introduction's two waits read one character each, and an extended key is two: a zero
    # and its scan code. Half the scripts open with extended keys to meet them there.
    if rng.random() < 0.5:
        lines.append("key " + " ".join(rng.choice(EXTENDED) for _ in range(rng.randint(1, 3))))
    # A third of the scripts play steadily, mostly whole columns, so that games run to their
    # tenth column and the end of game, its tune and the replay get their share.
    steady = rng.random() < 0.35
    for serial in range(rng.randint(5, 120)):
        if steady and rng.random() < 0.7:
            lines.append("key " + " ".join(column_of_pegs(rng)))
        else:
            lines.append(random_line(rng, serial))
    ending = rng.random()
    if ending < 0.6:
        lines.append("key n")
    elif ending < 0.8:
        lines.append("quit")
    # Otherwise the script just stops: the next key request ends the program.
    display = rng.choice(DISPLAYS)
    arguments = ["--display", display]
    if rng.random() < 0.3:
        hours = rng.choice([0, 12, 23])
        arguments += ["--clock", "%02d:%02d:%02d.%02d" % (hours, rng.randint(0, 59), rng.randint(0, 59), rng.randint(0, 99))]
    tail = rng.choice(TAILS[display])
    if tail:
        arguments += ["--", tail]
    return "\n".join(lines) + "\n", arguments


def census(trace_path):
    """What the run got through, read from its trace. The end message slides across the screen
    in many prints, so a game's outcome is counted once, at its replay question."""
    counts = {"games": 0, "wins": 0, "losses": 0, "replays": 0}
    outcome = None
    with open(trace_path, "r", encoding="latin-1") as trace:
        for line in trace:
            if " resetProgramState" in line:
                counts["replays"] += 1
            elif "YOU WIN!" in line:
                outcome = "wins"
            elif "SORRY YOU LOSE!" in line:
                outcome = "losses"
            elif "printText \"Play Again (Y)?\"" in line:
                counts["games"] += 1
                if outcome:
                    counts[outcome] += 1
                outcome = None
    return counts


def run_one(pwisp, seed, index, timeout_s, keep_dir, with_census):
    script, arguments = make_run(seed, index)
    work = tempfile.mkdtemp(prefix="pwisp-random-%d-%d-" % (seed, index))
    try:
        script_path = os.path.join(work, "script.txt")
        with open(script_path, "w", encoding="utf-8") as file:
            file.write(script)
        options = ["--headless", "--script", script_path]
        if with_census:
            options += ["--trace", os.path.join(work, "trace.txt")]
        command = pwisp + options + arguments
        started = time.monotonic()
        try:
            done = subprocess.run(command, cwd=work, capture_output=True, timeout=timeout_s)
            status, stderr = done.returncode, done.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            status, stderr = None, "no end within %g s" % timeout_s
        elapsed_s = time.monotonic() - started
        result = {
            "index": index,
            "status": status,
            "stderr": stderr,
            "elapsed_s": elapsed_s,
            "lines": script.count("\n"),
            "command": " ".join(command),
            "ok": status == 0 and stderr == "",
        }
        if with_census and status == 0:
            result.update(census(os.path.join(work, "trace.txt")))
        if keep_dir:
            shutil.copytree(work, os.path.join(keep_dir, "run-%d-%d" % (seed, index)), dirs_exist_ok=True)
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--pwisp", required=True, help="the pwisp program to run")
    parser.add_argument("--emulator", default="", help="what runs it, for a cross-built program (wine)")
    parser.add_argument("--count", type=int, default=25, help="how many scripts (default 25)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the whole batch (default 1)")
    parser.add_argument("--only", type=int, help="run only the script of this index")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="runs at once")
    parser.add_argument("--timeout", type=float, default=20.0, help="wall seconds allowed per run")
    parser.add_argument("--keep", help="keep every run's script and files under this directory")
    parser.add_argument("--census", action="store_true", help="trace each run and count games, wins, replays")
    parser.add_argument("--print-script", action="store_true", help="print the script of --only and stop")
    args = parser.parse_args()

    indexes = [args.only] if args.only is not None else list(range(args.count))
    if args.print_script:
        for index in indexes:
            script, arguments = make_run(args.seed, index)
            print("# arguments:", " ".join(arguments))
            sys.stdout.write(script)
        return 0
    pwisp = shlex.split(args.emulator) + [os.path.abspath(args.pwisp)]
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(
            pool.map(lambda i: run_one(pwisp, args.seed, i, args.timeout, args.keep, args.census), indexes)
        )
    wall_s = time.monotonic() - started

    failures = [r for r in results if not r["ok"]]
    for failure in failures:
        print("FAIL seed %d run %d: status %s after %.2f s\n  %s\n  %s" % (
            args.seed, failure["index"], failure["status"], failure["elapsed_s"], failure["command"],
            failure["stderr"].strip().replace("\n", "\n  ")))
    times = sorted(r["elapsed_s"] for r in results)
    lines = sum(r["lines"] for r in results)
    print("random play: %d runs of seed %d, %d passed, %d failed; %d script lines; wall %.1f s with %d jobs; "
          "per run mean %.3f s, median %.3f s, slowest %.3f s (bound %g s)" % (
              len(results), args.seed, len(results) - len(failures), len(failures), lines, wall_s, args.jobs,
              sum(times) / len(times), times[len(times) // 2], times[-1], args.timeout))
    if args.census:
        totals = {key: sum(r.get(key, 0) for r in results) for key in ("games", "wins", "losses", "replays")}
        print("census: %(games)d games ended (%(wins)d won, %(losses)d lost, the rest given up), "
              "%(replays)d replays" % totals)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
