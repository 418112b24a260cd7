#!/usr/bin/env python3
"""Times the command, `lotwright [OPTION]... TRADES`, beside the dialogue, and on a file far
past the dialogue's limits. Prints figures; never fails on them.

1. The largest example, harbor-light.txt, reported whole to a file: the command's run beside
   the dialogue's run with both standard streams redirected (its answers from a file), the
   two taking turns run by run, every run on one CPU: the median CPU time of each and the
   median of their ratios, run by run; wall times as well, since the command's destination
   is written through a temporary file that is flushed to the disk and renamed. The command
   to standard output (/dev/null) too, which is the work without the destination.
2. A file of 10^5 trades (LOTWRIGHT_BENCH_TRADES), 50,000 purchases and 50,000 sales over the
   years 1971 to 2070, each sale about a year after its purchase, reported whole, and
   written as CSV: the best of a few runs, wall and
   CPU time, peak memory (the program's own high-water mark, read while it runs), the sizes
   of the file and of what was written.

The folder the runs work in is LOTWRIGHT_BENCH_DIR, or a temporary one; its file system is
printed, as the destination's flush depends on it."""

import datetime
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from measure_runs import file_system_of, line, peak_memory_kib, run_on_one_cpu

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lotwright")
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
LARGEST_EXAMPLE = "harbor-light.txt"
SECURITY = "HARBOR LIGHT ELECTRIC"
ALTERNATED_RUNS = 400
TRADES = int(os.environ.get("LOTWRIGHT_BENCH_TRADES", "100000"))
LARGE_RUNS = 5


def spawned_run(argv, directory, stdin_path):
    """CPU and wall time of one run in the folder, standard input from the file (or
    /dev/null), standard output and error discarded: the child's own resource usage, from its
    exec to its end. posix_spawn takes no folder, so the parent, which runs nothing else,
    stands in it meanwhile."""
    stdin = os.open(stdin_path or os.devnull, os.O_RDONLY)
    discard = os.open(os.devnull, os.O_WRONLY)
    previous = os.getcwd()
    os.chdir(directory)
    started = time.monotonic()
    try:
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, stdin, 0),
                                           (os.POSIX_SPAWN_DUP2, discard, 1),
                                           (os.POSIX_SPAWN_DUP2, discard, 2)])
    finally:
        os.chdir(previous)
        os.close(stdin)
        os.close(discard)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - started
    if status != 0:
        raise SystemExit(f"{argv} ended with status {status >> 8}")
    return usage.ru_utime + usage.ru_stime, wall


def example_beside_dialogue(directory):
    shutil.copy(os.path.join(EXAMPLES, LARGEST_EXAMPLE), directory)
    keys = os.path.join(directory, "keys")
    with open(keys, "wb") as f:
        f.write(f"\r{LARGEST_EXAMPLE}\rN\rreport.txt\r{SECURITY}\r".encode())
    runs = {
        "dialogue, redirected, report to REPORT.TXT": ([BINARY], keys),
        "command, report to report.txt": (
            [BINARY, LARGEST_EXAMPLE, "--security", SECURITY, "-o", "report.txt", "--quiet"], None),
        "command, report to standard output": (
            [BINARY, LARGEST_EXAMPLE, "--security", SECURITY, "--quiet"], None),
    }
    figures = {name: [] for name in runs}
    for _ in range(ALTERNATED_RUNS):
        for name, (argv, stdin) in runs.items():
            figures[name].append(spawned_run(argv, directory, stdin))
    with open(os.path.join(directory, "REPORT.TXT"), "rb") as a, \
            open(os.path.join(directory, "report.txt"), "rb") as b:
        same = a.read() == b.read()
    print(f"{LARGEST_EXAMPLE} ({os.path.getsize(os.path.join(directory, LARGEST_EXAMPLE))} bytes), "
          f"{ALTERNATED_RUNS} runs of each, taking turns; the two reports "
          f"{'are the same' if same else 'DIFFER'}")
    dialogue = figures["dialogue, redirected, report to REPORT.TXT"]
    for name, taken in figures.items():
        cpu = statistics.median(t[0] for t in taken) * 1e3
        wall = statistics.median(t[1] for t in taken) * 1e3
        line = f"  {name}: median CPU {cpu:.2f} ms, wall {wall:.2f} ms"
        if taken is not dialogue:
            cpu_ratios = [t[0] / d[0] for t, d in zip(taken, dialogue) if d[0] > 0]
            wall_ratios = [t[1] / d[1] for t, d in zip(taken, dialogue)]
            line += (f"; to the dialogue run by run: CPU median {statistics.median(cpu_ratios):.2f}, "
                     f"wall median {statistics.median(wall_ratios):.2f}")
        print(line)


