"""Standard streams closed when the program starts: a missing one behaves as /dev/null (an
input at its end, an output that takes everything and keeps nothing), so the rules of a
redirected stream hold, and none of the program's own descriptors ever stands in for one.
The descriptors the program opens for itself stay out of the programs it starts."""

import ast
import os
import subprocess
import time
import unittest

from lotwright_run import (BINARY, CRLF, FILE_PROMPT, StreamTestCase, TerminalTestCase,
                           start_screen_output)
from test_report_transcript import SECURITY_PROMPT, WORKED_EXAMPLE_FILE, WORKED_EXAMPLE_REPORT

EXPECTED_REPORT = b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT)


def closed_descriptors(redirections):
    """The standard streams that shell redirections such as "<&- 2>&-" close."""
    return {{"<&-": 0, ">&-": 1, "2>&-": 2}[word] for word in redirections.split()}


def descriptor_targets(pid):
    """What each open descriptor of a process reaches, by number."""
    folder = f"/proc/{pid}/fd"
    targets = {}
    for fd in os.listdir(folder):
        # A descriptor the starting process (or its sanitizer runtime) closes again between
        # the listing and the reading is passed over.
        try:
            targets[int(fd)] = os.readlink(os.path.join(folder, fd))
        except FileNotFoundError:
            pass
    return targets


class ClosedStreamsInStreamMode(StreamTestCase):
    def start(self, redirections, stdin=subprocess.PIPE):
        """The program behind a shell that closes some of its standard streams."""
        process = subprocess.Popen(["sh", "-c", f'exec "$0" {redirections}', BINARY], cwd=self.directory,
                                   stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # Cleanups run last first: the kill, then the wait.
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return process

    def test_a_closed_input_ends_silently_at_the_start_screen(self):
        # As an input at its end: the start-screen wait ends without a message.
        cases = [("<&-", start_screen_output()), ("<&- >&-", b""), ("<&- 2>&-", start_screen_output())]
        for redirections, output in cases:
            with self.subTest(redirections=redirections):
                process = self.start(redirections, stdin=subprocess.DEVNULL)
                stdout, stderr = process.communicate(timeout=10)
                self.assertEqual(process.returncode, 0)
                self.assertEqual(stdout, output)
                self.assertEqual(stderr, b"")

    def test_a_closed_output_takes_the_dialogue_and_the_run_goes_on(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        for redirections in (">&-", "2>&-", ">&- 2>&-"):
            with self.subTest(redirections=redirections):
                process = self.start(redirections)
                targets = self.descriptors_once_started(process.pid)
                # Each closed stream is /dev/null; the program's own descriptors lie above.
                for fd in closed_descriptors(redirections):
                    self.assertEqual(targets[fd], "/dev/null", targets)
                stdout, stderr = process.communicate(b"\rtrades.txt\rN\rreport.txt\rACME\r", timeout=10)
                self.assertEqual(process.returncode, 0)
                self.assertEqual(stderr, b"")
                if 1 not in closed_descriptors(redirections):
                    self.assertTrue(stdout.endswith(SECURITY_PROMPT + b"ACME" + CRLF), stdout[-200:])
                with open(os.path.join(self.directory, "REPORT.TXT"), "rb") as f:
                    self.assertEqual(f.read(), EXPECTED_REPORT)
                os.remove(os.path.join(self.directory, "REPORT.TXT"))

    def descriptors_once_started(self, pid, timeout=10.0):
        """The program's descriptors once it has opened its own wake-up pipe, which it does only
        after its standard streams are in place (a sanitizer's runtime may briefly hold other
        descriptors before that)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(BINARY):
                targets = descriptor_targets(pid)
                if any(fd > 2 and target.startswith("pipe:") for fd, target in targets.items()):
                    return targets
            time.sleep(0.01)
        self.fail("the program did not start")


# A print system on the program's PATH whose lp records the descriptors it was given.
LPSTAT = b"""#!/bin/sh
case "$1" in
  -d) echo 'system default destination: Desk' ;;
  -e) echo Desk ;;
esac
"""
LP = b"""#!/usr/bin/env python3
import os, sys
own = {}
for fd in os.listdir("/proc/self/fd"):
    try:
        own[int(fd)] = os.readlink(f"/proc/self/fd/{fd}")
    except OSError:
        pass  # the listing's own, closed again
sys.stdin.buffer.read()
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fds.txt"), "w") as f:
    f.write(repr(own))
"""


class DescriptorsOfThePrintSystem(StreamTestCase):
    def test_lp_is_given_its_standard_streams_alone(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        for name, script in (("lpstat", LPSTAT), ("lp", LP)):
            os.chmod(self.write_file(name, script), 0o755)
        run = self.run_program(b"\rtrades.txt\rN\rLPT1:\rACME\r\r",
                               environment={"PATH": self.directory + os.pathsep + os.environ["PATH"]})
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        given = ast.literal_eval(run.read("fds.txt").decode())
        self.assertEqual({fd: target for fd, target in given.items() if fd > 2 and "/fd" not in target}, {})
        self.assertEqual(sorted(fd for fd in given if fd <= 2), [0, 1, 2])
        self.assertRegex(given[0], r"lotwright-job-.* \(deleted\)$")


class ClosedStreamsOnTheTerminal(TerminalTestCase):
    def test_a_closed_input_shows_the_start_screen_and_ends(self):
        session = self.start_session(redirections="<&-")
        self.assertEqual(session.exit_status(), 0)
        self.assertIn("Press Enter to acknowledge copyright notice", session.rows()[19])
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)

    def test_a_closed_output_keeps_the_screen_on_the_terminal(self):
        session = self.start_session(redirections=">&- 2>&-",
                                     files={"trades.txt": WORKED_EXAMPLE_FILE})
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        session.wait_for_text(5, FILE_PROMPT.decode())
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)


if __name__ == "__main__":
    unittest.main()
