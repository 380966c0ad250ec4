#!/usr/bin/env python3
"""Checks the layers: every include between the rooms points down, and the build links as the
table of the rooms says.

Each room is one folder with one CMakeLists.txt and its own include root. The table of the rooms
is cmake/Rooms.cmake, which the build reads too: one `pwisp_room(FOLDER BUILT_ON ROOM...)` line a
room, bottom up. This check fails
- when a room's libraries link the libraries of other rooms than its BUILT_ON names, or do not
  link one of a room it names, or a folder defines a library and is no room of the table;
- when a file includes a header of a room its room is not built on, directly or through others
  (the include roots refuse it as well; this names the rule it breaks), when two rooms hold a
  header of the same name (includes are by bare name), or when a quoted include names no header;
- when the table has a circle;
- when the room lists drawn from the table in README.md and docs/architecture.md are stale
  (--write draws them again).

Usage: check_layers.py [--root DIR] [--write]
"""

import argparse
import pathlib
import re
import sys
import textwrap

TABLE = "cmake/Rooms.cmake"
# The documents that show the table, between these two lines.
DOCUMENTS = ["README.md", "docs/architecture.md"]
BEGIN = "<!-- The rooms, drawn from cmake/Rooms.cmake by tests/layout/check_layers.py --write -->"
END = "<!-- end of the rooms -->"

# Headers a build makes rather than the tree holds.
GENERATED = {"version.h"}
# Folders whose CMake files are not rooms: the tests, benchmarks, fuzzers, tools and data.
NOT_ROOMS = {"tests", "bench", "fuzz", "tools", "data", "cmake", "build", "node_modules"}

SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ROOM_LINE = re.compile(r"^pwisp_room\((.*?)\)[ \t]*$", re.MULTILINE | re.DOTALL)
WORD = re.compile(r'"([^"]*)"|([^\s"]+)')
TARGET = re.compile(r"\badd_(?:library|executable)\(\s*([A-Za-z0-9_]+)")
LINKS = re.compile(r"\btarget_link_libraries\(\s*([A-Za-z0-9_]+)([^)]*)\)")
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}

ROOMS = {}  # room -> the rooms it is built on directly, as the table says
ROOM_INFO = {}  # room -> (NATIVE, PAGE or "", ABOUT)


class TableError(Exception):
    pass


def read_table(root):
    """Fills ROOMS and ROOM_INFO from the table; refuses lines it cannot read."""
    ROOMS.clear()
    ROOM_INFO.clear()
    path = root / TABLE
    if not path.is_file():
        raise TableError(f"{TABLE} is missing: it is the table of the rooms")
    text = re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8"))
    for match in ROOM_LINE.finditer(text):
        words = [word.group(1) if word.group(1) is not None else word.group(2)
                 for word in WORD.finditer(match.group(1))]
        folder, rest = words[0], words[1:]
        built_on, where, about, mode = [], "", "", None
        for word in rest:
            if word in ("BUILT_ON", "ABOUT"):
                mode = word
            elif word in ("NATIVE", "PAGE") and mode != "ABOUT":
                where, mode = word, None
            elif mode == "BUILT_ON":
                built_on.append(word)
            elif mode == "ABOUT":
                about, mode = word, None
            else:
                raise TableError(f"{TABLE}: pwisp_room({folder} ...): cannot read {word!r}")
        if folder in ROOMS:
            raise TableError(f"{TABLE}: {folder} has two lines")
        for below in built_on:
            if below not in ROOMS:
                raise TableError(f"{TABLE}: {folder} is built on {below}, which has no line above it "
                                 f"(the table goes bottom up: add pwisp_room({below} ...) before {folder})")
        ROOMS[folder] = built_on
        ROOM_INFO[folder] = (where, about)


def cmake_text(path):
    return re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8"))


def link_faults(root):
    """Compares each room's target_link_libraries with the rooms the table builds it on."""
    faults = []
    target_room = {}
    links = {}  # room -> [(target, linked target)]
    for room in ROOMS:
        cmake = root / room / "CMakeLists.txt"
        if not cmake.is_file():
            faults.append(f"{room} is a room of {TABLE} but has no {room}/CMakeLists.txt")
            continue
        text = cmake_text(cmake)
        for name in TARGET.findall(text):
            target_room[name] = room
        links[room] = [(target, word) for target, rest in LINKS.findall(text)
                       for word in rest.split() if word not in KEYWORDS]

    for cmake in sorted(root.rglob("CMakeLists.txt")):
        folder = cmake.parent.relative_to(root).as_posix()
        top = folder.split("/")[0]
        if folder == "." or top in NOT_ROOMS or top.startswith(("build", ".")) or folder in ROOMS:
            continue
        for name in TARGET.findall(cmake_text(cmake)):
            faults.append(f"{folder}/CMakeLists.txt defines {name}, but {folder} is no room of {TABLE}: "
                          f"add pwisp_room({folder} BUILT_ON <the rooms it links> ABOUT \"...\") to {TABLE}, "
                          f"above every room built on it")

    for room, pairs in links.items():
        linked = {}
        for target, word in pairs:
            below = target_room.get(word)
            if below is None:
                if word.startswith("pwisp_"):
                    faults.append(f"{room}/CMakeLists.txt: {target} links {word}, which no room of {TABLE} defines")
                continue
            if below != room:
                linked.setdefault(below, (target, word))
        for below, (target, word) in linked.items():
            if below not in ROOMS[room]:
                faults.append(f"{room}/CMakeLists.txt: {target} links {word} of {below}, but {TABLE} does not "
                              f"build {room} on {below}: add {below} to the BUILT_ON of {room} there "
                              f"(or drop the link)")
        for below in ROOMS[room]:
            if below not in linked:
                names = " or ".join(sorted(n for n, r in target_room.items() if r == below)) or "its libraries"
                faults.append(f"{TABLE} builds {room} on {below}, but no library of {room} links {names}: "
                              f"link it in {room}/CMakeLists.txt or take {below} off the BUILT_ON of {room}")
    return faults, target_room


