"""A redirected standard input that ends before the dialogue does: silently during the
start-screen wait, and with "Input past end of file" at every prompt of the dialogue, the
report file left as the rules say."""

import os
import tempfile
import unittest

from lotwright_run import CRLF, FILE_PROMPT, StreamTestCase, fatal_report, start_screen_output
from test_report_transcript import DESTINATION_PROMPT, SECURITY_PROMPT, WORKED_EXAMPLE_FILE, YEAR_PROMPT
from test_transaction_dialogue import OUT_OF_ORDER

YEAR_NUMBER_PROMPT = b"Please enter year for computation of gains: "
DIALOGUE_PROMPT = b"Ignore(I) or Cancel(C) ? "
SCREEN_PAUSE = b"Press ENTER to continue? "
PRINTER_PAUSE = b"Press ENTER when ready? "
REDO = b"Redo from start" + CRLF

# A print system of two scripts, first on the program's PATH: one destination, and lp
# keeps each job it is given.
LPSTAT = b"""#!/bin/sh
case "$1" in
  -d) echo 'system default destination: Desk' ;;
  -e) echo Desk ;;
esac
"""
LP = b"""#!/bin/sh
cat > "$(dirname "$0")/job.bytes"
"""


class InputEndingAtThePrompts(StreamTestCase):
    def setUp(self):
        super().setUp()
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        self.write_file("ooo.txt", CRLF.join(OUT_OF_ORDER) + CRLF)

    def expect_end_at(self, keys, prompt, **settings):
        """The input ends while the answer to the last `prompt` is being typed."""
        run = self.run_program(keys, **settings)
        self.assertEqual(run.returncode, 62, run.stdout[-300:])
        self.assertIn(prompt, run.stdout)
        self.assertRegex(run.stdout[run.stdout.rindex(prompt) + len(prompt):],
                         fatal_report(b"Input past end of file"))
        self.assertNotIn(b"Hit any key", run.stdout)
        return run

    def test_the_start_screen_wait_ends_silently(self):
        for keys in (b"", b"xyz"):
            with self.subTest(keys=keys):
                run = self.run_program(keys)
                self.assertEqual(run.returncode, 0)
                self.assertEqual(run.stdout, start_screen_output())

    def test_every_prompt_before_the_destination(self):
        cases = [
            (b"\r", FILE_PROMPT),
            (b"\rtrad", FILE_PROMPT),
            (b"\r\r", FILE_PROMPT),  # asked again after an empty answer
            (b"\rnosuch.txt\r", FILE_PROMPT),  # asked again after a name not found
            (b"\rooo.txt\r", DIALOGUE_PROMPT),
            (b"\rooo.txt\rI", DIALOGUE_PROMPT),
            (b"\rtrades.txt\r", YEAR_PROMPT),
            (b"\rtrades.txt\r\r", YEAR_PROMPT),  # asked again after an empty answer
            (b"\rtrades.txt\rY\r", YEAR_NUMBER_PROMPT),
            (b"\rtrades.txt\rY\r87x\r", REDO + YEAR_NUMBER_PROMPT),
            (b"\rtrades.txt\rY\r70\r", YEAR_NUMBER_PROMPT),  # asked again after a year refused
            (b"\rtrades.txt\rN\r", DESTINATION_PROMPT),
            (b"\rtrades.txt\rN\r\r", DESTINATION_PROMPT),
        ]
        for keys, prompt in cases:
            with self.subTest(keys=keys):
                self.expect_end_at(keys, prompt)
                # Nothing was opened for the report.
                self.assertEqual(sorted(os.listdir(self.directory)), ["ooo.txt", "trades.txt"])

    def test_the_security_prompt_after_the_destination_is_open(self):
        for keys in (b"\rtrades.txt\rN\rreport.txt\r", b"\rtrades.txt\rN\rreport.txt\r\"AC",
                     b"\rtrades.txt\rN\rreport.txt\rA,B\r"):
            with self.subTest(keys=keys):
                self.write_file("REPORT.TXT", b"an old report\r\n")
                prompt = SECURITY_PROMPT if not keys.endswith(b",B\r") else REDO + SECURITY_PROMPT
                run = self.expect_end_at(keys, prompt)
                # Opened, nothing written, closed by the failure report: emptied at the close.
                self.assertEqual(run.read("REPORT.TXT"), b"")

    def test_the_screen_pauses(self):
        # The first pause ends the first page; the second, after the last page, the report.
        for keys in (b"\rtrades.txt\rN\rscrn:\rACME\r", b"\rtrades.txt\rN\rscrn:\rACME\r\r"):
            with self.subTest(keys=keys):
                run = self.expect_end_at(keys, SCREEN_PAUSE)
                self.assertEqual(run.stdout.count(SCREEN_PAUSE), keys.count(b"ACME\r\r") + 1)

    def test_the_printer_pause(self):
        if any(os.path.exists(prefix + "0") for prefix in ("/dev/lp", "/dev/usb/lp")):
            self.skipTest("printer 1 is a device on this host")
        tools = tempfile.mkdtemp(dir=self.directory)
        for name, script in (("lpstat", LPSTAT), ("lp", LP)):
            path = os.path.join(tools, name)
            with open(path, "wb") as f:
                f.write(script)
            os.chmod(path, 0o755)
        run = self.expect_end_at(b"\rtrades.txt\rN\rLPT1:\rACME\r", PRINTER_PAUSE,
                                 environment={"PATH": tools + os.pathsep + os.environ.get("PATH", "")})
        self.assertIn(b"Ready LPT1: and set form to top of page" + CRLF + PRINTER_PAUSE, run.stdout)
        # Nothing reached the printer, so no job was handed to the print system.
        self.assertFalse(os.path.exists(os.path.join(tools, "job.bytes")))


if __name__ == "__main__":
    unittest.main()
