#!/usr/bin/env python3
"""Counts what a run does rather than timing it, so that the figures do not move with the
machine's load: the instructions it executes (valgrind's callgrind, user space alone), its
system calls (strace -c, the execve that starts it included) and its page faults (the
kernel's record of the child, minor and major). For the runs that bench/measure_runs.py
times: the program as installed on the largest input the limits allow, answering as that
script's runs do, beside /bin/true given the same input and bench/io_floor making the same
system calls with no work between them; then the instructions a trade line costs, from two
files of trade lines whose numbers are read, checked and ignored (1 MB and
LOTWRIGHT_BENCH_MB, 100 unless it says otherwise), the difference of the two runs over the
difference of their lines. Needs valgrind and strace; never fails on figures.

    bench/measure_counts.py [build-release/lotwright]"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import measure_runs

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lotwright")
LARGE_FILE_MB = int(os.environ.get("LOTWRIGHT_BENCH_MB", "100"))
IO_FLOOR = os.path.join(os.path.dirname(BINARY), "bench", "io_floor")


def instructions(argv, keys_path, directory):
    """The instructions callgrind counts in the run, from its totals line."""
    counts = os.path.join(directory, "callgrind.out")
    with open(keys_path, "rb") as keys:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={counts}", *argv],
                       stdin=keys, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       cwd=directory, check=False)
    with open(counts) as f:
        totals = re.search(r"^totals:\s+(\d+)", f.read(), re.MULTILINE)
    os.remove(counts)
    return int(totals.group(1))


def system_calls(argv, keys_path, directory):
    """The calls of strace's summary line: "100.00 0.001 6 164 2 total"."""
    summary = os.path.join(directory, "strace.out")
    with open(keys_path, "rb") as keys:
        subprocess.run(["strace", "-f", "-c", "-o", summary, *argv], stdin=keys,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=directory,
                       check=False)
    with open(summary) as f:
        total = [line.split() for line in f if line.rstrip().endswith(" total")][-1]
    os.remove(summary)
    return int(total[3])


def page_faults(argv, keys_path, directory):
    """Minor and major page faults of the run, the child's own."""
    with open(keys_path, "rb") as keys, open(os.devnull, "wb") as discard:
        run = subprocess.Popen(argv, stdin=keys, stdout=discard, cwd=directory)
        _, _, usage = os.wait4(run.pid, 0)
    return usage.ru_minflt + usage.ru_majflt


def count_lines(path):
    with open(path, "rb") as f:
        return sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))


def main():
    for tool in ("valgrind", "strace"):
        if shutil.which(tool) is None:
            raise SystemExit(f"{tool} is not installed: the counts need it")
    directory = tempfile.mkdtemp(prefix="lotwright-counts-",
                                 dir=os.environ.get("LOTWRIGHT_BENCH_DIR"))
    installed = measure_runs.installed_copy(BINARY)
    try:
        with open(os.path.join(directory, "largest.txt"), "wb") as f:
            f.write(measure_runs.largest_input())
        keys_path = os.path.join(directory, "keys.txt")
        with open(keys_path, "wb") as f:
            f.write(b"\rlargest.txt\rN\rreport.txt\rBENCH\r")
        # What the program wrote to standard output, for the input-and-output floor.
        screen_path = os.path.join(directory, "screen.txt")
        with open(keys_path, "rb") as answers, open(screen_path, "wb") as screen:
            subprocess.run([installed], stdin=answers, stdout=screen, cwd=directory, check=False)
        report_bytes = os.path.getsize(os.path.join(directory, "REPORT.TXT"))
        runs = [("the largest input, as installed", [installed]), ("/bin/true", ["/bin/true"])]
        if os.access(IO_FLOOR, os.X_OK):
            runs.append(("bench/io_floor", [IO_FLOOR, "largest.txt", screen_path, "REPORT.TXT",
                                            str(report_bytes)]))
        else:
            print(f"no {IO_FLOOR}: the input-and-output floor is not counted")
        for name, argv in runs:
            print(f"{name}: {instructions(argv, keys_path, directory) / 1e6:.2f} M instructions, "
                  f"{system_calls(argv, keys_path, directory)} system calls, "
                  f"{page_faults(argv, keys_path, directory)} page faults")

        counted = []
        for megabytes in (1, LARGE_FILE_MB):
            path = os.path.join(directory, "small_lots.txt")
            measure_runs.write_lines(path, measure_runs.SMALL_LOT_LINE, megabytes)
            lines_keys = os.path.join(directory, "lines_keys.txt")
            with open(lines_keys, "wb") as f:
                f.write(b"\rsmall_lots.txt\rN\rreport.txt\rBENCH\r")
            counted.append((count_lines(path), instructions([installed], lines_keys, directory)))
            os.remove(path)
        (few, few_instructions), (many, many_instructions) = counted
        print(f"{LARGE_FILE_MB} MB of trade lines (three numbers each, read, checked and ignored): "
              f"{many_instructions / 1e6:.0f} M instructions, "
              f"{(many_instructions - few_instructions) / (many - few):.0f} a line")
    finally:
        shutil.rmtree(os.path.dirname(installed), ignore_errors=True)
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
