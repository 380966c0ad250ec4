#!/usr/bin/env python3
"""Runs a table of stages side by side as far as the machine's cores allow, each stage's output in
a log file of its own, and ends with a summary: which stages passed, which failed (with the tail
of each failed stage's log) and which were not run because a stage they wait for failed.

The table comes on standard input, one stage a line (blank lines and # comments skipped):

    NAME  AFTER  CORES  COMMAND...

AFTER is "-" or the stages (comma-separated) that must have passed first; CORES how many cores
the stage keeps busy; COMMAND the rest of the line, run by bash in the current folder with
STAGE_CORES set to the cores it was given (for -j). A stage starts once everything it waits for
has passed and its cores are free, in the table's order: a stage that is ready but does not fit
holds back the ones after it (a stage asking for more cores than the machine has gets them all,
and runs alone). Lines of a log that match --summary (ctest's
closing lines by default) are repeated in the summary, and each stage's time is given with the CPU
time it used (of the processes it waited for), which is what its CORES should be near.

    stages.py --logs DIR [--cores N] [--list] [STAGE...]

With STAGE names only those run, with the stages they wait for. The exit status is 0 when every
stage that ran passed, else 1.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time

TAIL_LINES = 40
SUMMARY = r'tests passed|tests failed|Total Test time|The following tests|^\s+\d+ - .*\((Failed|Timeout|SEGFAULT|Not Run|Subprocess)'


class Stage:
    def __init__(self, name, after, cores, command):
        self.name = name
        self.after = after
        self.cores = cores
        self.command = command
        self.process = None
        self.started = None
        self.took = None
        self.cpu = None  # user and system time of the stage and the processes it waited for
        self.result = None  # 'passed', 'failed', 'not run'
        self.log = None


def read_table(text):
    stages = {}
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        words = line.split(None, 3)
        if len(words) < 4 or not words[2].isdigit():
            sys.exit(f'stages: line {number} is not "NAME AFTER CORES COMMAND": {line}')
        name, after, cores, command = words
        after = [] if after == '-' else after.split(',')
        for other in after:
            if other not in stages:
                sys.exit(f'stages: {name} waits for {other}, which no line before it names')
        stages[name] = Stage(name, after, int(cores), command)
    return stages


def wanted(stages, names):
    """The stages named and those they wait for, in the table's order."""
    keep = set()

    def add(name):
        if name not in stages:
            sys.exit(f'stages: no stage named {name} (there are: {", ".join(stages)})')
        if name not in keep:
            keep.add(name)
            for other in stages[name].after:
                add(other)

    for name in names or stages:
        add(name)
    return [stage for stage in stages.values() if stage.name in keep]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--logs', required=True)
    parser.add_argument('--cores', type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument('--summary', default=SUMMARY)
    parser.add_argument('--list', action='store_true')
    parser.add_argument('names', nargs='*')
    args = parser.parse_args()
    stages = read_table(sys.stdin.read())
    if args.list:
        for stage in stages.values():
            print(f'{stage.name:16} after {",".join(stage.after) or "-":28} {stage.command}')
        return 0
    plan = wanted(stages, args.names)
    os.makedirs(args.logs, exist_ok=True)
    begun = time.monotonic()
    stamp = lambda: f'[{time.monotonic() - begun:5.0f} s]'
    running = []

    def stop_all(signum, _frame):
        for stage in running:
            os.killpg(stage.process.pid, signal.SIGTERM)
        sys.exit(128 + signum)

    signal.signal(signal.SIGINT, stop_all)
    signal.signal(signal.SIGTERM, stop_all)
    print(f'{len(plan)} stage(s) on {args.cores} core(s); logs in {args.logs}/', flush=True)
    while True:
        for stage in plan:
            if stage.result or stage.process:
                continue
            waits = [stages[other] for other in stage.after]
            if any(other.result in ('failed', 'not run') for other in waits):
                stage.result = 'not run'
                print(f'{stamp()} {stage.name}: not run, '
                      f'{", ".join(o.name for o in waits if o.result != "passed")} did not pass', flush=True)
                continue
            if not all(other.result == 'passed' for other in waits):
                continue
            granted = min(stage.cores, args.cores)
            busy = sum(min(other.cores, args.cores) for other in running)
            if running and busy + granted > args.cores:
                break  # the stages after it wait too, or small ones would keep it waiting
            stage.log = os.path.join(args.logs, f'{stage.name}.log')
            log = open(stage.log, 'w')
            stage.process = subprocess.Popen(['bash', '-c', stage.command], stdin=subprocess.DEVNULL,
                                             stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                             env={**os.environ, 'STAGE_CORES': str(granted)})
            log.close()
            stage.started = time.monotonic()
            running.append(stage)
            print(f'{stamp()} {stage.name}: started on {granted} core(s) ({stage.log})', flush=True)
        if not running:
            break
        pid, status, usage = os.wait4(-1, 0)
        for stage in running:
            if stage.process.pid == pid:
                stage.process.returncode = os.waitstatus_to_exitcode(status)
                stage.took = time.monotonic() - stage.started
                stage.cpu = usage.ru_utime + usage.ru_stime
                stage.result = 'passed' if stage.process.returncode == 0 else 'failed'
                running.remove(stage)
                print(f'{stamp()} {stage.name}: {stage.result} in {stage.took:.0f} s, {stage.cpu:.0f} s of CPU'
                      + (f' (exit status {stage.process.returncode})' if stage.result == 'failed' else ''),
                      flush=True)
                break

    summary = re.compile(args.summary)
    print(f'\n== summary after {time.monotonic() - begun:.0f} s')
    for stage in plan:
        took = f' in {stage.took:.0f} s, {stage.cpu:.0f} s of CPU' if stage.took is not None else ''
        print(f'{stage.name}: {stage.result}{took}' + (f'  ({stage.log})' if stage.log else ''))
        if stage.log:
            with open(stage.log, errors='replace') as log:
                for line in log:
                    if summary.search(line):
                        print(f'    {line.rstrip()}')
    failed = [stage for stage in plan if stage.result == 'failed']
    for stage in failed:
        with open(stage.log, errors='replace') as log:
            tail = log.readlines()[-TAIL_LINES:]
        print(f'\n== {stage.name} failed; the end of {stage.log}:')
        sys.stdout.write(''.join(tail))
    counts = {result: sum(stage.result == result for stage in plan) for result in ('passed', 'failed', 'not run')}
    print(f'\nstages: {counts["passed"]} passed, {counts["failed"]} failed, {counts["not run"]} not run')
    if failed:
        print(f'FAILED: {", ".join(stage.name for stage in failed)}; logs in {args.logs}/')
    return 0 if counts['passed'] == len(plan) else 1


if __name__ == '__main__':
    sys.exit(main())
