#!/usr/bin/env python3
"""Checks that every include between the rooms of the tree points down the layers.

Each room is one folder and one library. A file may include headers of its own room and of the
rooms its room is built on, directly or through them, and nothing else. The table below is the
architecture (docs/architecture.md draws it); the build's include roots enforce the same rule,
and this check also names the rule a stray include breaks. It fails as well when the table itself
has a circle, when two rooms hold a header of the same name (includes are by bare name), and
when a quoted include names no header of the tree.

Usage: check_layers.py [--root DIR]
"""

import argparse
import pathlib
import re
import sys

# room -> the rooms it is built on directly.
ROOMS = {
    "base": [],
    "render/model": ["base"],
    "present/music": [],
    "platform/services": [],
    "platform/machine": ["platform/services", "render/model", "present/music", "base"],
    "platform/speaker": ["present/music"],
    "platform/tracing": ["platform/services"],
    "platform/script": ["platform/machine"],
    "platform/fit": [],
    "platform/front_end": ["platform/machine", "platform/script", "platform/fit"],
    "platform/headless": ["platform/front_end", "platform/speaker"],
    "platform/sdl": ["platform/front_end", "platform/speaker"],
    "platform/web": ["platform/front_end", "platform/speaker", "platform/fit"],
    # The game's own layers: above the services interface, never beside the machine.
    "shared": ["platform/services", "base"],
    "render": ["shared"],
    "present": ["shared"],
    "game": ["shared", "render", "present"],
    "app": ["game", "platform/headless", "platform/sdl", "platform/tracing"],
    "app/web": ["game", "platform/web"],
}

# Headers a build makes rather than the tree holds.
GENERATED = {"version.h"}

SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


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
    root = parser.parse_args().root.resolve()

    circle = find_circle()
    if circle:
        print("the room table has a circle: " + " -> ".join(circle))
        return 1

    files = {}
    for path in sorted(root.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            room = room_of(path, root)
            if room is not None:
                files[path] = room

    faults = []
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
                faults.append(f'{where}: "{name}" belongs to {target}, which {room} is not built on')

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(files)} files in {len(set(files.values()))} rooms: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
