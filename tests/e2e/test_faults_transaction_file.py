"""Faults of the transaction file, in stream mode: names that cannot be read, a file that
vanishes between the existence test and its open, the longest lines, binary garbage, NUL
and SUB characters, a device of endless NULs, and a large file read in constant memory."""

import os
import random
import time
import unittest

from lotwright_run import (CRLF, FILE_PROMPT, StreamTestCase, errors_after, fatal_report,
                           start_screen_output, title)
from test_report_transcript import WORKED_EXAMPLE_FILE, WORKED_EXAMPLE_REPORT, YEAR_PROMPT

WORKED_EXAMPLE_LINES = WORKED_EXAMPLE_FILE.split(CRLF)[:-1]
EXPECTED_REPORT = b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT)
REPORT_KEYS = b"N\rreport.txt\rACME\r"

# Every message a failure can show, to tell the program's own end from anything else.
FAILURE_MESSAGES = [
    b"Illegal function call", b"Overflow", b"Type mismatch", b"Out of string space",
    b"Device timeout", b"Device fault", b"Out of paper", b"Bad file name or number",
    b"File not found", b"Bad file mode", b"File already open", b"Device I/O error", b"Disk full",
    b"Input past end of file", b"Bad file name", b"Too many files", b"Device unavailable",
    b"Permission denied", b"Disk not ready", b"Disk-media error", b"Path/File access error",
    b"Path not found",
]


def answered(answer):
    return title(b"Lotwright") + CRLF + FILE_PROMPT + answer + CRLF


class NamesThatCannotBeRead(StreamTestCase):
    def expect_not_found(self, name, **settings):
        run = self.run_program(b"\r" + name + b"\rEND\r", **settings)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout, start_screen_output() + answered(name) + name + b" not found." + CRLF
                         + answered(b"END"))

    def test_a_directory_is_not_found(self):
        os.mkdir(os.path.join(self.directory, "trades"))
        self.expect_not_found(b"trades")

    def test_a_file_without_read_permission_is_not_found(self):
        # The super-user reads whatever the permissions say: the program then runs as an
        # unprivileged user, which needs to search the folder.
        path = self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        os.chmod(path, 0)
        os.chmod(self.directory, 0o755)
        self.expect_not_found(b"trades.txt", unprivileged=True)

    def test_a_file_removed_between_the_existence_test_and_its_open_is_not_found(self):
        # The name is a named pipe: the existence test's open waits for a writer, which the
        # test supplies only after removing the name. The pipe is reached again through a
        # second name of its own, so the waiting open completes on the removed one.
        fifo = os.path.join(self.directory, "trades.txt")
        os.mkfifo(fifo)
        os.link(fifo, os.path.join(self.directory, "writer"))
        program = self.start_program()
        program.send(b"\rtrades.txt\r")
        self.wait_for_the_open_of_a_pipe(program)
        os.unlink(fifo)
        os.close(os.open(os.path.join(self.directory, "writer"), os.O_WRONLY))
        status = program.wait()
        self.assertEqual(status, 53)
        output = program.output()
        self.assertTrue(output.startswith(start_screen_output() + answered(b"trades.txt")), output)
        self.assertRegex(output[len(start_screen_output() + answered(b"trades.txt")):],
                         fatal_report(b"File not found"))
        self.assertEqual(program.errors(), errors_after(output))

    def wait_for_the_open_of_a_pipe(self, program, timeout=10.0):
        """Until the program waits in the open of a named pipe for its writer, as the
        kernel's record of where a process waits tells."""
        wait_channel = f"/proc/{program.pid}/wchan"
        deadline = time.monotonic() + timeout
        seen = set()
        while True:
            try:
                where = read_text(wait_channel)
            except OSError:
                self.skipTest("this system does not tell where a process waits")
            if where in ("wait_for_partner", "fifo_open"):
                return
            seen.add(where)
            self.assertIsNone(program.process.poll(), program.output()[-300:])
            if time.monotonic() > deadline:
                self.skipTest(f"cannot tell that the open waits for a writer (waits seen: {sorted(seen)})")
            time.sleep(0.01)


def read_text(path):
    with open(path) as f:
        return f.read()


def padded_to(line, length):
    """The line with characters after column 60, which the reader ignores, to `length`."""
    return line + b"x" * (length - len(line))


