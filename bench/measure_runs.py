#!/usr/bin/env python3
"""Runs the whole program in stream mode on the largest input the limits allow (100
purchases and 100 sales, all matched), as installed and as the linker wrote it, beside
/bin/true, the floor of any process; and on two large files whose lines are all read and
then ignored, comment lines that hold no numbers and trade lines whose three numbers are
read and checked, beside `dd bs=512` reading the same file, which is the ceiling for reading
in blocks of 512 bytes. Prints wall time, CPU time and peak memory of each, and the ratios to
the baselines. Every run is on the same CPU. Never fails on figures.

The whole run has a second baseline, bench/io_floor of the same build: the run's system calls
with no work between them (the answers, the transaction file, the screen's lines, the report
cut and written in blocks of 512 bytes). What the file system does for the report depends on
the file system, which is printed: LOTWRIGHT_BENCH_DIR chooses the folder the runs work in.
Two more runs, taking turns with the others, divide the whole run's cost: --version (start-up
and exit) and the same answers with a year limit that leaves the report no row."""

import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lotwright")
LARGE_FILE_MB = int(os.environ.get("LOTWRIGHT_BENCH_MB", "100"))
WHOLE_RUNS = 600
LARGE_FILE_RUNS = 11
IO_FLOOR = os.path.join(os.path.dirname(BINARY), "bench", "io_floor")


def line(date, amount, price, shares, description=b"TRADE"):
    return b"%-6s %-21s %10s %10s %9s\r\n" % (date, description, amount, price, shares)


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


COMMENT_LINE = b"; a comment line that is long enough to be read but holds no numbers at all\r\n"
# Read, its numbers converted and checked, then ignored: shares from 0.0005 to 0.005 in size.
SMALL_LOT_LINE = line(b"870115", b"10.00", b"5.00", b"0.003", b"IGNORED SMALL LOT")


def write_lines(path, text_line, megabytes):
    """Written a block at a time: a forked child counts the parent's memory in its peak."""
    block = text_line * (1024 * 1024 // len(text_line))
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


def file_system_of(directory):
    """The type of the file system that holds the folder, from the longest mount point above it."""
    best, kind = "", "unknown"
    try:
        with open("/proc/mounts") as mounts:
            for entry in mounts:
                fields = entry.split()
                point = fields[1]
                inside = directory == point or directory.startswith(point.rstrip("/") + "/")
                if inside and len(point) > len(best):
                    best, kind = point, fields[2]
    except OSError:
        pass
    return kind


def cpu_of_run(argv, keys_path):
    """The CPU time of one run of argv, its standard input the file keys_path, its standard
    output discarded: the child's own resource usage, from its exec to its end."""
    keys = os.open(keys_path, os.O_RDONLY)
    discard = os.open(os.devnull, os.O_WRONLY)
    try:
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, keys, 0),
                                           (os.POSIX_SPAWN_DUP2, discard, 1)])
    finally:
        os.close(keys)
        os.close(discard)
    _, _, usage = os.wait4(pid, 0)
    return usage.ru_utime + usage.ru_stime


def alternated_runs(commands, runs):
    """`runs` CPU times of each command, given as its argv and the file of its answers, the
    commands taking turns run by run, so that what the machine does meanwhile falls on all of
    them alike."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for (argv, keys_path), taken in zip(commands, times):
            taken.append(cpu_of_run(argv, keys_path))
    return times


def installed_copy(binary):
    """The program as installing it leaves it: a fresh copy written in one sequential pass,
    beside the build's own file (the same file system). The linker writes its output in many
    small pieces, and the page cache keeps such a file in small pages, which cost a run a few
    per cent more to map than the larger ones a sequential write (an installation, or a
    reading from disk) leaves; /bin/true, the floor, is installed too."""
    folder = tempfile.mkdtemp(prefix="installed-", dir=os.path.dirname(binary))
    copy = os.path.join(folder, os.path.basename(binary))
    shutil.copyfile(binary, copy)
    os.chmod(copy, 0o755)
    return copy


def quartiles(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 4], ordered[(3 * len(ordered)) // 4]


def measure_dd(path):
    """Wall and CPU time of dd reading the file in blocks of 512 bytes."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    subprocess.run(["dd", f"if={path}", "of=/dev/null", "bs=512"], check=True,
                   stderr=subprocess.DEVNULL)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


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


def large_file(directory, name, text_line, description):
    """The best of LARGE_FILE_RUNS runs over the file, and of as many runs of dd, each run of
    the program followed by one of dd; and the median of the CPU ratios of those pairs, which
    the machine's load moves less than the best of either."""
    path = os.path.join(directory, name)
    write_lines(path, text_line, LARGE_FILE_MB)
    size = os.path.getsize(path)
    keys = b"\r" + name.encode() + b"\rN\rreport.txt\rBENCH\r"
    runs, dd_runs = [], []
    for _ in range(LARGE_FILE_RUNS):  # alternately, so that both see the same machine
        runs.append(measure(directory, keys))
        dd_runs.append(measure_dd(path))
    wall, cpu, peak, status = min(runs, key=lambda r: r[0])
    dd_wall, dd_cpu = min(dd_runs)
    print(f"{size / 1e6:.0f} MB of {description}: best of {LARGE_FILE_RUNS}: wall {wall:.3f} s, "
          f"CPU {cpu:.3f} s, {size / 1e6 / wall:.0f} MB/s, peak memory {peak} KiB, exit {status}")
    pair_ratios = [run[1] / dd_run[1] for run, dd_run in zip(runs, dd_runs)]
    print(f"  dd bs=512 over the same file: wall {dd_wall:.3f} s, CPU {dd_cpu:.3f} s; "
          f"ratio to dd: wall {wall / dd_wall:.2f}, CPU {cpu / dd_cpu:.2f}; CPU run by run: "
          f"median {statistics.median(pair_ratios):.2f} ({min(pair_ratios):.2f}-{max(pair_ratios):.2f})")
    os.remove(path)


