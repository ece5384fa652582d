#!/usr/bin/env python3
"""Checks that every #include "..." of the code base points to a folder on the same or a lower floor.

The floors, from the ground up, are listed in FLOORS; a folder not listed there is an error, so a new folder
gets a floor before it gets code. Prints each include that points up and exits 1 when there is one.
"""
import pathlib
import re
import sys

FLOORS = [
    ("interfaces",),                                   # declarations several layers speak
    ("platform",),                                     # the stand-ins: Win32, OLE, the rendering kit
    ("kit",),                                          # the object and container kit
    ("imagecodecs", "outside"),                        # image codecs and the outside libraries' wrappers
    ("world3d",),                                      # shape modelling and the 3D world
    ("vrml",),                                         # the VRML reader
    ("plugin",),                                       # the plug-in's libraries
    ("browserhost", "tools", "tests", "bench"),        # programs
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def floor_of(path, root):
    top = path.relative_to(root).parts[0]
    for level, names in enumerate(FLOORS):
        if top in names:
            return level
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    errors = []
    for top in sorted({name for names in FLOORS for name in names}):
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in (".h", ".cpp", ".c") or not source.is_file():
                continue
            own = floor_of(source, root)
            for included in INCLUDE.findall(source.read_text(errors="replace")):
                target = root / included
                if not target.is_file():
                    continue  # a system header or one found beside the source
                theirs = floor_of(target, root)
                if theirs is None:
                    errors.append(f"{source.relative_to(root)}: {included} is in a folder with no floor")
                elif theirs > own:
                    errors.append(f"{source.relative_to(root)}: includes {included}, a floor above it")
    for error in errors:
        print(error)
    print(f"{len(errors)} include(s) pointing up")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
