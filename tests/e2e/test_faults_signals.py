"""Signals from outside: SIGTERM, SIGHUP and SIGQUIT end the program by their own default
action, after it has put the terminal back as it found it, whether they come during an
answer or during the start-screen wait; so do the signals of a crash. SIGINT stands for
Ctrl-Break: during an answer it ends the run with "*Break*"; during the start-screen wait
it is no key and is ignored. SIGTSTP gives the terminal back for the stop, and the program
takes it again when it runs on, also when the stop never comes (a process group without a
parent in its session, as a program started by tmux itself is)."""

import fcntl
import os
import signal
import subprocess
import termios
import time
import unittest

from lotwright_run import (BINARY, FILE_PROMPT, StreamTestCase, TerminalTestCase, pid_namespace_command,
                           process_running, start_screen_output, title)
from test_faults_destination import keys_for, many_trades

PROMPT = FILE_PROMPT.decode()
YEAR_PROMPT = "Do you want limit computation of gains to a particular year? "
ENDING_SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)
# Signals that end a program by default, sent from outside less often than those above;
# SIGPIPE and SIGXFSZ are also those of a refused write, which the program reports instead.
OTHER_ENDING_SIGNALS = (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGALRM, signal.SIGUSR1,
                        signal.SIGUSR2)
CRASH_SIGNALS = (signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGABRT,
                 signal.SIGSYS, signal.SIGXCPU)
RAW_SCREEN_MODES = {"cursor shown": True, "scrolling region": (1, 24)}
RESTORED_MODES = {"cursor shown": True, "scrolling region": (1, 25)}


class SignalsOnTheTerminal(TerminalTestCase):
    def start(self):
        # SIGQUIT's default action writes a core file, which nobody here wants.
        session = self.start_session(setup="ulimit -c 0")
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        return session

    def at_the_answer(self, session, typed="abc"):
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type(typed)
        return session.wait_for_text(5, PROMPT + typed)

    def expect_ended_by(self, session, signal_number):
        self.assertEqual(session.exit_status(), 128 + signal_number)
        self.expect_restored(session)

    def expect_restored(self, session):
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)
        self.assertEqual(session.screen_modes(), RESTORED_MODES)

    def test_ending_signals_during_an_answer_restore_the_terminal(self):
        for signal_number in ENDING_SIGNALS:
            with self.subTest(signal=signal.Signals(signal_number).name):
                session = self.start()
                self.at_the_answer(session)
                os.kill(session.program_pid(), signal_number)
                self.expect_ended_by(session, signal_number)
                # The screen stays as it was: the answer is still to be read.
                self.assertEqual(session.rows()[4].rstrip(), PROMPT + "abc")
                session.close()

    def test_crash_signals_and_other_ending_signals_restore_the_terminal(self):
        for signal_number in CRASH_SIGNALS + OTHER_ENDING_SIGNALS:
            with self.subTest(signal=signal.Signals(signal_number).name):
                session = self.start()
                self.at_the_answer(session)
                os.kill(session.program_pid(), signal_number)
                self.expect_ended_by(session, signal_number)
                session.close()

    def test_a_stop_without_a_parent_to_continue_gives_the_terminal_back(self):
        # The pane's shell does no job control: the program's process group has no parent
        # in its session, so the system discards the stop and no SIGCONT follows.
        session = self.start()
        self.at_the_answer(session)
        before = session.pane_settings()
        self.assertIn("-icanon", before.split())
        os.kill(session.program_pid(), signal.SIGTSTP)
        # Raw mode and the screen are back (the stop showed the full scrolling region).
        session.wait_for(lambda rows: session.pane_settings() == before, what="raw mode again")
        session.wait_for(lambda rows: session.screen_modes() == RAW_SCREEN_MODES, what="the redrawn screen")
        self.assertEqual(session.rows()[4].rstrip(), PROMPT + "abc")
        session.send("C-u")
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        self.expect_restored(session)

    def test_ending_signals_during_the_start_screen_wait_restore_the_terminal(self):
        for signal_number in ENDING_SIGNALS:
            with self.subTest(signal=signal.Signals(signal_number).name):
                session = self.start()
                os.kill(session.program_pid(), signal_number)
                self.expect_ended_by(session, signal_number)
                self.assertIn("Press Enter to acknowledge copyright notice", session.rows()[19])
                session.close()

    def test_the_break_signal_during_an_answer_ends_with_break(self):
        session = self.start()
        self.at_the_answer(session)
        session.send("Home")  # the break shows at the end of the answer, wherever the cursor was
        os.kill(session.program_pid(), signal.SIGINT)
        self.assertEqual(session.exit_status(), 0)
        self.assertEqual(session.rows()[4].rstrip(), PROMPT + "abc*Break*")
        self.expect_restored(session)

    def test_the_break_signal_during_a_value_answer_ends_with_break(self):
        session = self.start()
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        with open(os.path.join(session.directory, "trades.txt"), "wb") as f:
            f.write(b"")
        session.type("trades.txt")
        session.send("Enter")
        session.wait_for_text(5, YEAR_PROMPT)
        session.type("ye")
        session.wait_for_text(5, YEAR_PROMPT + "ye")
        os.kill(session.program_pid(), signal.SIGINT)
        self.assertEqual(session.exit_status(), 0)
        self.assertEqual(session.rows()[4].rstrip(), YEAR_PROMPT + "ye*Break*")
        self.expect_restored(session)

    def test_the_break_signal_during_the_start_screen_wait_is_ignored(self):
        session = self.start()
        os.kill(session.program_pid(), signal.SIGINT)
        time.sleep(0.3)
        self.assertIn("Press Enter to acknowledge copyright notice", session.rows()[19])
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)


