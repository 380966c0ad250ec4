#!/usr/bin/env python3
"""The layer check on a small tree with two includes planted across the layers, and on the real one."""

import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = [sys.executable, str(HERE / "check_layers.py")]


class CheckLayers(unittest.TestCase):
    def test_planted_includes_are_named_with_the_rule_they_break(self):
        run = subprocess.run(CHECK + ["--root", str(HERE / "planted")], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn('render/model/raster.h: "game_flow.h" belongs to game, which render/model is not built on',
                      run.stdout)
        self.assertIn('game/game_flow.h: "machine.h" belongs to platform/machine, which game is not built on',
                      run.stdout)
        # The include of the services interface is the game's one way down and stays allowed.
        self.assertNotIn("run_time_services.h", run.stdout)

    def test_the_tree_itself_points_down(self):
        run = subprocess.run(CHECK, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
