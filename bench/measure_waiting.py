#!/usr/bin/env python3
"""Measures the program on a real terminal (tmux at 80x25): the time from start until the
start screen is drawn, the CPU it uses per wall second while it waits (the 5-second start
screen, then a prompt), and its peak memory. Prints the figures; never fails on them."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/lotwright")
TICKS = os.sysconf("SC_CLK_TCK")


def tmux(socket, *arguments):
    return subprocess.run(["tmux", "-S", socket, "-f", "/dev/null", *arguments], check=True,
                          stdout=subprocess.PIPE).stdout.decode()


def cpu_seconds(pid):
    """Time on a CPU in nanoseconds from the scheduler, finer than the clock ticks of stat."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except OSError:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def program_pid(socket):
    shell = int(tmux(socket, "display-message", "-p", "-t", "bench", "#{pane_pid}").strip())
    return shell


def main():
    if shutil.which("tmux") is None:
        print("tmux is not installed; nothing measured")
        return
    directory = tempfile.mkdtemp(prefix="lotwright-bench-")
    socket = os.path.join(directory, "tmux")
    try:
        started = time.monotonic()
        tmux(socket, "new-session", "-d", "-x", "80", "-y", "25", "-s", "bench", "exec " + BINARY)
        while "Press Enter" not in tmux(socket, "capture-pane", "-p", "-t", "bench"):
            time.sleep(0.002)
        drawn = time.monotonic() - started
        pid = program_pid(socket)

        cpu_before, wall_before = cpu_seconds(pid), time.monotonic()
        while "Input file spec" not in tmux(socket, "capture-pane", "-p", "-t", "bench"):
            time.sleep(0.1)
        start_wait_cpu = (cpu_seconds(pid) - cpu_before) / (time.monotonic() - wall_before)

        cpu_before, wall_before = cpu_seconds(pid), time.monotonic()
        time.sleep(5)
        prompt_cpu = (cpu_seconds(pid) - cpu_before) / (time.monotonic() - wall_before)
        peak = peak_memory_kib(pid)
        tmux(socket, "send-keys", "-t", "bench", "-l", "END")
        tmux(socket, "send-keys", "-t", "bench", "Enter")

        print(f"start screen drawn after:        {drawn * 1000:8.1f} ms (includes tmux start-up)")
        print(f"CPU per wall second, start wait: {start_wait_cpu:10.6f}  (target below 0.01)")
        print(f"CPU per wall second, at prompt:  {prompt_cpu:10.6f}  (target below 0.01)")
        print(f"peak memory (VmHWM):             {peak:8d} KiB")
    finally:
        subprocess.run(["tmux", "-S", socket, "kill-server"], stderr=subprocess.DEVNULL)
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