def run_on_one_cpu():
    """Every run from here on, on one CPU (the last this process may use), which the runs
    inherit: a run that the scheduler moves to another CPU starts there with cold caches,
    which moved single figures by a tenth and more. Returns the CPU."""
    cpu = max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
    return cpu


def main():
    print(f"every run on CPU {run_on_one_cpu()}")
    directory = tempfile.mkdtemp(prefix="lotwright-bench-", dir=os.environ.get("LOTWRIGHT_BENCH_DIR"))
    try:
        with open(os.path.join(directory, "largest.txt"), "wb") as f:
            f.write(largest_input())
        keys = b"\rlargest.txt\rN\rreport.txt\rBENCH\r"
        # The same run up to the report, whose year limit leaves it no row: its own report
        # file (REPORT.TXT, which the other runs cut, stays full) is opened and cut, and
        # nothing is written to it.
        keys_without_rows = b"\rlargest.txt\rY\r1999\rempty.txt\rBENCH\r"
        runs = [measure(directory, keys) for _ in range(20)]
        best = min(runs, key=lambda r: r[1])
        print(f"largest input (100 purchases, 100 sales): best of 20: wall {best[0] * 1000:.2f} ms, "
              f"CPU {best[1] * 1000:.2f} ms (target under 5 ms), exit {best[3]}")
        with open(os.path.join(directory, "REPORT.TXT"), "rb") as f:
            report = f.read()
        details = sum(1 for l in report.split(b"\r\n") if l[:2] in (b"85", b"86", b"87"))
        report_lines = report.split(b"\r\n")[:-1]
        print(f"  report: {len(report_lines)} lines, {details} matched pieces")

        # The floor: the median CPU time of many runs, each run's own, alternating with
        # /bin/true given the same standard input.
        keys_path = os.path.join(directory, "keys.txt")
        with open(keys_path, "wb") as f:
            f.write(keys)
        keys_without_rows_path = os.path.join(directory, "keys_without_rows.txt")
        with open(keys_without_rows_path, "wb") as f:
            f.write(keys_without_rows)
        # What the program wrote to standard output, for the input-and-output floor.
        screen_path = os.path.join(directory, "screen.txt")
        with open(keys_path, "rb") as answers, open(screen_path, "wb") as screen:
            subprocess.run([BINARY], stdin=answers, stdout=screen, cwd=directory, check=False)
        io_floor = [IO_FLOOR, "largest.txt", screen_path, "REPORT.TXT", str(len(report))]
        has_io_floor = os.access(IO_FLOOR, os.X_OK)
        installed = installed_copy(BINARY)
        try:
            os.chdir(directory)
            commands = [([installed], keys_path), (["/bin/true"], keys_path),
                        ([BINARY], keys_path), ([installed, "--version"], keys_path),
                        ([installed], keys_without_rows_path)]
            if has_io_floor:
                commands.append((io_floor, keys_path))
            ours, floor, as_linked, start_and_exit, without_rows, *rest = alternated_runs(
                commands, WHOLE_RUNS)
        finally:
            shutil.rmtree(os.path.dirname(installed), ignore_errors=True)
        io = rest[0] if rest else []
        ours_median, floor_median = statistics.median(ours), statistics.median(floor)
        # The ratio in each tenth of the runs shows how far the machine's load moved it.
        tenth = WHOLE_RUNS // 10
        ratios = [statistics.median(ours[i:i + tenth]) / statistics.median(floor[i:i + tenth])
                  for i in range(0, WHOLE_RUNS, tenth)]
        low, high = quartiles(ratios)
        print(f"  median CPU of {WHOLE_RUNS} runs of the program as installed, alternating: "
              f"{ours_median * 1000:.2f} ms; /bin/true {floor_median * 1000:.2f} ms; ratio to the "
              f"floor {ours_median / floor_median:.2f} (by tenths of the runs {min(ratios):.2f}-"
              f"{max(ratios):.2f}, middle half {low:.2f}-{high:.2f})")
        linked_median = statistics.median(as_linked)
        print(f"  the build's own file, as the linker wrote it: {linked_median * 1000:.2f} ms, "
              f"{linked_median / floor_median:.2f} of the floor")
        # Where the run's cost lies, in parts of the floor: start-up and exit (--version), the
        # dialogue, reading and matching up to an empty report, and the report's rows.
        start_median = statistics.median(start_and_exit)
        without_rows_median = statistics.median(without_rows)
        print(f"  in parts of the floor: start-up and exit (--version) "
              f"{start_median / floor_median:.2f}; the dialogue, the reading and the matching "
              f"up to a report of no row {(without_rows_median - start_median) / floor_median:.2f}; "
              f"the report's {details} rows and their totals "
              f"{(ours_median - without_rows_median) / floor_median:.2f}")
        if has_io_floor:
            io_median = statistics.median(io)
            print(f"  the same input and output alone (bench/io_floor, report on "
                  f"{file_system_of(os.path.realpath(directory))}): {io_median * 1000:.2f} ms, "
                  f"{io_median / floor_median:.2f} of the floor; the program beyond it "
                  f"{(ours_median - io_median) * 1000:.2f} ms")
        else:
            print(f"  no {IO_FLOOR}: the input-and-output floor is not measured")

        large_file(directory, "ignored.txt", COMMENT_LINE, "comment lines (no numbers)")
        large_file(directory, "small_lots.txt", SMALL_LOT_LINE,
                   "trade lines (three numbers each, read, checked and ignored)")
    finally:
        os.chdir("/")
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
