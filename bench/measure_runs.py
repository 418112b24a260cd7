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


def write_ignored_lines(path, megabytes):
    """Written a block at a time: a forked child counts the parent's memory in its peak."""
    heading = b"; a comment line that is long enough to be read but holds no numbers at all\r\n"
    block = heading * (1024 * 1024 // len(heading))
    with open(path, "wb") as f:
        for _ in range(megabytes):
            f.write(block)


def peak_memory_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def measure(directory, keys):
    """Wall time, CPU time, peak memory (the program's own high-water mark, read while it
    runs: a forked child's resource usage would count the parent's pages too) and status."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    with subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, cwd=directory) as program:
        program.stdin.write(keys)
        program.stdin.close()
        peak = 0
        while program.poll() is None:
            peak = max(peak, peak_memory_kib(program.pid))
            time.sleep(0.005)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, peak, program.returncode


def main():
    directory = tempfile.mkdtemp(prefix="lotwright-bench-")
    try:
        with open(os.path.join(directory, "largest.txt"), "wb") as f:
            f.write(largest_input())
        keys = b"\rlargest.txt\rN\rreport.txt\rBENCH\r"
        runs = [measure(directory, keys) for _ in range(20)]
        best = min(runs, key=lambda r: r[1])
        print(f"largest input (100 purchases, 100 sales): best of 20: wall {best[0] * 1000:.2f} ms, "
              f"CPU {best[1] * 1000:.2f} ms (target under 5 ms), exit {best[3]}")
        with open(os.path.join(directory, "REPORT.TXT"), "rb") as f:
            report = f.read()
        details = sum(1 for l in report.split(b"\r\n") if l[:2] in (b"85", b"86", b"87"))
        report_lines = report.split(b"\r\n")[:-1]
        print(f"  report: {len(report_lines)} lines, {details} matched pieces")

        path = os.path.join(directory, "ignored.txt")
        write_ignored_lines(path, LARGE_FILE_MB)
        size = os.path.getsize(path)
        wall, cpu, peak, status = measure(directory, b"\rignored.txt\rN\rreport.txt\rBENCH\r")
        print(f"{size / 1e6:.0f} MB of ignored lines: wall {wall:.3f} s, CPU {cpu:.3f} s, "
              f"{size / 1e6 / wall:.0f} MB/s (target 200 MB/s), peak memory {peak} KiB, exit {status}")
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
