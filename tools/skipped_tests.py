#!/usr/bin/env python3
"""Lists the tests a ctest run did not run, with why: each skipped GoogleTest case with the message it gave
GTEST_SKIP(), and a suite that was not built (ctest's placeholder for it is disabled). ctest shows a skip's
reason only with -V, and runs a suite's cases as one test; this reads the JUnit file of `ctest --output-junit FILE` and prints one line a test.
ctest keeps only so much of a test's output (--test-output-size-passed, --test-output-size-failed); the skips in a part
it removed cannot be read, and each suite whose output was cut is named, so that a short list is never taken
for a whole one."""

import re
import sys
import xml.etree.ElementTree as ET

NOT_BUILT = "_NOT_BUILT"
# What ctest writes where it removed a part of a test's output.
CUT = re.compile(r"\[This part of the test output was removed since it exceeds the threshold of (\d+) bytes\.\]")


def skipped_cases(output, suite):
    """Each GoogleTest case of a suite's output that skipped, with the message it gave GTEST_SKIP(): the lines
    after "FILE:LINE: Skipped". A skip before any case ran (in the suite's own set-up) is the suite's."""
    told = []
    current = suite
    reason = None
    for line in output.splitlines():
        if line.startswith("[ RUN      ] "):
            current = line[len("[ RUN      ] "):].strip()
        elif line.endswith(": Skipped"):
            reason = []
        elif reason is not None:
            if line.startswith("["):
                told.append((current, " ".join(reason) or "no reason given"))
                reason = None
            elif line.strip():
                reason.append(line.strip())
    if reason is not None:
        told.append((current, " ".join(reason) or "no reason given"))
    return told


def main():
    if len(sys.argv) != 2:
        print("usage: skipped_tests.py CTEST-JUNIT.xml", file=sys.stderr)
        return 2
    try:
        cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
    except (OSError, ET.ParseError) as error:
        print("skipped_tests.py: cannot read %s: %s" % (sys.argv[1], error), file=sys.stderr)
        return 1
    told = []
    cut = []
    for case in cases:
        name = case.get("name", "")
        status = case.get("status", "")
        if status == "disabled" and name.endswith(NOT_BUILT):
            told.append("%s: not run: the suite %s was not built" % (name, name[: -len(NOT_BUILT)]))
        elif status == "disabled":
            told.append("%s: not run: disabled" % name)
        else:
            # ctest runs a GoogleTest suite as one test: its skipped cases are read from its output.
            output = case.findtext("system-out") or ""
            for skipped, reason in skipped_cases(output, name):
                told.append("%s: %s" % (skipped, reason))
            limit = CUT.search(output)
            if limit:
                cut.append("%s: ctest kept only %s bytes of its output" % (name, limit.group(1)))
    if told:
        print("Tests not run (%d), and why:" % len(told))
        for line in told:
            print("  " + line)
    if cut:
        print("Skips that may be missing: ctest cut the output of %d %s, and a skip in a part it removed is not"
              " listed (a larger --test-output-size-passed or --test-output-size-failed keeps it whole):"
              % (len(cut), "suite" if len(cut) == 1 else "suites"))
        for line in cut:
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
