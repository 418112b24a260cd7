"""Names that would leave the program waiting with no key to get out: the terminal that gives
the keys, named as the transaction file or the destination, is refused; a named pipe with
nobody at its other end is waited for while the keyboard is still watched, so that Ctrl-C,
a break (SIGINT) or the end of a redirected input ends the wait as it ends an answer, and
the keys typed meanwhile wait for the answers that take them."""

import os
import signal
import threading
import time
import unittest

from lotwright_run import (CRLF, FILE_PROMPT, StreamTestCase, TerminalTestCase, errors_after,
                           fatal_report)
from test_report_transcript import (DESTINATION_PROMPT, SECURITY_PROMPT, WORKED_EXAMPLE_FILE,
                                    WORKED_EXAMPLE_REPORT)

PROMPT = FILE_PROMPT.decode()
EXPECTED_REPORT = b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT)
# Until the program is surely in its wait.
SETTLE = 0.3


def wait_for_output_holding(program, text, timeout=10.0):
    deadline = time.monotonic() + timeout
    while text not in program.output():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {text!r}; output: {program.output()[-300:]!r}")
        time.sleep(0.01)


def write_when_opened(path, data):
    """A writer of the named pipe that comes later, in a thread of its own."""
    def write():
        with open(path, "wb") as pipe:
            pipe.write(data)
    writer = threading.Thread(target=write, daemon=True)
    writer.start()
    return writer


class TheKeyboardOnTheTerminal(TerminalTestCase):
    def start(self):
        session = self.start_session(files={"trades.txt": WORKED_EXAMPLE_FILE})
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        return session

    def expect_restored(self, session, status):
        self.assertEqual(session.exit_status(), status)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)

    def test_the_terminal_of_the_keys_is_no_transaction_file(self):
        session = self.start()
        for name in ("/dev/tty", "/dev/stdin", "/dev/fd/0"):
            with self.subTest(name=name):
                session.type(name)
                session.send("Enter")
                session.wait_for(lambda rows: rows[3].rstrip() == f"{name} not found."
                                 and rows[4].rstrip() == PROMPT.rstrip(), what="not found")
        session.type("END")
        session.send("Enter")
        self.expect_restored(session, 0)

    def test_the_terminal_of_the_keys_is_no_destination(self):
        session = self.start()
        for answer in ("trades.txt", "N", "/dev/tty"):
            session.type(answer)
            session.send("Enter")
            time.sleep(0.1)
        session.wait_for(lambda rows: any("Hit any key to return to system" in row for row in rows),
                         what="the failure report")
        self.assertTrue(any("File already open in line 0" in row for row in session.rows()))
        time.sleep(1.0)  # keys typed during the report's brief pause are discarded
        session.type("q")
        self.expect_restored(session, 55)

    def test_ctrl_c_ends_the_wait_for_a_pipe_with_nobody_at_its_other_end(self):
        # A transaction file that no program writes, a destination that none reads.
        for fifo, answers in (("pipe.in", ("pipe.in",)), ("pipe.out", ("trades.txt", "N", "pipe.out"))):
            with self.subTest(fifo=fifo):
                session = self.start()
                os.mkfifo(os.path.join(session.directory, fifo))
                for answer in answers:
                    session.type(answer)
                    session.send("Enter")
                    time.sleep(0.1)
                time.sleep(SETTLE)
                session.send("C-c")
                session.wait_for(lambda rows: any(row.rstrip().endswith("*Break*") for row in rows),
                                 what="*Break*")
                self.expect_restored(session, 0)

    def test_keys_typed_during_the_wait_go_to_the_answers_after_it(self):
        session = self.start()
        fifo = os.path.join(session.directory, "pipe.in")
        os.mkfifo(fifo)
        session.type("pipe.in")
        session.send("Enter")
        time.sleep(SETTLE)
        session.type("N\rreport.txt\rACME\r")
        time.sleep(SETTLE)
        write_when_opened(fifo, WORKED_EXAMPLE_FILE).join(10)
        self.expect_restored(session, 0)
        with open(os.path.join(session.directory, "REPORT.TXT"), "rb") as report:
            self.assertEqual(report.read(), EXPECTED_REPORT)


class TheKeyboardRedirected(StreamTestCase):
    def setUp(self):
        super().setUp()
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        self.fifo_in = os.path.join(self.directory, "pipe.in")
        self.fifo_out = os.path.join(self.directory, "pipe.out")
        os.mkfifo(self.fifo_in)
        os.mkfifo(self.fifo_out)

    def test_the_end_of_the_input_ends_the_wait(self):
        # Every answer taken, nothing can come that would end the wait.
        for keys, waits_at in ((b"\rpipe.in\r", FILE_PROMPT + b"pipe.in"),
                               (b"\rtrades.txt\rN\rpipe.out\r", DESTINATION_PROMPT + b"pipe.out")):
            with self.subTest(keys=keys):
                run = self.run_program(keys, timeout=10)
                self.assertEqual(run.returncode, 62)
                self.assertIn(waits_at + CRLF, run.stdout)
                self.assertRegex(run.stdout, fatal_report(b"Input past end of file"))

    def test_a_break_ends_the_wait(self):
        for keys, waits_at in ((b"\rpipe.in\r", FILE_PROMPT + b"pipe.in"),
                               (b"\rtrades.txt\rN\rpipe.out\r", DESTINATION_PROMPT + b"pipe.out")):
            with self.subTest(keys=keys):
                program = self.start_program()
                program.send(keys)
                wait_for_output_holding(program, waits_at + CRLF)
                time.sleep(SETTLE)
                os.kill(program.pid, signal.SIGINT)
                self.assertEqual(program.wait(), 0)
                self.assertTrue(program.output().endswith(b"*Break*"), program.output()[-200:])
                self.assertEqual(program.errors(), b"")

    def test_the_run_goes_on_when_the_other_end_comes(self):
        # The answers after the wait are still in the input, which the wait never reads.
        program = self.start_program()
        program.send(b"\rpipe.in\rN\rpipe.out\rACME\r")
        wait_for_output_holding(program, FILE_PROMPT + b"pipe.in" + CRLF)
        time.sleep(SETTLE)
        write_when_opened(self.fifo_in, WORKED_EXAMPLE_FILE)
        wait_for_output_holding(program, DESTINATION_PROMPT + b"pipe.out" + CRLF)
        time.sleep(SETTLE)
        with open(self.fifo_out, "rb") as reader:
            report = reader.read()
        self.assertEqual(program.wait(), 0)
        self.assertEqual(report, EXPECTED_REPORT)
        self.assertTrue(program.output().endswith(SECURITY_PROMPT + b"ACME" + CRLF))
        self.assertEqual(program.errors(), errors_after(program.output()))


if __name__ == "__main__":
    unittest.main()
