"""The command line: --help and --version answer on standard output with status 0, an
argument that cannot be taken is refused on standard error with status 2, and none of them
touches the terminal. The version shown is the one of the start screen, the manual page and
the package: the project's version. (The runs of a transaction file are test_command.py's.)"""

import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import termios
import time
import unittest

from lotwright_run import BINARY, StreamTestCase

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
VERSION = os.environ.get("LOTWRIGHT_VERSION")
TRY_HELP = b"Try 'lotwright --help'.\n"


def run(*arguments, **streams):
    settings = {"stdin": subprocess.DEVNULL, "stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
    settings.update(streams)
    return subprocess.run([BINARY, *arguments], timeout=30, **settings)


class Answers(unittest.TestCase):
    def test_help_tells_what_the_program_does_and_where_the_manual_is(self):
        completed = run("--help")
        self.assertEqual(completed.returncode, 0)
        self.assertEqual(completed.stderr, b"")
        text = completed.stdout.decode("ascii")
        self.assertTrue(text.startswith("Usage: lotwright [OPTION]... TRADES\n  or:  lotwright\n"),
                        text)
        for part in ("capital gains", "first in, first out", "on the terminal",
                     "standard\ninput when that is redirected", "--year", "--security", "--output",
                     "--format", "--ignore-bad-lines", "--quiet", "--help", "--version",
                     "man lotwright"):
            with self.subTest(part):
                self.assertIn(part, text)

    def test_version_names_the_program_and_its_version(self):
        completed = run("--version")
        self.assertEqual(completed.returncode, 0)
        self.assertEqual(completed.stderr, b"")
        lines = completed.stdout.decode("ascii").splitlines()
        self.assertEqual(lines[0], f"lotwright {VERSION or '1.09'}")
        self.assertEqual(lines[1], "Copyright (c) 2026 the Lotwright authors")
        self.assertTrue(lines[2].startswith("License: MIT."), lines)

    def test_an_argument_that_cannot_be_taken_is_refused_by_name(self):
        cases = [
            (["--bogus"], b"lotwright: unrecognized option '--bogus'\n"),
            (["-h"], b"lotwright: unrecognized option '-h'\n"),
            (["a.txt", "b.txt"], b"lotwright: extra operand 'b.txt'\n"),
            (["--quiet"], b"lotwright: missing file operand\n"),
            (["a.txt", "--year", "x"],
             b"lotwright: --year 'x' is not a year: write it as 2024, 24, 1987 or 87\n"),
        ]
        for arguments, first_line in cases:
            with self.subTest(arguments=arguments):
                completed = run(*arguments)
                self.assertEqual(completed.returncode, 2)
                self.assertEqual(completed.stdout, b"")
                self.assertEqual(completed.stderr, first_line + TRY_HELP)

    def test_an_answer_that_cannot_be_written_is_a_failure(self):
        with open("/dev/full", "wb") as full:
            completed = run("--help", stdout=full)
        self.assertEqual(completed.returncode, 1)
        self.assertEqual(completed.stderr, b"lotwright: write error on standard output\n")

    def test_the_answers_read_no_key(self):
        for arguments in (["--help"], ["--version"], ["--bogus"]):
            with self.subTest(arguments=arguments):
                read, write = os.pipe()
                os.write(write, b"\rEND\r")
                os.close(write)
                completed = run(*arguments, stdin=read)
                self.assertEqual(os.read(read, 100), b"\rEND\r")
                os.close(read)
                self.assertNotIn(b"Press Enter to acknowledge", completed.stdout)


class OnATerminal(unittest.TestCase):
    """On a pseudo-terminal the program writes its answer and nothing else (no sequence of
    a screen set up or restored), and leaves the terminal's settings as they were."""

    def run_on_terminal(self, *arguments):
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        before = termios.tcgetattr(slave)
        process = subprocess.Popen([BINARY, *arguments], stdin=slave, stdout=slave, stderr=slave)
        status = process.wait(timeout=30)
        shown = b""
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.2)
            if not ready:
                break
            shown += os.read(master, 4096)
        return status, shown, before, termios.tcgetattr(slave)

    def test_no_answer_touches_the_terminal(self):
        for arguments, status in ((["--help"], 0), (["--version"], 0), (["--bogus"], 2)):
            with self.subTest(arguments=arguments):
                expected = run(*arguments)
                self.assertEqual(expected.returncode, status)
                answered, shown, before, after = self.run_on_terminal(*arguments)
                self.assertEqual(answered, status)
                # The terminal's own output processing puts a CR before every LF.
                self.assertEqual(shown, (expected.stdout + expected.stderr).replace(b"\n", b"\r\n"))
                self.assertNotIn(b"\x1b", shown)
                self.assertEqual(before, after)


class OneVersion(StreamTestCase):
    def test_the_start_screen_the_manual_and_the_version_agree(self):
        if VERSION is None:
            self.skipTest("LOTWRIGHT_VERSION is not set: run this test through ctest")
        self.assertEqual(VERSION, "1.09")  # the version the start screen has always shown
        screen = self.run_program(b"\rEND\r").stdout
        self.assertIn(b"\r\n" + b" " * 31 + b"Version " + VERSION.encode() + b"\r\n", screen)
        self.assertEqual(run("--version").stdout.splitlines()[0], b"lotwright " + VERSION.encode())
        with open(os.path.join(SOURCE, "man", "lotwright.1"), encoding="ascii") as f:
            heading = re.search(r"^\.TH .*$", f.read(), re.M).group(0)
        self.assertRegex(heading, rf'^\.TH LOTWRIGHT 1 \S+ "Lotwright {re.escape(VERSION)}" ')


if __name__ == "__main__":
    unittest.main()