def trade_line(day, amount, price, shares, description):
    return line(day.strftime("%y%m%d").encode(), amount, price, shares, description)


def many_trades(path, count):
    """count / 2 purchases and as many sales over 1971 to 2070, in date order, a few trades a
    day: the sale of a lot comes some 300 to 450 lots after its purchase, about a year later,
    so that the sales are matched across several lots and both terms have rows."""
    rng = random.Random(20250117)
    first = datetime.date(1971, 1, 1)
    days = (datetime.date(2070, 12, 31) - first).days
    events = []
    for lot in range(count // 2):
        shares = rng.randrange(1, 500)
        events.append((2 * lot, shares, rng.randrange(1000, 99000) / 1000))
        events.append((2 * lot + 600 + rng.randrange(300), -shares, rng.randrange(1000, 99000) / 1000))
    events.sort()
    last = events[-1][0]
    with open(path, "wb") as f:
        for position, shares, price in events:
            day = first + datetime.timedelta(days=position * days // last)
            f.write(trade_line(day, b"%.2f" % (shares * price), b"%.3f" % price, b"%d" % shares,
                               b"SOLD" if shares < 0 else b"BOUGHT"))


def watched_run(argv, directory):
    """Wall time, CPU time and peak memory of one run, its high-water mark read while it runs."""
    started = time.monotonic()
    process = subprocess.Popen(argv, cwd=directory, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0
    while process.poll() is None:
        peak = max(peak, peak_memory_kib(process.pid))
        time.sleep(0.001)
    wall = time.monotonic() - started
    summary = process.stderr.read().decode().strip()
    return wall, peak, summary


def large_file(directory):
    path = os.path.join(directory, "many.txt")
    many_trades(path, TRADES)
    print(f"{TRADES} trades ({os.path.getsize(path) / 1e6:.1f} MB), best of {LARGE_RUNS}:")
    for name, argv, output in (
            ("the report", [BINARY, "many.txt", "-o", "many-report.txt"], "many-report.txt"),
            ("the CSV", [BINARY, "many.txt", "--format", "csv", "-o", "many.csv"], "many.csv")):
        best = None
        for _ in range(LARGE_RUNS):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            wall, peak, summary = watched_run(argv, directory)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            if best is None or wall < best[0]:
                best = (wall, cpu, peak, summary)
        wall, cpu, peak, summary = best
        size = os.path.getsize(os.path.join(directory, output))
        print(f"  {name}: wall {wall * 1e3:.0f} ms, CPU {cpu * 1e3:.0f} ms, peak memory "
              f"{peak / 1024:.1f} MiB, {size / 1e6:.1f} MB written")
        print(f"    {summary}")


def main():
    print(f"every run on CPU {run_on_one_cpu()}")
    directory = tempfile.mkdtemp(prefix="lotwright-bench-", dir=os.environ.get("LOTWRIGHT_BENCH_DIR"))
    try:
        print(f"working in {directory} ({file_system_of(os.path.realpath(directory))})")
        example_beside_dialogue(directory)
        large_file(directory)
    finally:
        shutil.rmtree(directory, True)


if __name__ == "__main__":
    main()