class LongestLines(StreamTestCase):
    def test_a_line_of_32766_characters_is_read_whole(self):
        lines = list(WORKED_EXAMPLE_LINES)
        lines[1] = padded_to(lines[1], 32766)
        self.write_file("trades.txt", CRLF.join(lines) + CRLF)
        run = self.run_program(b"\rtrades.txt\r" + REPORT_KEYS)
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        self.assertEqual(run.read("REPORT.TXT"), EXPECTED_REPORT)

    def test_a_line_of_32767_characters_is_fatal(self):
        for ending in (CRLF, b""):
            with self.subTest(line_end=ending):
                lines = list(WORKED_EXAMPLE_LINES)
                lines[1] = padded_to(lines[1], 32767)
                self.write_file("trades.txt", CRLF.join(lines[:2]) + ending)
                run = self.run_program(b"\rtrades.txt\r" + REPORT_KEYS)
                self.assertEqual(run.returncode, 5)
                head = start_screen_output() + answered(b"trades.txt") + title(b" Lotwright") + CRLF
                self.assertTrue(run.stdout.startswith(head), run.stdout[:300])
                self.assertRegex(run.stdout[len(head):], fatal_report(b"Illegal function call"))
                self.assertFalse(os.path.exists(os.path.join(self.directory, "REPORT.TXT")))

    def test_lines_ended_by_lf_alone_or_by_cr_give_the_same_report(self):
        # An LF alone ends a line, as a CR does and as CR LF does, so each file is four lines.
        for ending in (b"\n", b"\r", CRLF, b"\n\r\n"):
            with self.subTest(line_end=ending):
                self.write_file("trades.txt", WORKED_EXAMPLE_FILE.replace(CRLF, ending))
                run = self.run_program(b"\rtrades.txt\r" + REPORT_KEYS)
                self.assertEqual(run.returncode, 0, run.stdout[-300:])
                self.assertEqual(run.read("REPORT.TXT"), EXPECTED_REPORT)


class NulAndSub(StreamTestCase):
    def test_nul_characters_vanish_from_the_lines(self):
        # Not between CR and LF: there the NUL is the character after the CR, and the LF
        # then ends a line of its own.
        rng = random.Random(1987)
        noisy = b"".join(bytes([c]) + (b"" if c == 13 else b"\0" * rng.randrange(0, 4))
                         for c in WORKED_EXAMPLE_FILE)
        self.assertGreater(noisy.count(b"\0"), len(WORKED_EXAMPLE_FILE))
        self.write_file("trades.txt", b"\0" * 1000 + noisy)
        run = self.run_program(b"\rtrades.txt\r" + REPORT_KEYS)
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        self.assertEqual(run.read("REPORT.TXT"), EXPECTED_REPORT)

    def test_a_device_of_endless_nuls_ends_as_a_line_too_long(self):
        # Every NUL read counts toward the line's limit, though it is dropped. The timeout
        # only keeps a hanging program from holding up the tests.
        for name in (b"/dev/zero", b"/dev/full"):
            with self.subTest(name=name):
                run = self.run_program(b"\r" + name + b"\r" + REPORT_KEYS, timeout=120)
                self.assertEqual(run.returncode, 5)
                head = start_screen_output() + answered(name) + title(b" Lotwright") + CRLF
                self.assertTrue(run.stdout.startswith(head), run.stdout[:300])
                self.assertRegex(run.stdout[len(head):], fatal_report(b"Illegal function call"))

    def test_nothing_after_a_sub_is_read(self):
        # Behind the SUB stands a line that would end the run with "Overflow".
        beyond = b"870401 BAD                       1E999       1.00        10\r\n"
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE + b"\x1a" + beyond)
        run = self.run_program(b"\rtrades.txt\r" + REPORT_KEYS)
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        self.assertEqual(run.read("REPORT.TXT"), EXPECTED_REPORT)

    def test_a_sub_inside_a_line_cuts_it_and_ends_the_file(self):
        sale = WORKED_EXAMPLE_LINES[3]
        self.write_file("trades.txt", CRLF.join(WORKED_EXAMPLE_LINES[:3]) + CRLF + sale[:40] + b"\x1a"
                        + sale[40:] + CRLF + sale + CRLF)
        run = self.run_program(b"\rtrades.txt\r" + REPORT_KEYS)
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        # The cut sale is too short to be read, and the whole sale after it is never reached:
        # no sale, no row, nothing written.
        self.assertEqual(run.read("REPORT.TXT"), b"")


