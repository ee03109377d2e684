#!/usr/bin/env python3
"""The Windows suite's results (tools/test-windows.sh): one GoogleTest XML
report per test program, the manifest of build-windows/windows-tests.txt.
Prints what passed, what was skipped and why, what was left out of the build
and why, and what failed; the exit status is 0 when nothing failed."""
import os
import sys
import xml.etree.ElementTree as ET

manifest, results = sys.argv[1], sys.argv[2]
passed, skipped, failed, left_out = 0, [], [], []
for line in open(manifest, encoding="utf-8"):
    kind, _, rest = line.strip().partition(" ")
    if kind == "left-out":
        name, _, reason = rest.partition("|")
        left_out.append((name, reason))
        continue
    if kind != "test":
        continue
    report = os.path.join(results, rest + ".xml")
    rc_file = os.path.join(results, rest + ".rc")
    rc = open(rc_file).read().strip() if os.path.exists(rc_file) else "none"
    try:
        cases = ET.parse(report).getroot().iter("testcase")
    except (OSError, ET.ParseError):
        failed.append((rest, "no report (exit status %s)" % rc))
        continue
    program_failed = False
    for case in cases:
        name = "%s.%s.%s" % (rest, case.get("classname"), case.get("name"))
        failure = case.find("failure")
        skip = case.find("skipped")
        if failure is not None:
            failed.append((name, (failure.get("message") or "").splitlines()[0:1]))
            program_failed = True
        elif skip is not None or case.get("result") == "skipped":
            message = (skip.get("message") if skip is not None else "") or ""
            skipped.append((name, message.strip().splitlines()[-1] if message.strip() else "(no reason given)"))
        else:
            passed += 1
    if rc != "0" and not program_failed:
        failed.append((rest, "exit status %s" % rc))

for name, reason in skipped:
    print("skipped: %s: %s" % (name, reason))
for name, reason in left_out:
    print("not built: %s: %s" % (name, reason))
for name, reason in failed:
    print("FAILED: %s: %s" % (name, reason))
print("suite under Wine: %d passed, %d skipped, %d failed; %d test files not built"
      % (passed, len(skipped), len(failed), len(left_out)))
sys.exit(1 if failed else 0)