class BreakInStreamMode(StreamTestCase):
    def test_the_break_signal_during_an_answer_ends_with_break(self):
        program = self.start_program()
        program.send(b"\rab")
        program.wait_for_output(title(b"Lotwright") + b"\r\n" + FILE_PROMPT)
        os.kill(program.pid, signal.SIGINT)
        self.assertEqual(program.wait(), 0)
        # With both streams redirected the answer is not shown; the break is.
        self.assertEqual(program.output(),
                         start_screen_output() + title(b"Lotwright") + b"\r\n" + FILE_PROMPT + b"*Break*")
        self.assertEqual(program.errors(), b"")


class WriteSignalsInStreamMode(StreamTestCase):
    def test_a_standard_output_whose_reader_has_gone_ends_the_program_by_sigpipe(self):
        # As any program writing to a pipe: the run does not go on unheard.
        self.write_file("trades.txt", b"")
        reader, writer = os.pipe()
        os.close(reader)
        try:
            completed = subprocess.run([BINARY], input=b"\rtrades.txt\rN\rreport.txt\rT\r",
                                       stdout=writer, stderr=subprocess.PIPE, cwd=self.directory,
                                       timeout=30)
        finally:
            os.close(writer)
        self.assertEqual(completed.returncode, -signal.SIGPIPE)
        self.assertFalse(os.path.exists(os.path.join(self.directory, "REPORT.TXT")))


class WriteSignalsInsideAPidNamespace(StreamTestCase):
    """Inside a PID namespace (a container), a signal sent from outside names no sender, as
    a write's own signal may not either. An outside SIGPIPE or SIGXFSZ still ends the run,
    also while the report is being written: as the namespace's first process, which no
    signal at its default action ends, with the status a shell gives an end by the signal;
    below it, by the signal itself."""

    def test_an_outside_write_signal_ends_a_run_writing_the_report(self):
        command, reason = pid_namespace_command()
        if command is None:
            self.skipTest(reason)
        self.write_file("trades.txt", many_trades())
        fifo = os.path.join(self.directory, "pipe.out")
        os.mkfifo(fifo)
        places = (("first process", []), ("below the first", ["sh", "-c", '"$0"; exit $?']))
        for place, shell in places:
            for signal_number in (signal.SIGPIPE, signal.SIGXFSZ):
                with self.subTest(place=place, signal=signal_number.name):
                    # A reader that never reads, of a pipe of one page, which the report fills.
                    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
                    self.addCleanup(os.close, reader)
                    fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 4096)
                    run = subprocess.Popen(command + shell + [BINARY], stdin=subprocess.PIPE,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           cwd=self.directory)
                    self.addCleanup(run.stdin.close)
                    self.addCleanup(run.kill)
                    run.stdin.write(keys_for(b"pipe.out"))
                    run.stdin.flush()
                    program = process_running(BINARY, run.pid)
                    self.wait_until_blocked(reader)
                    os.kill(program, signal_number)
                    run.wait(timeout=10)
                    self.assertEqual(run.returncode, 128 + signal_number)

    def wait_until_blocked(self, reader, timeout=10.0):
        """Until the report has filled the pipe and stands still (the writes take whole lines,
        which leave part of its last page empty)."""
        deadline = time.monotonic() + timeout
        held = -1
        while True:
            time.sleep(0.1)
            now = int.from_bytes(fcntl.ioctl(reader, termios.FIONREAD, b"\0" * 4), "little")
            if now > 2048 and now == held:
                return
            if time.monotonic() > deadline:
                raise AssertionError("the report never filled the pipe")
            held = now


if __name__ == "__main__":
    unittest.main()
