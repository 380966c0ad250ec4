#!/usr/bin/env python3
"""Checks the layers: every include between the rooms points down the rooms' declarations.

Each room is one folder with one CMakeLists.txt and its own include root, declared once in
cmake/Rooms.cmake: its library, the rooms it is built on, what it holds. The declarations are
read by CMake itself (cmake -P cmake/PrintRooms.cmake), which refuses a room built on one not
declared above it, so the table has no circle; the build links each room as its line says and
refuses a further link its line does not have. This check fails
- when a file includes a header of a room its room is not built on, directly or through others
  (the include roots refuse it as well; this names the rule it breaks), when two rooms hold a
  header of the same name (includes are by bare name), or when a quoted include names no header;
- when a folder has a CMakeLists.txt and no line in the table;
- when the drawing of the rooms in docs/architecture.md is stale (--write draws it again).

Usage: check_layers.py [--root DIR] [--cmake CMAKE] [--write]
"""

import argparse
import json
import pathlib
import re
import subprocess
import sys
import textwrap

TABLE = "cmake/Rooms.cmake"
# The declarations are printed by this tree's own CMake script, for whichever tree is checked.
PRINT_ROOMS = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "PrintRooms.cmake"
# The one drawing of the rooms, between these two lines.
DOCUMENT = "docs/architecture.md"
BEGIN = "<!-- The rooms, drawn from cmake/Rooms.cmake by tests/layout/check_layers.py --write -->"
END = "<!-- end of the rooms -->"

# Headers a build makes rather than the tree holds.
GENERATED = {"version.h"}
# Folders whose CMake files are not rooms: the tests, benchmarks, fuzzers, tools and data.
NOT_ROOMS = {"tests", "bench", "fuzz", "tools", "data", "cmake", "build", "node_modules"}

SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_rooms(root, cmake):
    """The declarations, bottom up: folder -> its line as CMake read it. Raises on a bad table."""
    run = subprocess.run([cmake, f"-DTABLE={root / TABLE}", "-P", str(PRINT_ROOMS)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise ValueError(run.stderr.strip())
    rooms = {}
    for line in run.stdout.splitlines():
        room = json.loads(line)
        rooms[room["folder"]] = room
    return rooms


def below(rooms, room):
    """Every room `room` is built on, directly or through others."""
    seen, open_rooms = set(), list(rooms[room]["built_on"])
    while open_rooms:
        current = open_rooms.pop()
        if current not in seen:
            seen.add(current)
            open_rooms += rooms[current]["built_on"]
    return seen


def drawing(rooms):
    """The rooms top down: folder, library and bases on a line, what it holds under it."""
    lines = ["```"]
    width = max(len(folder) for folder in rooms) + 3
    for folder in reversed(list(rooms)):
        room = rooms[folder]
        head = folder + "/"
        head = head.ljust(width) + room["target"]
        if room["kind"] == "PROGRAM":
            head += " (a program)"
        if room["build"]:
            head += ", native only" if room["build"] == "NATIVE" else ", page only"
        if room["built_on"]:
            head += ", on " + ", ".join(room["built_on"])
        if room["uses"] + room["uses_private"]:
            head += ", uses " + ", ".join(room["uses"] + room["uses_private"])
        lines += textwrap.wrap(head, 100, subsequent_indent=" " * (width + 2))
        lines += textwrap.wrap(room["about"], 100, initial_indent=" " * width, subsequent_indent=" " * width)
    lines.append("```")
    return lines


def document_faults(root, rooms, write):
    path = root / DOCUMENT
    if not path.is_file():
        return []
    lines = path.read_text(encoding="utf-8").split("\n")
    if BEGIN not in lines or END not in lines:
        return [f"{DOCUMENT} has no drawing of the rooms: put the lines {BEGIN} and {END} where it goes, "
                f"then run tests/layout/check_layers.py --write"]
    begin, end = lines.index(BEGIN), lines.index(END)
    drawn = lines[:begin + 1] + drawing(rooms) + lines[end:]
    if drawn == lines:
        return []
    if write:
        path.write_text("\n".join(drawn), encoding="utf-8")
        print(f"{DOCUMENT}: the rooms drawn again from {TABLE}")
        return []
    return [f"{DOCUMENT}: the drawing of the rooms differs from {TABLE}: "
            f"run python3 tests/layout/check_layers.py --write"]


def folder_faults(root, rooms):
    faults = []
    for cmake in sorted(root.rglob("CMakeLists.txt")):
        folder = cmake.parent.relative_to(root).as_posix()
        top = folder.split("/")[0]
        if folder == "." or top in NOT_ROOMS or top.startswith(("build", ".")) or folder in rooms:
            continue
        faults.append(f"{folder}/CMakeLists.txt: {folder} is no room of {TABLE}: add "
                      f"pwisp_room({folder} LIBRARY pwisp_... BUILT_ON <the rooms it uses> ABOUT \"...\") "
                      f"there, above every room built on it")
    return faults


def room_of(path, root, rooms):
    relative = path.relative_to(root).as_posix()
    best = None
    for room in rooms:
        if relative.startswith(room + "/") and (best is None or len(room) > len(best)):
            best = room
    return best


def include_faults(root, rooms):
    """Header names held twice, and includes that name no header or point up or sideways."""
    faults = []
    files = {}
    for path in sorted(root.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            room = room_of(path, root, rooms)
            if room is not None:
                files[path] = room

    header_room = {}
    for path, room in files.items():
        if path.suffix == ".h":
            earlier = header_room.setdefault(path.name, room)
            if earlier != room:
                faults.append(f"{path.name} is a header of both {earlier} and {room}")

    for path, room in files.items():
        allowed = below(rooms, room) | {room}
        where = path.relative_to(root).as_posix()
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = header_room.get(pathlib.PurePosixPath(name).name)
            if target is None:
                if name not in GENERATED:
                    faults.append(f'{where}: "{name}" is no header of the tree')
            elif target not in allowed:
                fault = f'{where}: "{name}" belongs to {target}, which {room} is not built on'
                if room in below(rooms, target):
                    fault += f" (it is built on {room}: the include points up)"
                else:
                    fault += f" (if it should be, add {target} to the BUILT_ON of {room} in {TABLE})"
                faults.append(fault)
    return faults, files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    parser.add_argument("--cmake", default="cmake", help="the cmake program that reads the table")
    parser.add_argument("--write", action="store_true", help="draw the rooms in docs/architecture.md again")
    arguments = parser.parse_args()
    root = arguments.root.resolve()

    try:
        rooms = read_rooms(root, arguments.cmake)
    except ValueError as error:
        print(error)
        return 1
    faults = folder_faults(root, rooms)
    faults += document_faults(root, rooms, arguments.write)
    found, files = include_faults(root, rooms)
    faults += found

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(files)} files in {len(set(files.values()))} rooms: every include points down the rooms "
          f"of {TABLE}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
