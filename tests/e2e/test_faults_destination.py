"""Faults of the report destination: names that cannot be opened for output, a disk that
fills up, devices that refuse the report. Each ends with its one-line failure report and the
failure's number as exit status, and leaves the file as the rules say: an old file is
emptied only when the first block is written out or at the close, and a failed block leaves
what the host took. On a real terminal the terminal is restored as well."""

import os
import re
import subprocess
import tempfile
import time
import unittest

from lotwright_run import BINARY, CRLF, StreamTestCase, TerminalTestCase, errors_after, fatal_report
from test_report_transcript import (DESTINATION_PROMPT, SECURITY_PROMPT, WORKED_EXAMPLE_FILE,
                                    WORKED_EXAMPLE_REPORT)

EXPECTED_REPORT = b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT)
OLD_CONTENTS = b"an old report, longer than the new one\r\n" * 200


def many_trades(count=80):
    """Purchases and sales on dates of their own: one report row, and one subtotal, each."""
    def line(date, description, amount, price, shares):
        return b"%-6s %-21s %10s %10s %9s" % (date, description, amount, price, shares)
    dates = [b"%02d%02d" % (1 + i // 28, 1 + i % 28) for i in range(count)]
    purchases = [line(b"86" + date, b"BOUGHT", b"10.00", b"1.00", b"10") for date in dates]
    sales = [line(b"88" + date, b"SOLD", b"-20.00", b"2.00", b"-10") for date in dates]
    return CRLF.join(purchases + sales) + CRLF


def keys_for(destination, security=b"ACME"):
    return b"\rtrades.txt\rN\r" + destination + b"\r" + security + b"\r"


def printer_device_present(number):
    return any(os.path.exists(f"{prefix}{number - 1}") for prefix in ("/dev/lp", "/dev/usb/lp"))


def is_root():
    return os.geteuid() == 0


class Mount:
    """A small tmpfs for the super-user's tests, unmounted at the end."""

    def __init__(self, test, path, options):
        os.mkdir(path)
        completed = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", path],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if completed.returncode != 0:
            test.skipTest(f"cannot mount a tmpfs: {completed.stdout.decode(errors='replace').strip()}")
        test.addCleanup(subprocess.run, ["umount", "-l", path])
        self.path = path

    def remount(self, options):
        subprocess.run(["mount", "-o", f"remount,{options}", self.path], check=True)


class DestinationTestCase(StreamTestCase):
    def setUp(self):
        super().setUp()
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)

    def expect_failure_at_open(self, destination, message, number, **settings):
        """The open of the destination fails: the report line follows its answer at once."""
        run = self.run_program(keys_for(destination), **settings)
        self.assertEqual(run.returncode, number, run.stdout[-300:])
        answered = DESTINATION_PROMPT + destination + CRLF
        self.assertIn(answered, run.stdout)
        self.assertRegex(run.stdout[run.stdout.rindex(answered) + len(answered):], fatal_report(message))
        self.assertNotIn(SECURITY_PROMPT, run.stdout)
        self.assertEqual(run.read("trades.txt"), WORKED_EXAMPLE_FILE)
        return run

    def expect_failure_in_report(self, destination, message, number, **settings):
        """The destination refuses the report's lines: the report line follows the last answer."""
        run = self.run_program(keys_for(destination), **settings)
        self.assertEqual(run.returncode, number, run.stdout[-300:])
        answered = SECURITY_PROMPT + b"ACME" + CRLF
        self.assertIn(answered, run.stdout)
        self.assertRegex(run.stdout[run.stdout.rindex(answered) + len(answered):], fatal_report(message))
        return run


class DestinationsThatCannotBeOpened(DestinationTestCase):
    def test_a_missing_directory(self):
        self.expect_failure_at_open(b"nowhere/report.txt", b"Path not found", 76)
        self.assertFalse(os.path.exists(os.path.join(self.directory, "nowhere")))

    def test_a_directory(self):
        os.mkdir(os.path.join(self.directory, "folder"))
        self.expect_failure_at_open(b"folder", b"Path/File access error", 75)
        self.assertEqual(os.listdir(os.path.join(self.directory, "folder")), [])

    def test_a_read_only_file(self):
        path = self.write_file("locked.txt", OLD_CONTENTS)
        if is_root():
            # The super-user writes whatever the permissions say, but not an immutable file.
            if subprocess.run(["chattr", "+i", path], stderr=subprocess.DEVNULL).returncode != 0:
                self.skipTest("this file system cannot make a file immutable")
            self.addCleanup(subprocess.run, ["chattr", "-i", path])
        else:
            os.chmod(path, 0o444)
        self.expect_failure_at_open(b"locked.txt", b"Path/File access error", 75)
        self.assertEqual(self.read_back("locked.txt"), OLD_CONTENTS)

    def test_a_read_only_file_system(self):
        if not is_root():
            self.skipTest("mounting a read-only file system needs the super-user")
        mount = Mount(self, os.path.join(self.directory, "disk"), "size=64k")
        with open(os.path.join(mount.path, "old.txt"), "wb") as f:
            f.write(OLD_CONTENTS)
        mount.remount("ro")
        # A write-protected disk refuses an existing file and a new one alike.
        for destination in (b"disk/old.txt", b"disk/new.txt"):
            with self.subTest(destination=destination):
                self.expect_failure_at_open(destination, b"Permission denied", 70)
        self.assertEqual(sorted(os.listdir(mount.path)), ["old.txt"])
        self.assertEqual(self.read_back("disk/old.txt"), OLD_CONTENTS)

    def test_the_transaction_file_under_another_name(self):
        absolute = os.path.join(self.directory, "trades.txt").encode()
        for destination in (b"TRADES.TXT", b"./Trades.txt", b"C:trades.txt", absolute.lower(),
                            absolute.replace(b"/", b"\\")):
            with self.subTest(destination=destination):
                self.expect_failure_at_open(destination, b"File already open", 55)
        self.assertEqual(os.listdir(self.directory), ["trades.txt"])

    def test_the_transaction_file_through_a_link(self):
        # Another name of the same file, which the names alone do not tell: a symbolic link,
        # a hard link, a path through a linked folder.
        os.symlink("trades.txt", os.path.join(self.directory, "symbolic.txt"))
        os.link(os.path.join(self.directory, "trades.txt"), os.path.join(self.directory, "hard.txt"))
        os.symlink(".", os.path.join(self.directory, "folder"))
        for destination in (b"symbolic.txt", b"hard.txt", b"folder/trades.txt"):
            with self.subTest(destination=destination):
                self.expect_failure_at_open(destination, b"File already open", 55)
        self.assertEqual(sorted(os.listdir(self.directory)), ["folder", "hard.txt", "symbolic.txt", "trades.txt"])

    def test_an_absent_printer(self):
        # No printer device and no print system on the program's PATH.
        empty = tempfile.mkdtemp(dir=self.directory)
        for number in (1, 2, 3):
            with self.subTest(printer=number):
                if printer_device_present(number):
                    self.skipTest(f"printer {number} is a device on this host")
                self.expect_failure_at_open(b"LPT%d:" % number, b"Device unavailable", 68,
                                            environment={"PATH": empty})

    def test_names_the_system_refuses(self):
        for destination, message, number in ((b"CON:", b"Bad file name", 64),
                                             (b"LPT1:X", b"Bad file name", 64),
                                             (b"COM1:", b"Device unavailable", 68),
                                             (b"PIPE:", b"Device unavailable", 68),
                                             (b"KYBD:", b"Bad file mode", 54),
                                             (b"B:report.txt", b"Device unavailable", 68)):
            with self.subTest(destination=destination):
                self.expect_failure_at_open(destination, message, number)
        self.assertEqual(os.listdir(self.directory), ["trades.txt"])

    def read_back(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()


class TheProgramsOwnDescriptors(DestinationTestCase):
    def own_descriptors(self, program):
        """The descriptors the program holds for itself at the destination prompt, each
        with what it reaches: above the standard streams, the wake-up pipe's two ends and
        the transaction file."""
        program.send(b"\rtrades.txt\rN\r")
        program.wait_for_output(DESTINATION_PROMPT)
        folder = f"/proc/{program.pid}/fd"
        targets = {int(fd): os.readlink(os.path.join(folder, fd)) for fd in os.listdir(folder) if int(fd) > 2}
        return {fd: "pipe" if target.startswith("pipe:") else target for fd, target in targets.items()}

    def test_are_refused_as_already_open(self):
        probe = self.start_program()
        own = self.own_descriptors(probe)
        probe.kill()
        self.assertEqual(sorted(own.values()), sorted(["pipe", "pipe", os.path.join(self.directory, "trades.txt")]))
        for fd in own:
            for name in (b"/dev/fd/%d" % fd, b"/proc/self/fd/%d" % fd):
                with self.subTest(destination=name, reaches=own[fd]):
                    program = self.start_program()
                    self.assertEqual(self.own_descriptors(program), own)
                    program.send(name + b"\rACME\r")
                    self.assertEqual(program.wait(), 55)
                    answered = DESTINATION_PROMPT + name + CRLF
                    output = program.output()
                    self.assertRegex(output[output.rindex(answered) + len(answered):],
                                     fatal_report(b"File already open"))
                    self.assertEqual(program.errors(), errors_after(output))
        self.assertEqual(os.listdir(self.directory), ["trades.txt"])

    def test_as_the_transaction_file_are_not_found(self):
        probe = self.start_program()
        pipe_ends = [fd for fd, target in self.own_descriptors(probe).items() if target == "pipe"]
        probe.kill()
        for fd in pipe_ends:
            name = b"/dev/fd/%d" % fd
            with self.subTest(transaction_file=name):
                run = self.run_program(b"\r" + name + b"\rEND\r")
                self.assertEqual(run.returncode, 0)
                self.assertIn(name + b" not found." + CRLF, run.stdout)

    def test_a_script_that_is_standard_input_is_refused_as_already_open(self):
        # Written, the report would take the place of the answers still to be read.
        for name in (b"answers", b"/dev/stdin", b"/proc/self/fd/0"):
            with self.subTest(destination=name):
                script = keys_for(name)
                path = self.write_file("answers", script)
                with open(path, "rb") as answers:
                    completed = subprocess.run([BINARY], stdin=answers, stdout=subprocess.PIPE,
                                               stderr=subprocess.PIPE, cwd=self.directory,
                                               timeout=30)
                self.expect_refused_as_already_open(completed, name)
                with open(path, "rb") as answers:
                    self.assertEqual(answers.read(), script)

    def test_a_script_piped_into_standard_input_is_refused_as_already_open(self):
        # Written, the report would go in among the answers still to be read.
        for name in (b"/dev/stdin", b"/proc/self/fd/0"):
            with self.subTest(destination=name):
                completed = subprocess.run([BINARY], input=keys_for(name) + b"END\r",
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           cwd=self.directory, timeout=30)
                self.expect_refused_as_already_open(completed, name)

    def expect_refused_as_already_open(self, completed, destination):
        """The run ended at the open of `destination` with "File already open"."""
        self.assertEqual(completed.returncode, 55)
        answered = DESTINATION_PROMPT + destination + CRLF
        output = completed.stdout
        self.assertRegex(output[output.rindex(answered) + len(answered):], fatal_report(b"File already open"))
        self.assertEqual(completed.stderr, errors_after(output))

    def test_the_standard_streams_are_the_users(self):
        for name, stream in ((b"/dev/stdout", "stdout"), (b"/dev/fd/1", "stdout"), (b"/dev/stderr", "stderr"),
                             (b"/proc/self/fd/2", "stderr")):
            with self.subTest(destination=name):
                program = self.start_program()
                program.send(keys_for(name))
                self.assertEqual(program.wait(), 0)
                if stream == "stdout":
                    self.assertTrue(program.output().endswith(SECURITY_PROMPT + b"ACME" + CRLF + EXPECTED_REPORT))
                else:
                    self.assertEqual(program.errors(), EXPECTED_REPORT)


class DestinationsThatFillUp(DestinationTestCase):
    def test_a_disk_that_fills_in_the_middle_of_a_block_keeps_what_it_took(self):
        # A file-size limit stands for the disk: the second block is taken in part.
        self.write_file("REPORT.TXT", OLD_CONTENTS)
        run = self.expect_failure_in_report(b"report.txt", b"Disk full", 61, file_size_limit=1000)
        self.assertEqual(run.read("REPORT.TXT"), EXPECTED_REPORT[:1000])

    def test_a_disk_that_fills_at_the_last_block_fails_at_the_close(self):
        # Three whole blocks fit; the rest, written out at the close, does not.
        self.assertGreater(len(EXPECTED_REPORT), 1536)
        self.assertLess(len(EXPECTED_REPORT), 2048)
        run = self.expect_failure_in_report(b"report.txt", b"Disk full", 61, file_size_limit=1536)
        self.assertEqual(run.read("REPORT.TXT"), EXPECTED_REPORT[:1536])

    def test_a_full_tmpfs(self):
        if not is_root():
            self.skipTest("mounting a small tmpfs needs the super-user")
        self.write_file("trades.txt", many_trades())
        roomy = self.run_program(keys_for(b"roomy.txt"))
        self.assertEqual(roomy.returncode, 0)
        whole = roomy.read("ROOMY.TXT")
        mount = Mount(self, os.path.join(self.directory, "disk"), "size=16k")
        self.assertGreater(len(whole), 16384)
        run = self.expect_failure_in_report(b"disk/report.txt", b"Disk full", 61)
        kept = run.read("disk/REPORT.TXT")
        # Blocks are taken whole or not at all here; the file keeps those taken.
        self.assertGreater(len(kept), 0)
        self.assertEqual(len(kept) % 512, 0)
        self.assertEqual(kept, whole[:len(kept)])
        self.assertEqual(os.listdir(mount.path), ["REPORT.TXT"])

    def test_the_full_device(self):
        run = self.expect_failure_in_report(b"/dev/full", b"Device I/O error", 57)
        self.assertEqual(os.listdir(run.directory), ["trades.txt"])

    def test_a_named_pipe_whose_reader_has_gone(self):
        os.mkfifo(os.path.join(self.directory, "pipe.out"))
        # A reader lets the open go through; it is gone before the first line is written.
        reader = os.open(os.path.join(self.directory, "pipe.out"), os.O_RDONLY | os.O_NONBLOCK)
        program = self.start_program()
        program.send(b"\rtrades.txt\rN\rpipe.out\r")
        program.wait_for_output(SECURITY_PROMPT)
        os.close(reader)
        program.send(b"ACME\r")
        self.assertEqual(program.wait(), 57)
        answered = SECURITY_PROMPT + b"ACME" + CRLF
        output = program.output()
        self.assertRegex(output[output.rindex(answered) + len(answered):], fatal_report(b"Device I/O error"))
        self.assertEqual(program.errors(), errors_after(output))


class TheReasonOnStandardError(DestinationTestCase):
    """With standard output not a terminal, the report line goes to standard error too, so
    that a script that captures or discards standard output still learns the reason."""

    def test_a_script_that_discards_standard_output_reads_the_reason(self):
        completed = subprocess.run([BINARY], input=keys_for(b"nowhere/report.txt"),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   cwd=self.directory, timeout=30)
        self.assertEqual(completed.returncode, 76)
        self.assertRegex(completed.stderr, rb"^lotwright: Path not found in line 0 of module "
                                           rb"LOTWRITE at address [0-9A-F]{4}:[0-9A-F]{4}\n$")

    def test_standard_error_holds_the_line_and_standard_output_is_as_before(self):
        run = self.expect_failure_at_open(b"CON:", b"Bad file name", 64)
        line = run.stderr.removeprefix(b"lotwright: ").removesuffix(b"\n")
        self.assertRegex(line, rb"^Bad file name in line 0 of module LOTWRITE at address "
                               rb"[0-9A-F]{4}:[0-9A-F]{4}$")
        self.assertTrue(run.stdout.endswith(DESTINATION_PROMPT + b"CON:" + CRLF + CRLF + line + CRLF),
                        run.stdout[-200:])

    def test_a_run_that_ends_well_writes_nothing_there(self):
        run = self.run_program(keys_for(b"report.txt"))
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stderr, b"")
        self.assertEqual(run.read("REPORT.TXT"), EXPECTED_REPORT)


class WhenAnOldFileIsEmptied(DestinationTestCase):
    def test_not_before_the_first_block_is_written(self):
        self.write_file("REPORT.TXT", OLD_CONTENTS)
        program = self.start_program()
        program.send(b"\rtrades.txt\rN\rreport.txt\r")
        program.wait_for_output(SECURITY_PROMPT)
        with open(os.path.join(self.directory, "REPORT.TXT"), "rb") as f:
            self.assertEqual(f.read(), OLD_CONTENTS)
        program.send(b"ACME\r")
        self.assertEqual(program.wait(), 0)
        with open(os.path.join(self.directory, "REPORT.TXT"), "rb") as f:
            self.assertEqual(f.read(), EXPECTED_REPORT)

    def test_at_the_close_when_nothing_was_written(self):
        # The input ends at the security prompt, after the destination was opened.
        self.write_file("REPORT.TXT", OLD_CONTENTS)
        run = self.run_program(b"\rtrades.txt\rN\rreport.txt\r")
        self.assertEqual(run.returncode, 62)
        self.assertRegex(run.stdout, fatal_report(b"Input past end of file"))
        self.assertEqual(run.read("REPORT.TXT"), b"")


YEAR_ROW_PROMPT = "Do you want limit computation of gains to a particular year? "
FILE_ROW_PROMPT = "Input file spec (filename.ext) or END: "
REPORT_LINE = re.compile(r"^(.+) in line 0 of module LOTWRITE at address [0-9A-F]{4}:[0-9A-F]{4}$")


class DestinationFaultsOnTheTerminal(TerminalTestCase):
    def answer(self, session, row, prompt, text):
        session.wait_for(lambda rows: rows[row - 1].startswith(prompt), what=f"the prompt {prompt!r}")
        session.type(text)
        session.send("Enter")

    def run_to_failure(self, destination, message, number, security=True, **options):
        session = self.start_session(redirections="2> errors.txt", **options)
        with open(os.path.join(session.directory, "trades.txt"), "wb") as f:
            f.write(WORKED_EXAMPLE_FILE)
        os.mkdir(os.path.join(session.directory, "folder"))
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        self.answer(session, 5, FILE_ROW_PROMPT, "trades.txt")
        self.answer(session, 5, YEAR_ROW_PROMPT, "N")
        self.answer(session, 7, "Please enter output file spec : ", destination)
        if security:
            self.answer(session, 8, "Please enter name of security : ", "ACME")
        rows = session.wait_for(lambda rows: any(r.startswith("Hit any key to return to system") for r in rows),
                                what="the pause of the failure report")
        reports = [REPORT_LINE.match(r.rstrip()) for r in rows]
        self.assertEqual([m.group(1) for m in reports if m], [message], rows)
        time.sleep(1.0)  # keys typed during the report's brief pause are discarded
        session.type("q")
        self.assertEqual(session.exit_status(), number)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)
        self.assertEqual(session.screen_modes(), {"cursor shown": True, "scrolling region": (1, 25)})
        # The report stood on the terminal; standard error did not get it as well.
        with open(os.path.join(session.directory, "errors.txt"), "rb") as f:
            self.assertEqual(f.read(), b"")
        return session

    def test_with_standard_output_redirected_the_reason_goes_to_standard_error_too(self):
        session = self.start_session(redirections="> out.txt 2> errors.txt",
                                     files={"trades.txt": WORKED_EXAMPLE_FILE})
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        self.answer(session, 5, FILE_ROW_PROMPT, "trades.txt")
        self.answer(session, 5, YEAR_ROW_PROMPT, "N")
        self.answer(session, 7, "Please enter output file spec : ", "nowhere/report.txt")
        self.assertEqual(session.exit_status(), 76)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)
        with open(os.path.join(session.directory, "out.txt"), "rb") as f:
            output = f.read()
        with open(os.path.join(session.directory, "errors.txt"), "rb") as f:
            errors = f.read()
        self.assertRegex(output, fatal_report(b"Path not found"))
        self.assertEqual(errors, errors_after(output))

    def test_each_failure_is_reported_and_the_terminal_restored(self):
        empty = tempfile.mkdtemp(dir=self.directory)
        cases = [
            ("nowhere/report.txt", "Path not found", 76, {"security": False}),
            ("folder", "Path/File access error", 75, {"security": False}),
            ("TRADES.TXT", "File already open", 55, {"security": False}),
            ("/dev/full", "Device I/O error", 57, {}),
            ("report.txt", "Disk full", 61, {"setup": "ulimit -f 1"}),
        ]
        if not printer_device_present(3):
            cases.append(("LPT3:", "Device unavailable", 68, {"security": False, "environment": {"PATH": empty}}))
        for destination, message, number, options in cases:
            with self.subTest(destination=destination):
                session = self.run_to_failure(destination, message, number, **options)
                session.close()


if __name__ == "__main__":
    unittest.main()
