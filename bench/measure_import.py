#!/usr/bin/env python3
"""Converts a broker's export of 100,000 rows (about 7 MB; LOTWRIGHT_BENCH_ROWS says
otherwise) with lotwright-import and prints the time it takes and its peak memory, for two
exports: every row a trade of the one security kept (written with --no-list-limits, the most
the conversion holds), and the same rows spread over 1000 securities, one of them kept. The
peak is the kernel's record of the program's largest resident size (ru_maxrss of the child).
Never fails on figures.

    bench/measure_import.py [build-release/lotwright-import]"""

import os
import resource
import subprocess
import sys
import tempfile
import time

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lotwright-import")
ROWS = int(os.environ.get("LOTWRIGHT_BENCH_ROWS", "100000"))
RUNS = 3


def write_export(path, securities):
    """Newest first, as most brokers list: buys and sells of a few shares, a day apart."""
    with open(path, "w", newline="") as f:
        f.write("Date,Action,Symbol,Description,Quantity,Price,Amount\r\n")
        for row in range(ROWS, 0, -1):
            day = row // 4
            date = f"{1990 + day // 336}-{day // 28 % 12 + 1:02d}-{day % 28 + 1:02d}"
            symbol = f"S{row % securities:03d}"
            selling = row // securities % 4 == 3
            shares = 3 if selling else 1
            price = 10 + row % 90
            amount = f"{shares * price:,.2f}"
            action = "Sell" if selling else "Buy"
            f.write(f'{date},{action},{symbol},"{action} {shares} {symbol} Corp., common",{shares},'
                    f'${price}.00,"${amount}"\r\n')
    return os.path.getsize(path)


def measure(arguments):
    """The best of RUNS runs' seconds, and the largest peak in kilobytes."""
    best = None
    peak = 0
    for _ in range(RUNS):
        started = time.perf_counter()
        run = subprocess.Popen([BINARY, *arguments], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
        _, status, usage = os.wait4(run.pid, 0)
        seconds = time.perf_counter() - started
        run.stderr.close()
        if os.waitstatus_to_exitcode(status) != 0:
            print(f"  the run of {arguments} ended with status {os.waitstatus_to_exitcode(status)}")
        best = seconds if best is None else min(best, seconds)
        peak = max(peak, usage.ru_maxrss)
    return best, peak


def main():
    with tempfile.TemporaryDirectory() as directory:
        for securities, arguments in ((1, ["--no-list-limits", "--symbol", "S000"]),
                                      (1000, ["--symbol", "S007"])):
            path = os.path.join(directory, "export.csv")
            size = write_export(path, securities)
            seconds, peak = measure([*arguments, path])
            kept = "every row kept" if securities == 1 else f"one of {securities} securities kept"
            print(f"{ROWS} rows, {size / 1e6:.1f} MB, {kept}: {seconds:.3f} s, "
                  f"peak {peak / 1024:.1f} MB ({peak * 1024 / ROWS:.0f} bytes a row)")


if __name__ == "__main__":
    main()
