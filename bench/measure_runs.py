#!/usr/bin/env python3
"""Runs the whole program in stream mode on the largest input the limits allow (100
purchases and 100 sales, all matched) and on a large file whose lines are all read and
ignored, and prints wall time, CPU time and peak memory of each. Never fails on figures."""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lotwright")
LARGE_FILE_MB = int(os.environ.get("LOTWRIGHT_BENCH_MB", "100"))


def line(date, amount, price, shares):
    return b"%-6s %-21s %10s %10s %9s\r\n" % (date, b"TRADE", amount, price, shares)


def largest_input():
    purchases = [line(b"85%02d%02d" % (1 + i // 28, 1 + i % 28), b"%.2f" % (100 + i * 1.37),
                      b"%.3f" % (1 + i * 0.011), b"%d" % (10 + i)) for i in range(100)]
    total = sum(10 + i for i in range(100))
    sales, left = [], total
    for i in range(100):
        shares = total // 100 + (1 if i < total % 100 else 0)
        left -= shares
        sales.append(line(b"88%02d%02d" % (1 + i // 28, 1 + i % 28), b"-%.2f" % (shares * 3.21),
                          b"3.210", b"-%d" % shares))
    return b"".join(purchases + sales)


def ignored_lines(megabytes):
    heading = b"; a comment line that is long enough to be read but holds no numbers at all\r\n"
    return heading * (megabytes * 1024 * 1024 // len(heading))


def measure(name, directory, keys):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    completed = subprocess.run([BINARY], input=keys, cwd=directory, stdout=subprocess.DEVNULL)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_maxrss, completed.returncode


def main():
    directory = tempfile.mkdtemp(prefix="lotwright-bench-")
    try:
        with open(os.path.join(directory, "largest.txt"), "wb") as f:
            f.write(largest_input())
        keys = b"\rlargest.txt\rN\rreport.txt\rBENCH\r"
        runs = [measure("largest", directory, keys) for _ in range(20)]
        best = min(runs, key=lambda r: r[1])
        print(f"largest input (100 purchases, 100 sales): best of 20: wall {best[0] * 1000:.2f} ms, "
              f"CPU {best[1] * 1000:.2f} ms (target under 5 ms), exit {best[3]}")
        with open(os.path.join(directory, "report.txt"), "rb") as f:
            report_lines = f.read().count(b"\r\n")
        print(f"  report: {report_lines} lines")

        path = os.path.join(directory, "ignored.txt")
        with open(path, "wb") as f:
            f.write(ignored_lines(LARGE_FILE_MB))
        size = os.path.getsize(path)
        wall, cpu, peak, status = measure("ignored", directory, b"\rignored.txt\rN\rreport.txt\rBENCH\r")
        print(f"{size / 1e6:.0f} MB of ignored lines: wall {wall:.3f} s, CPU {cpu:.3f} s, "
              f"{size / 1e6 / wall:.0f} MB/s (target 200 MB/s), peak memory {peak} KiB, exit {status}")
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
