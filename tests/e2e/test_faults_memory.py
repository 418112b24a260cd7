"""Memory that runs out: under an address-space limit just above what the program needs to
be loaded, every run ends in one of the ways the program allows: the loader refuses to start
it, "Out of string space" where a line read runs out, "lotwright: out of memory" on standard
error with the status 99 anywhere else, or a whole run. Never an abort without a word."""

import resource
import subprocess
import unittest

from lotwright_run import BINARY, CRLF, StreamTestCase, fatal_report

# A transaction line of 30000 characters: well within the line limit, and a block of memory
# that a tight limit can refuse.
LONG_LINE = b"A" * 30000 + CRLF
KEYS = b"\rlong.txt\r"
# The status of a program the loader could not start (the program never uses it).
LOADER_REFUSED = 127
STEP_KIB = 16


def limited(kib):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (kib * 1024, resource.RLIM_INFINITY))
    return limit


class MemoryRunningOut(StreamTestCase):
    def run_limited(self, kib):
        """The status, standard output and standard error of a run under a limit of `kib`
        KiB of address space."""
        try:
            completed = subprocess.run([BINARY], input=KEYS, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       cwd=self.directory, timeout=30, preexec_fn=limited(kib))
        except OSError:  # not even started
            return LOADER_REFUSED, b"", b""
        return completed.returncode, completed.stdout, completed.stderr

    def test_every_limit_ends_the_run_as_the_program_allows(self):
        self.write_file("long.txt", LONG_LINE)
        # A sanitizer build reserves far more address space than any such limit allows.
        if self.run_limited(1024 * 1024)[0] != 62:
            self.skipTest("this build cannot run under an address-space limit")
        # About the least limit at which the program is loaded (where exactly the loader
        # gives up varies a little from run to run).
        low, high = 0, 1024 * 1024
        while high - low > STEP_KIB:
            middle = (low + high) // 2
            if self.run_limited(middle)[0] != LOADER_REFUSED:
                high = middle
            else:
                low = middle
        ends = {}
        kib = high
        while True:
            status, stdout, stderr = self.run_limited(kib)
            with self.subTest(limit_kib=kib):
                if status == LOADER_REFUSED:
                    self.assertFalse(stderr.startswith(b"lotwright"), stderr)
                elif status == 99:
                    self.assertEqual(stderr, b"lotwright: out of memory\n")
                elif status == 14:
                    self.assertRegex(stdout, fatal_report(b"Out of string space"))
                    self.assertNotIn(b"out of memory", stderr)
                elif status == 62:
                    # The whole line read: the input ends at the year question.
                    self.assertRegex(stdout, fatal_report(b"Input past end of file"))
                    self.assertNotIn(b"out of memory", stderr)
                else:
                    self.fail(f"status {status}, errors {stderr[-200:]!r}")
                ends.setdefault(status, kib)
            if status == 62 or kib > high + 4096:
                break
            kib += STEP_KIB
        # Both ways of running out were met on the way to a run that reads the whole line.
        self.assertIn(99, ends)
        self.assertIn(14, ends)
        self.assertIn(62, ends)


if __name__ == "__main__":
    unittest.main()
