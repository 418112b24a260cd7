#!/usr/bin/env python3
"""Runs two builds of the money conformance program and compares their digests line by line.

The reference is this machine's build; the candidate is another build of the same program
(another optimisation level, another compiler, or another CPU's build run under qemu-user).
Exit status: 0 when every category agrees, 1 on any difference or failed run, 77 (the tests'
skip code) when the candidate or its emulator is not there, unless --require makes that a
failure too. The time of each run is printed, as a figure, never as a check.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

SKIPPED = 77


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--percent", type=int, default=100,
                        help="share of the full sweep both programs run (1 to 100)")
    parser.add_argument("--reference", required=True, help="this machine's money_digest")
    parser.add_argument("--name", required=True, help="what the candidate is, for the report")
    parser.add_argument("--candidate", required=True, help="the other build's money_digest")
    parser.add_argument("--emulator",
                        help="run the candidate under this qemu-user program (NAME or "
                             "NAME-static, whichever is installed)")
    parser.add_argument("--rebuild",
                        help="bring this build folder of the candidate up to date first, "
                             "when it has been configured")
    parser.add_argument("--cmake", default="cmake", help="the cmake program for --rebuild")
    parser.add_argument("--missing-hint", default="",
                        help="printed when the candidate is missing")
    parser.add_argument("--require", action="store_true",
                        help="a missing candidate or emulator fails instead of skipping")
    return parser.parse_args()


def unavailable(arguments, reason):
    verdict = "FAILED" if arguments.require else "SKIPPED"
    print(f"{verdict}: {arguments.name}: {reason}")
    return 1 if arguments.require else SKIPPED


def find_emulator(name):
    for program in (name, name + "-static"):
        found = shutil.which(program)
        if found:
            return found
    return None


def run_digest(label, command, percent):
    """The digest lines of one run, or None when the run failed."""
    started = time.monotonic()
    result = subprocess.run(command + [str(percent)], capture_output=True, text=True)
    seconds = time.monotonic() - started
    print(f"{label}: {' '.join(command)} ({seconds:.1f} s)")
    if result.returncode != 0:
        print(f"FAILED: {label} ended with status {result.returncode}\n{result.stderr}")
        return None
    return result.stdout.splitlines()


def category_of(line):
    return line.split()[0] if line.split() else line


def main():
    arguments = parse_arguments()
    candidate = [arguments.candidate]
    if arguments.emulator:
        emulator = find_emulator(arguments.emulator)
        if emulator is None:
            return unavailable(arguments, f"neither {arguments.emulator} nor "
                                          f"{arguments.emulator}-static is installed")
        candidate = [emulator, arguments.candidate]
    if arguments.rebuild and os.path.exists(os.path.join(arguments.rebuild, "CMakeCache.txt")):
        build = subprocess.run([arguments.cmake, "--build", arguments.rebuild,
                                "--target", "money_digest"], capture_output=True, text=True)
        if build.returncode != 0:
            print(f"FAILED: the build in {arguments.rebuild} could not be brought up to date\n"
                  f"{build.stdout}{build.stderr}")
            return 1
    if not os.path.isfile(arguments.candidate):
        hint = f"; {arguments.missing_hint}" if arguments.missing_hint else ""
        return unavailable(arguments, f"no program at {arguments.candidate}{hint}")

    reference_lines = run_digest("reference", [arguments.reference], arguments.percent)
    candidate_lines = run_digest(arguments.name, candidate, arguments.percent)
    if reference_lines is None or candidate_lines is None:
        return 1

    print("\n".join(reference_lines))
    mismatches = []
    for index in range(max(len(reference_lines), len(candidate_lines))):
        ours = reference_lines[index] if index < len(reference_lines) else "(missing)"
        theirs = candidate_lines[index] if index < len(candidate_lines) else "(missing)"
        if ours != theirs:
            mismatches.append((category_of(ours), ours, theirs))
    if mismatches:
        for category, ours, theirs in mismatches:
            print(f"MISMATCH in {category}:\n  reference:       {ours}\n"
                  f"  {arguments.name + ':':16} {theirs}")
        print(f"FAILED: {len(mismatches)} of {len(reference_lines)} lines differ "
              f"between the reference and {arguments.name}")
        return 1
    print(f"{arguments.name}: all {len(reference_lines)} lines agree with the reference")
    return 0


if __name__ == "__main__":
    sys.exit(main())
