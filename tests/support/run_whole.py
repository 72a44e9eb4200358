#!/usr/bin/env python3
"""Runs a test program's cases in one process and gives each case's result as a test of its own.

Every test process of the sanitized build maps the project's shared library and the sanitizers'
shadow memory, which costs more than most unit tests themselves; so a program of quick cases runs
once, and CTest still has one test per case, each reading its result from that run.

    run_whole.py run PROGRAM           runs every case of PROGRAM; fails when the program broke
                                       off (crash, sanitizer report, leak) rather than reporting
    run_whole.py PROGRAM --gtest_list_tests ...
                                       lists the cases (CTest's discovery runs this)
    run_whole.py PROGRAM --gtest_filter=SUITE.CASE ...
                                       the result of one case of the last run: its failures and
                                       what it printed; fails if it failed or has no result
"""

import json
import os
import subprocess
import sys

# The sanitizers' exit status, set apart from the 1 of a test framework that reports failures.
SANITIZER_STATUS = 86


def result_file(program):
    return program + ".result.json"


def log_file(program):
    return program + ".result.log"


def run(program):
    result = result_file(program)
    log = log_file(program)
    for stale in (result, log):
        if os.path.exists(stale):
            os.remove(stale)
    environment = dict(os.environ)
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        words = environment.get(name, "")
        environment[name] = (words + ":" if words else "") + "exitcode=%d" % SANITIZER_STATUS
    with open(log, "wb") as out:
        status = subprocess.call([program, "--gtest_output=json:" + result], stdout=out,
                                 stderr=subprocess.STDOUT, env=environment)
    complete = False
    try:
        with open(result, encoding="utf-8") as f:
            complete = "testsuites" in json.load(f)
    except (OSError, ValueError):
        pass
    # Failed cases are shown by their own tests; anything else that ended the run is shown here.
    if complete and status in (0, 1):
        print("%s: the cases ran, exit status %d" % (os.path.basename(program), status))
        return 0
    with open(log, encoding="utf-8", errors="replace") as f:
        text = f.read()
    print(text[-20000:])
    print("%s: the run broke off (exit status %d)%s" %
          (os.path.basename(program), status, "" if complete else ", results incomplete"))
    return 1


def case_output(program, name):
    """What the run printed between the case's start and end lines."""
    try:
        with open(log_file(program), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return ""
    start = "[ RUN      ] " + name
    inside = []
    for line in lines:
        if line == start:
            inside = [line]
        elif inside:
            inside.append(line)
            if line.startswith(("[       OK ] " + name, "[  FAILED  ] " + name, "[  SKIPPED ] " + name)):
                break
    return "\n".join(inside)


def report(program, name):
    try:
        with open(result_file(program), encoding="utf-8") as f:
            suites = json.load(f)["testsuites"]
    except (OSError, ValueError, KeyError):
        suites = []
    for suite in suites:
        for case in suite.get("testsuite", []):
            if suite["name"] + "." + case["name"] != name:
                continue
            print(case_output(program, name))
            if case.get("result") == "SKIPPED":
                print("[  SKIPPED ] " + name)
                return 0
            failures = case.get("failures", [])
            for failure in failures:
                print(failure.get("failure", ""))
            if case.get("status") != "RUN":
                print("%s did not run" % name)
                return 1
            return 1 if failures else 0
    print(case_output(program, name))
    print("%s has no result: %s did not run to its end (see its run's test)" %
          (name, os.path.basename(program)))
    return 1


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "run":
        return run(arguments[1])
    program, options = arguments[0], arguments[1:]
    if "--gtest_list_tests" in options:
        return subprocess.call([program] + options)
    for option in options:
        if option.startswith("--gtest_filter="):
            return report(program, option[len("--gtest_filter="):])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