class BinaryGarbage(StreamTestCase):
    """Whatever the bytes, the run ends in one of the program's own ways: the report, a list
    limit, or the one-line failure report. Never a crash, a hang, or a word on standard error
    but the lines of those ends and of sales that sell more than is held."""

    def garbage(self, rng, kind):
        if kind == "bytes":
            return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 40000)))
        if kind == "number characters":
            alphabet = b"0123456789 .-+EeDd%&#!$,\r\n\0\x1a"
            return bytes(rng.choice(alphabet) for _ in range(rng.randrange(1, 40000)))
        # Transaction lines with a few bytes changed.
        lines = []
        for _ in range(rng.randrange(1, 150)):
            line = bytearray(WORKED_EXAMPLE_LINES[rng.randrange(1, 4)])
            for _ in range(rng.randrange(0, 4)):
                line[rng.randrange(len(line))] = rng.randrange(256)
            lines.append(bytes(line))
        return CRLF.join(lines)

    def test_garbage_ends_the_run_in_one_of_its_own_ways(self):
        rng = random.Random(20240611)
        for round_number in range(24):
            kind = ("bytes", "number characters", "damaged lines")[round_number % 3]
            with self.subTest(round=round_number, kind=kind):
                self.write_file("garbage.bin", self.garbage(rng, kind))
                run = self.run_program(b"\rgarbage.bin\r" + b"I\r" * 300 + REPORT_KEYS, uncovered=None)
                self.assertGreaterEqual(run.returncode, 0, "ended by a signal")
                ends_with_failure = any(fatal_report(message).search(run.stdout) for message in FAILURE_MESSAGES)
                if run.returncode in (81, 82):
                    self.assertTrue(run.stdout.endswith(b"maximum is 100" + CRLF), run.stdout[-300:])
                elif run.returncode != 0:
                    self.assertTrue(ends_with_failure, run.stdout[-300:])
                else:
                    self.assertFalse(ends_with_failure, run.stdout[-300:])
                    self.assertTrue(os.path.exists(os.path.join(self.directory, "REPORT.TXT"))
                                    or os.path.exists(os.path.join(self.directory, "I")),
                                    run.stdout[-300:])
                for name in ("REPORT.TXT", "I"):
                    if os.path.exists(os.path.join(self.directory, name)):
                        os.remove(os.path.join(self.directory, name))


def ignored_lines_file(path, megabytes):
    """A file of lines long enough to be read, with nothing in their number columns."""
    line = b"; a comment line that is long enough to be read but holds no numbers at all\r\n"
    block = line * (1024 * 1024 // len(line))
    with open(path, "wb") as f:
        for _ in range(megabytes):
            f.write(block)


def peak_memory_kib(pid):
    """The largest resident size the process has had, from the kernel's own record."""
    with open(f"/proc/{pid}/status") as f:
        for entry in f:
            if entry.startswith("VmHWM:"):
                return int(entry.split()[1])
    raise AssertionError("no peak memory in /proc")


class LargeFile(StreamTestCase):
    # A sanitizer build keeps freed memory aside for a while; without that its peak would
    # grow with the number of lines read. Other builds ignore the setting.
    SANITIZER = {"ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=0"]))}

    def peak_after_reading(self, megabytes):
        ignored_lines_file(os.path.join(self.directory, "large.txt"), megabytes)
        program = self.start_program(environment=self.SANITIZER)
        program.send(b"\rlarge.txt\r")
        # The whole file is read before the first question about the report.
        program.wait_for_output(YEAR_PROMPT, timeout=120)
        peak = peak_memory_kib(program.pid)
        program.send(REPORT_KEYS)
        self.assertEqual(program.wait(), 0)
        self.assertEqual(program.errors(), b"")
        self.assertEqual(os.path.getsize(os.path.join(self.directory, "REPORT.TXT")), 0)
        return peak

    def test_peak_memory_does_not_grow_with_the_file(self):
        small = self.peak_after_reading(5)
        large = self.peak_after_reading(50)
        print(f"\npeak memory after reading 5 MB: {small} KiB; after 50 MB: {large} KiB")
        self.assertLess(large - small, 1024)


if __name__ == "__main__":
    unittest.main()
