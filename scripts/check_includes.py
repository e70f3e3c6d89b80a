#!/usr/bin/env python3
"""Checks the include blocks of every C and C++ source (CONTRIBUTING.md, "Code style").

The includes of a file come in blocks separated by a blank line, in this order:
  1. the file's own header, alone: `x.cpp` starts with the `x.hpp` it implements; a test,
     benchmark or fuzz driver `x_test.cpp` may start so with the `x.hpp` it exercises;
  2. C and system headers: `<...>` ending in `.h` (`<unistd.h>`, `<xcb/xcb.h>`, `<mspack.h>`,
     and so also `<gtest/gtest.h>` and `<benchmark/benchmark.h>`);
  3. the C++ library: `<...>` without an ending (`<vector>`, and Qt's `<QWidget>`);
  4. the project's headers: `"..."` by their path from the repository root, never by a name
     beside the file.
A block holds one kind; a kind may take more than one block (the installer's files set Qt
apart from the standard library), but never after a block of a later kind. clang-format sorts
the lines inside a block. Includes inside #if are left alone.

    scripts/check_includes.py [--root <tree>] [file...]
        (default: every C and C++ source git knows; quoted includes are looked for in <tree>,
        by default this repository)

Prints `file:line: what is wrong` for each fault and fails when there is one.
"""
import os
import re
import subprocess
import sys

OWN, SYSTEM, LIBRARY, PROJECT = range(4)
NAMES = ["the file's own header", "C and system headers", "C++ library headers",
         "project headers"]
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
GENERATED = {"diagram/saettigungstabellen_daten.cpp"}


def stem(path):
    name = os.path.splitext(os.path.basename(path))[0]
    return re.sub(r"_(test|bench|fuzz)$", "", name)


def kind(path, bracket, name, first):
    if bracket == '"':
        return OWN if first and stem(name) == stem(path) and is_source(path) else PROJECT
    return SYSTEM if name.endswith(".h") else LIBRARY


def is_source(path):
    return os.path.splitext(path)[1] in (".c", ".cpp")


def blocks(lines):
    """The include blocks outside conditionals: lists of (line number, bracket, name)."""
    block, depth = [], 0
    outer = 1 if is_header_guarded(lines) else 0
    for number, line in enumerate(lines, 1):
        directive = re.match(r"\s*#\s*(\w+)", line)
        if directive and directive.group(1) in ("if", "ifdef", "ifndef"):
            depth += 1
        elif directive and directive.group(1) == "endif":
            depth -= 1
        match = INCLUDE.match(line)
        if match and depth <= outer:
            block.append((number, match.group(1), match.group(2)))
            continue
        if block:
            yield block
            block = []
    if block:
        yield block


def is_header_guarded(lines):
    """Whether the file's first directives are an include guard (#ifndef X, #define X)."""
    directives = [l.split() for l in lines if re.match(r"\s*#", l)][:2]
    return len(directives) == 2 and [d[0] for d in directives] == ["#ifndef", "#define"] and \
        len(directives[0]) > 1 and len(directives[1]) > 1 and directives[0][1] == directives[1][1]


def check(path, root):
    faults = []
    with open(os.path.join(root, path), encoding="utf-8") as source:
        lines = source.read().split("\n")
    seen, first = -1, True
    for block in blocks(lines):
        kinds = []
        for number, bracket, name in block:
            kinds.append(kind(path, bracket, name, first))
            first = False
            if bracket == '"' and not os.path.exists(os.path.join(root, name)):
                faults.append(f'{path}:{number}: "{name}" is not a path from the repository root')
            own_header = os.path.splitext(path)[0] + ".hpp"
            if name in (own_header, os.path.splitext(path)[0] + ".h") and kinds[-1] != OWN:
                faults.append(f"{path}:{number}: the file's own header comes first, in a block of its own")
        for (number, _, name), k in zip(block, kinds):
            if k != kinds[0]:
                faults.append(f"{path}:{number}: {name} is one of the {NAMES[k]}, in a block "
                              f"of {NAMES[kinds[0]]}")
        if kinds[0] < seen:
            faults.append(f"{path}:{block[0][0]}: {NAMES[kinds[0]]} after {NAMES[seen]}")
        seen = max(seen, kinds[0])
    return faults


def main():
    arguments = sys.argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if arguments[:1] == ["--root"]:  # another tree (the check's own test)
        root, arguments = os.path.abspath(arguments[1]), arguments[2:]
    files = arguments or [
        f for f in subprocess.run(["git", "-C", root, "ls-files", "*.c", "*.h", "*.cpp", "*.hpp"],
                                  check=True, capture_output=True, text=True).stdout.split()
        if f not in GENERATED]
    files = [os.path.relpath(os.path.abspath(f), root) for f in files]
    faults = [fault for path in files for fault in check(path, root)]
    for fault in faults:
        print(fault)
    if faults:
        sys.stdout.flush()
        print(f"{len(faults)} include fault(s): see CONTRIBUTING.md, \"Code style\"", file=sys.stderr)
        return 1
    print(f"The include blocks of all {len(files)} C and C++ sources are in order.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
