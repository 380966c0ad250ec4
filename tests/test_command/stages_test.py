#!/usr/bin/env python3
"""The test command's scheduler on small tables of shell stages."""
import os
import subprocess
import sys
import tempfile
import unittest

STAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'stages.py')


def run(table, *args, cores=4):
    logs = tempfile.mkdtemp()
    done = subprocess.run([sys.executable, STAGES, '--logs', logs, '--cores', str(cores), *args], input=table,
                          capture_output=True, text=True, timeout=30, cwd=logs)
    return done, logs


class Stages(unittest.TestCase):
    def test_a_failed_stage_fails_the_run_and_holds_back_what_waits_for_it(self):
        done, logs = run('build - 1 echo compiling; echo "error: no such file"; exit 3\n'
                         'tests build 1 touch ran\n'
                         'other - 1 echo "100% tests passed, 0 tests failed out of 2"\n')
        self.assertEqual(done.returncode, 1)
        self.assertIn('tests: not run, build did not pass', done.stdout)
        self.assertFalse(os.path.exists(os.path.join(logs, 'ran')))
        # The failed stage's log, its end shown, and the verdicts counted.
        self.assertIn('error: no such file', open(os.path.join(logs, 'build.log')).read())
        self.assertIn(f'== build failed; the end of {logs}/build.log:\ncompiling\nerror: no such file', done.stdout)
        self.assertIn('stages: 1 passed, 1 failed, 1 not run', done.stdout)
        # ctest's closing lines of the stage that passed stay in the summary.
        self.assertIn('    100% tests passed, 0 tests failed out of 2', done.stdout)

    def test_every_stage_passed_is_status_0(self):
        done, _ = run('a - 1 true\nb a 1 true\n')
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn('stages: 2 passed, 0 failed, 0 not run', done.stdout)

    def test_stages_share_the_cores(self):
        # Each stage notes when it began and ended; two of 2 cores overlap on 4 cores, not on 3.
        table = ('a - 2 date +%s.%N >a.start; sleep 0.5; date +%s.%N >a.end\n'
                 'b - 2 date +%s.%N >b.start; echo "$STAGE_CORES" >b.cores; sleep 0.5; date +%s.%N >b.end\n')
        for cores, overlap in ((4, True), (3, False)):
            done, logs = run(table, cores=cores)
            self.assertEqual(done.returncode, 0, done.stdout)
            read = lambda name: float(open(os.path.join(logs, name)).read())
            self.assertEqual(read('b.start') < read('a.end'), overlap, f'{cores} cores')
        # A stage asking for more than the machine has gets all of it.
        done, logs = run('a - 8 echo "$STAGE_CORES" >cores\n', cores=3)
        self.assertEqual(open(os.path.join(logs, 'cores')).read().strip(), '3')

    def test_one_stage_by_name_runs_with_what_it_waits_for(self):
        done, logs = run('build - 1 touch built\ntests build 1 touch tested\nother - 1 touch other\n', 'tests')
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(sorted(f for f in os.listdir(logs) if not f.endswith('.log')), ['built', 'tested'])
        done, _ = run('build - 1 true\n', 'nothing')
        self.assertNotEqual(done.returncode, 0)
        self.assertIn('no stage named nothing', done.stderr)


if __name__ == '__main__':
    unittest.main()
