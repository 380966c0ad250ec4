#!/usr/bin/env python3
"""The layer check on a small tree with includes and links planted across the table, and on the real one."""

import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = [sys.executable, str(HERE / "check_layers.py")]


class CheckLayers(unittest.TestCase):
    def planted(self):
        run = subprocess.run(CHECK + ["--root", str(HERE / "planted")], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout)
        return run.stdout

    def test_planted_includes_are_named_with_the_rule_they_break(self):
        out = self.planted()
        self.assertIn('render/model/raster.h: "game_flow.h" belongs to game, which render/model is not built on '
                      "(it is built on render/model: the include points up)", out)
        self.assertIn('game/game_flow.h: "machine.h" belongs to platform/machine, which game is not built on',
                      out)
        # The include of the services interface is the game's one way down and stays allowed.
        self.assertNotIn("run_time_services.h", out)

    def test_planted_links_that_disagree_with_the_table_say_what_to_change_where(self):
        out = self.planted()
        # A link the table does not have, a base of the table nothing links, a room with no line.
        self.assertIn("game/CMakeLists.txt: pwisp_game links pwisp_machine of platform/machine, but "
                      "cmake/Rooms.cmake does not build game on platform/machine: add platform/machine to the "
                      "BUILT_ON of game there (or drop the link)", out)
        self.assertIn("cmake/Rooms.cmake builds platform/machine on render/model, but no library of "
                      "platform/machine links pwisp_drawing_model", out)
        self.assertIn("platform/speech/CMakeLists.txt defines pwisp_speech, but platform/speech is no room of "
                      "cmake/Rooms.cmake: add pwisp_room(platform/speech", out)
        # The links the table does have are not named.
        self.assertNotIn("links pwisp_services", out)

    def test_the_tree_itself_points_down_links_as_its_table_and_draws_it_in_its_documents(self):
        run = subprocess.run(CHECK, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
