#!/usr/bin/env python3
"""The layer check and the build's link guard on small trees with faults planted across their
tables, and the layer check on the real tree."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
CMAKE = sys.argv.pop(1) if len(sys.argv) > 1 else "cmake"
CHECK = [sys.executable, str(HERE / "check_layers.py"), "--cmake", CMAKE]


class CheckLayers(unittest.TestCase):
    def check(self, root):
        return subprocess.run(CHECK + ["--root", str(root)], capture_output=True, text=True)

    def test_planted_includes_are_named_with_the_rule_they_break(self):
        run = self.check(HERE / "planted")
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn('render/model/raster.h: "game_flow.h" belongs to game, which render/model is not built on '
                      "(it is built on render/model: the include points up)", run.stdout)
        self.assertIn('game/game_flow.h: "machine.h" belongs to platform/machine, which game is not built on',
                      run.stdout)
        # The include of the services interface is the game's one way down and stays allowed.
        self.assertNotIn("run_time_services.h", run.stdout)

    def test_a_folder_with_a_cmake_file_and_no_line_is_named(self):
        run = self.check(HERE / "planted")
        self.assertIn("platform/speech/CMakeLists.txt: platform/speech is no room of cmake/Rooms.cmake: add "
                      "pwisp_room(platform/speech", run.stdout)

    def test_a_table_out_of_order_is_refused_by_cmake_saying_what_to_move(self):
        with tempfile.TemporaryDirectory() as work:
            table = pathlib.Path(work) / "cmake" / "Rooms.cmake"
            table.parent.mkdir()
            table.write_text('pwisp_room(game LIBRARY pwisp_game BUILT_ON shared ABOUT "the game")\n'
                             'pwisp_room(shared LIBRARY pwisp_shared ABOUT "what the game shares")\n')
            run = self.check(work)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("built on shared, which has no line above it", " ".join(run.stdout.split()))

    def test_the_build_refuses_a_link_past_the_table(self):
        with tempfile.TemporaryDirectory() as build:
            run = subprocess.run([CMAKE, "-S", str(HERE / "planted"), "-B", build,
                                  f"-DPWISP_MAKE_ROOM={ROOT / 'cmake' / 'MakeRoom.cmake'}"],
                                 capture_output=True, text=True)
        self.assertNotEqual(run.returncode, 0, run.stdout)
        message = " ".join(run.stderr.split())
        self.assertIn("game/CMakeLists.txt: pwisp_game links pwisp_machine of platform/machine, which "
                      "cmake/Rooms.cmake does not build game on: add platform/machine to the BUILT_ON of "
                      "game there, or drop the link", message)
        # The links the table does have are not named.
        self.assertNotIn("links pwisp_services", message)

    def test_the_tree_itself_points_down_and_draws_its_rooms(self):
        run = self.check(ROOT)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
