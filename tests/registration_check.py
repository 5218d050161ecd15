#!/usr/bin/env python3
"""Fails when a test of a GoogleTest program is run by no CTest entry.

The test programs are registered by hand, some as one CTest entry, some as
an entry for each group of tests (--gtest_filter), so that groups run side
by side or each in a process of its own. A suite added to a program, or a
group whose filter is mistyped, would then be built and never run, and the
entries would still all pass. This check lists every test of every
GoogleTest program of the build (--gtest_list_tests, under the build's
emulator on Windows) and every CTest entry of the build (ctest
--show-only=json-v1), and names each test that no entry's filter selects.
A program a script entry runs whole, rather than an entry of its own, says
so in its target property OSTREVAN_RUN_BY (tests/CMakeLists.txt).

    registration_check.py PROGRAMS CTEST BUILD_DIR [EMULATOR...]

PROGRAMS lists the build's GoogleTest programs, one a line: the program's
path, a tab, and the entry that runs it whole or nothing.
"""

import concurrent.futures
import json
import re
import subprocess
import sys


def wildcard_matches(pattern, name):
    """GoogleTest's wildcards: * for any text, ? for any one character."""
    regex = "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in pattern)
    return re.fullmatch(regex, name) is not None


def filter_selects(gtest_filter, name):
    """Whether a --gtest_filter value selects the test Suite.Name: any of
    its positive patterns (all tests when there are none) and none of the
    negative ones after the first '-'."""
    positive, _, negative = gtest_filter.partition("-")
    positives = [p for p in positive.split(":") if p] or ["*"]
    negatives = [p for p in negative.split(":") if p]
    return any(wildcard_matches(p, name) for p in positives) and not any(
        wildcard_matches(p, name) for p in negatives
    )


def listed_tests(emulator, program):
    """The program's tests as Suite.Name; the lines around the list (the
    main's greeting, a comment naming a parameter) are not tests."""
    run = subprocess.run(
        emulator + [program, "--gtest_list_tests"],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        stdin=subprocess.DEVNULL,
        check=False,
    )
    text = run.stdout.decode("utf-8", "replace").replace("\r", "")
    if run.returncode != 0:
        raise RuntimeError(
            f"{program} --gtest_list_tests ended with {run.returncode}: "
            + run.stderr.decode("utf-8", "replace")
        )
    tests = []
    suite = None
    for line in text.split("\n"):
        line = line.split("  #", 1)[0].rstrip()
        if re.fullmatch(r"\S+\.", line):
            suite = line
        elif suite and re.fullmatch(r"  \S+", line):
            tests.append(suite + line.strip())
    return tests


def entry_filters(entries, program):
    """The filter each enabled CTest entry that runs the program gives it,
    "*" for an entry without one."""
    filters = []
    for entry in entries:
        command = entry.get("command") or []
        props = {p["name"]: p["value"] for p in entry.get("properties", [])}
        if program not in command or props.get("DISABLED"):
            continue
        args = command[command.index(program) + 1 :]
        gtest_filter = "*"
        for i, arg in enumerate(args):
            if arg.startswith("--gtest_filter="):
                gtest_filter = arg.split("=", 1)[1]
            elif arg == "--gtest_filter" and i + 1 < len(args):
                gtest_filter = args[i + 1]
        filters.append((entry["name"], gtest_filter))
    return filters


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    programs_file, ctest, build_dir = argv[1:4]
    emulator = argv[4:]
    with open(programs_file, encoding="utf-8") as f:
        programs = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if not programs:
        print(f"no test programs in {programs_file}", file=sys.stderr)
        return 1
    shown = subprocess.run(
        [ctest, "--test-dir", build_dir, "--show-only=json-v1"],
        stdout=subprocess.PIPE,
        check=True,
    )
    entries = json.loads(shown.stdout)["tests"]
    names = {entry["name"] for entry in entries}

    # Each listing under Wine is a process start of its own: a few at once.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        listings = dict(
            zip(
                (p[0] for p in programs),
                pool.map(lambda p: listed_tests(emulator, p[0]), programs),
            )
        )

    unrun = []
    for program, run_by in programs:
        if run_by:
            if run_by not in names:
                unrun.append(f"{program}: run whole by {run_by}, which is no CTest entry")
            continue
        filters = entry_filters(entries, program)
        if not filters:
            unrun.append(f"{program}: no CTest entry runs it")
            continue
        for test in listings[program]:
            if not any(filter_selects(f, test) for _, f in filters):
                entries_named = ", ".join(f"{n} ({f})" for n, f in filters)
                unrun.append(f"{program}: {test} is run by none of {entries_named}")
    for line in unrun:
        print(line)
    total = sum(len(tests) for tests in listings.values())
    print(f"{len(programs)} test programs, {total} tests, {len(unrun)} not run by CTest")
    return 1 if unrun else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
