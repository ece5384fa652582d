#!/usr/bin/env python3
"""Lists the tests a ctest run did not run, with why: a skipped GoogleTest case with the message it gave
GTEST_SKIP(), and a suite that was not built (ctest's placeholder for it is disabled). ctest shows a skip's
reason only with -V; this reads the JUnit file of `ctest --output-junit FILE` and prints one line a test."""

import sys
import xml.etree.ElementTree as ET

NOT_BUILT = "_NOT_BUILT"


def skip_reason(output):
    """The message a GoogleTest case gave when it skipped: the lines after "FILE:LINE: Skipped"."""
    lines = output.splitlines()
    for at, line in enumerate(lines):
        if line.endswith(": Skipped"):
            reason = []
            for following in lines[at + 1:]:
                if following.startswith("[  SKIPPED ]") or following.startswith("[       OK ]"):
                    break
                if following.strip():
                    reason.append(following.strip())
            return " ".join(reason) or "no reason given"
    return "no reason given"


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
    for case in cases:
        name = case.get("name", "")
        status = case.get("status", "")
        if status == "disabled" and name.endswith(NOT_BUILT):
            told.append("%s: not run: the suite %s was not built" % (name, name[: -len(NOT_BUILT)]))
        elif status == "disabled":
            told.append("%s: not run: disabled" % name)
        elif case.find("skipped") is not None:
            output = case.findtext("system-out") or ""
            told.append("%s: %s" % (name, skip_reason(output)))
    if told:
        print("Tests not run (%d), and why:" % len(told))
        for line in told:
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
