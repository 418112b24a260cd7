#!/usr/bin/env python3
"""Reads a large transaction file (1 GB unless LOTWRIGHT_BENCH_MB says otherwise) of lines
that are read and checked but hold no numbers, and prints the read rate, the CPU time and
the peak memory of the program, beside the peak for a 1 MB file: the reader holds one block
and one line at a time, so the two peaks should be the same. Never fails on figures.

The peak is the kernel's own record of the program's largest resident size (VmHWM in
/proc), read once the file has been read and the program waits at its next question; the
time runs from the file name's Enter to that question."""

import os
import subprocess
import sys
import tempfile
import time

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lotwright")
LARGE_FILE_MB = int(os.environ.get("LOTWRIGHT_BENCH_MB", "1024"))
LINE = b"; a comment line that is long enough to be read but holds no numbers at all\r\n"
NEXT_QUESTION = b"Do you want limit computation of gains to a particular year? "


def write_file(path, megabytes):
    block = LINE * (1024 * 1024 // len(LINE))
    with open(path, "wb") as f:
        for _ in range(megabytes):
            f.write(block)
    return os.path.getsize(path)


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for entry in f:
            if entry.startswith(name + ":"):
                return int(entry.split()[1])
    return -1


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(directory, name):
    """Seconds to read the file, CPU seconds of the whole run so far, peak memory in KiB."""
    program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=directory)
    program.stdin.write(b"\r")
    program.stdin.flush()
    output = b""
    while not output.endswith(b"or END: "):
        output += os.read(program.stdout.fileno(), 4096)
    started = time.monotonic()
    program.stdin.write(name + b"\r")
    program.stdin.flush()
    while not output.endswith(NEXT_QUESTION):
        data = os.read(program.stdout.fileno(), 4096)
        if not data:
            raise SystemExit(f"the program ended before reading the whole file: {output[-300:]!r}")
        output += data
    seconds = time.monotonic() - started
    peak = status_field(program.pid, "VmHWM")
    cpu = cpu_seconds(program.pid)
    program.kill()
    program.wait()
    return seconds, cpu, peak


def main():
    directory = tempfile.mkdtemp(prefix="lotwright-bench-")
    try:
        small_size = write_file(os.path.join(directory, "small.txt"), 1)
        _, _, small_peak = measure(directory, b"small.txt")
        size = write_file(os.path.join(directory, "large.txt"), LARGE_FILE_MB)
        os.remove(os.path.join(directory, "small.txt"))
        seconds, cpu, peak = measure(directory, b"large.txt")
        print(f"{size / 2**20:.0f} MiB of {len(LINE)}-byte lines read and checked: "
              f"{seconds:.2f} s, {size / 2**20 / seconds:.0f} MiB/s, CPU {cpu:.2f} s, "
              f"peak memory {peak} KiB")
        print(f"{small_size / 2**20:.0f} MiB of the same lines: peak memory {small_peak} KiB "
              f"(difference {peak - small_peak} KiB)")
    finally:
        for entry in os.listdir(directory):
            os.remove(os.path.join(directory, entry))
        os.rmdir(directory)


if __name__ == "__main__":
    main()