def drawing(target_room):
    """The rooms top down, as the documents show them: folder, targets, what it holds, its bases."""
    rows = []
    for room in reversed(list(ROOMS)):
        where, about = ROOM_INFO[room]
        targets = ", ".join(n for n, r in target_room.items() if r == room)
        text = about.rstrip(".") + "."
        if ROOMS[room]:
            text += " On " + ", ".join(ROOMS[room]) + "."
        if where:
            text += " Native only." if where == "NATIVE" else " Page only."
        rows.append((room + "/", targets, text))
    folder_width = max(len(row[0]) for row in rows) + 2
    target_width = max(len(row[1]) for row in rows) + 2
    indent = " " * (folder_width + target_width)
    lines = ["```"]
    for folder, targets, text in rows:
        first = folder.ljust(folder_width) + targets.ljust(target_width)
        lines += textwrap.wrap(text, 100, initial_indent=first, subsequent_indent=indent)
    lines.append("```")
    return lines


def document_faults(root, target_room, write):
    faults = []
    for name in DOCUMENTS:
        path = root / name
        if not path.is_file():
            continue
        lines = path.read_text(encoding="utf-8").split("\n")
        if BEGIN not in lines or END not in lines:
            faults.append(f"{name} has no room list: put the lines {BEGIN} and {END} where it goes, "
                          f"then run tests/layout/check_layers.py --write")
            continue
        begin, end = lines.index(BEGIN), lines.index(END)
        drawn = lines[:begin + 1] + drawing(target_room) + lines[end:]
        if drawn != lines:
            if write:
                path.write_text("\n".join(drawn), encoding="utf-8")
                print(f"{name}: room list drawn again from {TABLE}")
            else:
                faults.append(f"{name}: the room list differs from {TABLE}: "
                              f"run python3 tests/layout/check_layers.py --write")
    return faults


def room_of(path: pathlib.Path, root: pathlib.Path):
    relative = path.relative_to(root).as_posix()
    best = None
    for room in ROOMS:
        if relative.startswith(room + "/") and (best is None or len(room) > len(best)):
            best = room
    return best


def closure(room, seen=None):
    seen = set() if seen is None else seen
    for below in ROOMS[room]:
        if below not in seen:
            seen.add(below)
            closure(below, seen)
    return seen


def find_circle():
    state = {}

    def visit(room, trail):
        state[room] = "open"
        for below in ROOMS[room]:
            if state.get(below) == "open":
                return trail + [room, below]
            if below not in state:
                found = visit(below, trail + [room])
                if found:
                    return found
        state[room] = "done"
        return None

    for room in ROOMS:
        if room not in state:
            found = visit(room, [])
            if found:
                return found
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    parser.add_argument("--write", action="store_true", help="draw the room lists of the documents again")
    arguments = parser.parse_args()
    root = arguments.root.resolve()

    try:
        read_table(root)
    except TableError as error:
        print(error)
        return 1
    circle = find_circle()
    if circle:
        print("the room table has a circle: " + " -> ".join(circle))
        return 1

    faults, target_room = link_faults(root)
    faults += document_faults(root, target_room, arguments.write)

    files = {}
    for path in sorted(root.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            room = room_of(path, root)
            if room is not None:
                files[path] = room

    header_room = {}
    for path, room in files.items():
        if path.suffix == ".h":
            earlier = header_room.setdefault(path.name, room)
            if earlier != room:
                faults.append(f"{path.name} is a header of both {earlier} and {room}")

    for path, room in files.items():
        allowed = closure(room) | {room}
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = header_room.get(pathlib.PurePosixPath(name).name)
            where = path.relative_to(root).as_posix()
            if target is None:
                if name not in GENERATED:
                    faults.append(f'{where}: "{name}" is no header of the tree')
            elif target not in allowed:
                fault = f'{where}: "{name}" belongs to {target}, which {room} is not built on'
                if room in closure(target):
                    fault += f" (it is built on {room}: the include points up)"
                else:
                    fault += f" (if it should be, add {target} to the BUILT_ON of {room} in {TABLE} and link it)"
                faults.append(fault)

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(files)} files in {len(set(files.values()))} rooms: every include points down, "
          f"every link is in {TABLE}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
