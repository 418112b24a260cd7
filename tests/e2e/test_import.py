"""lotwright-import end to end: a broker's export with quoted descriptions, several symbols,
a 2:1 and a 3:2 split and dates from 1998 to 2024 becomes a transaction file whose report is
byte for byte the report of the same history written by hand; the transaction file is
written whole or not at all; and every problem reaches the user as its one line, with the
status that says what kind of end it was."""

import os
import resource
import shutil
import signal
import stat
import subprocess
import time
import unittest
from decimal import Decimal

from lotwright_run import CRLF, IMPORT_BINARY, StreamTestCase, pid_namespace_command, process_running

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "import")
EXPORT = "broker-export.csv"
BY_HAND = "cormorant-by-hand.txt"
CORMORANT = ["--symbol", "CRMT", "--date-format", "%m/%d/%Y"]
REPORT_KEYS = b"\r%s\rN\rreport.txt\rCORMORANT\r"
GUIDE = b"YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS"
TRY_HELP = b"Try 'lotwright-import --help'.\n"


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def trade_columns(transaction_file):
    """The date and the three numbers of each trade line, the numbers as exact decimals."""
    rows = []
    for line in transaction_file.split(CRLF):
        if len(line) >= 60 and line != GUIDE:
            rows.append((line[:6], Decimal(line[29:39].decode()), Decimal(line[40:50].decode()),
                         Decimal(line[51:60].decode())))
    return rows


class ImportTestCase(StreamTestCase):
    def run_import(self, *arguments, **settings):
        options = {"stdin": subprocess.DEVNULL, "stdout": subprocess.PIPE,
                   "stderr": subprocess.PIPE, "cwd": self.directory, "timeout": 30}
        options.update(settings)
        return subprocess.run([IMPORT_BINARY, *arguments], **options)

    def copy_fixture(self, name):
        shutil.copy(os.path.join(FIXTURES, name), self.directory)

    def report_of(self, transaction_file):
        """The report lotwright writes from the transaction file, in a folder of its own."""
        name = transaction_file.encode()
        run = self.run_program(REPORT_KEYS % name)
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        report = run.read("REPORT.TXT")
        os.remove(os.path.join(self.directory, "REPORT.TXT"))
        return report


class ImportedHistory(ImportTestCase):
    def test_the_report_of_the_import_is_that_of_the_history_written_by_hand(self):
        self.copy_fixture(EXPORT)
        self.copy_fixture(BY_HAND)
        run = self.run_import(*CORMORANT, EXPORT, "-o", "cormorant.txt")
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (0, b"", b"lotwright-import: broker-export.csv: skipped 3 rows of other "
                                  b"securities or of none\n"))
        imported = self.report_of("cormorant.txt")
        self.assertEqual(imported, self.report_of(BY_HAND))
        # Both tables, and the sale of 1999 from the first lot, 600 shares after both splits.
        self.assertIn(b"231101    240228      15.000       768.50       720.00         48.50", imported)
        self.assertIn(b"980302    991215     450.000      3290.00      1875.00       1415.00", imported)
        # The same dates and numbers as by hand, line for line; only the descriptions differ.
        with open(os.path.join(self.directory, "cormorant.txt"), "rb") as f:
            written = f.read()
        self.assertEqual(trade_columns(written), trade_columns(fixture(BY_HAND)))
        self.assertTrue(written.startswith(GUIDE + CRLF))
        self.assertEqual(written.count(b"\n"), written.count(CRLF))
        self.assertIn(b'010601 Bought 50 Cormorant,      560.00 7.33333333        75\r\n', written)

    def test_without_o_the_file_goes_to_standard_output(self):
        self.copy_fixture(EXPORT)
        to_file = self.run_import(*CORMORANT, EXPORT, "--output=written.txt")
        to_output = self.run_import(*CORMORANT, EXPORT)
        self.assertEqual(to_output.returncode, 0, to_output.stderr)
        with open(os.path.join(self.directory, "written.txt"), "rb") as f:
            self.assertEqual(to_output.stdout, f.read())

    def test_several_symbols_need_a_choice(self):
        self.copy_fixture(EXPORT)
        run = self.run_import("--date-format", "%m/%d/%Y", EXPORT)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(run.stderr, b"lotwright-import: broker-export.csv: skipped 1 row that is "
                                     b"not a trade: Dividend 1\n"
                                     b"lotwright-import: broker-export.csv: holds the trades of "
                                     b"several securities (CRMT, PLVR); choose one with --symbol\n")
        # The other security's rows are its own, and a dividend among them is no trade, skipped
        # and counted; the dates' format is found from the rows.
        plover = self.run_import("--symbol", "plvr", EXPORT)
        self.assertEqual(plover.returncode, 0, plover.stderr)
        self.assertEqual(plover.stderr, b"lotwright-import: broker-export.csv: skipped 1 row that "
                                        b"is not a trade: Dividend 1\n"
                                        b"lotwright-import: broker-export.csv: skipped 12 rows of "
                                        b"other securities or of none\n")
        self.assertEqual(trade_columns(plover.stdout),
                         [(b"980520", Decimal("645.00"), Decimal("8.00"), Decimal(80)),
                          (b"040909", Decimal("-755.00"), Decimal("9.50"), Decimal(-80))])

    def test_lines_are_counted_as_an_editor_counts_them(self):
        # The row of lines 11 and 12 holds a quoted line break: the next row, the export's
        # twelfth, begins on line 13.
        export = fixture(EXPORT).replace(b"06/01/2001,Split", b"06/31/2001,Split")
        self.write_file(EXPORT, export)
        run = self.run_import(*CORMORANT, EXPORT)
        self.assertEqual(run.stderr.splitlines()[-1], b"lotwright-import: broker-export.csv:13: "
                                                      b"the date '06/31/2001' is not a day of "
                                                      b"the calendar")


class WrittenWholeOrNotAtAll(ImportTestCase):
    GOOD = b"Date,Shares,Price,Amount\n2024-01-02,10,5,50\n"
    BAD = b"Date,Shares,Price,Amount\n2024-01-02,10,5,50\n2024-01-03,x,5,50\n"

    def setUp(self):
        super().setUp()
        self.write_file("good.csv", self.GOOD)
        self.write_file("bad.csv", self.BAD)

    def read(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()

    def test_a_failed_run_writes_nothing_and_leaves_a_file_as_it_was(self):
        run = self.run_import("bad.csv", "-o", "new.txt")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(sorted(os.listdir(self.directory)), ["bad.csv", "good.csv"])
        self.write_file("old.txt", b"what was there")
        self.run_import("bad.csv", "-o", "old.txt")
        self.assertEqual(self.read("old.txt"), b"what was there")
        self.assertEqual(sorted(os.listdir(self.directory)), ["bad.csv", "good.csv", "old.txt"])

    def test_a_good_run_replaces_the_file_keeping_its_permissions_and_links(self):
        self.write_file("old.txt", b"what was there, longer than what comes")
        os.chmod(os.path.join(self.directory, "old.txt"), 0o600)
        os.symlink("old.txt", os.path.join(self.directory, "link.txt"))
        run = self.run_import("good.csv", "-o", "link.txt")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertTrue(os.path.islink(os.path.join(self.directory, "link.txt")))
        self.assertTrue(self.read("old.txt").startswith(GUIDE + CRLF))
        self.assertTrue(self.read("old.txt").endswith(b"        10\r\n"))
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.directory, "old.txt")).st_mode), 0o600)
        self.assertEqual(sorted(os.listdir(self.directory)), ["bad.csv", "good.csv", "link.txt", "old.txt"])

    def test_a_destination_that_is_no_file_or_is_the_export_is_refused(self):
        os.mkdir(os.path.join(self.directory, "folder"))
        cases = [
            (["-o", "folder"], b"lotwright-import: folder: is not a file; leave out -o to write "
                               b"to standard output\n"),
            (["-o", "/dev/null"], b"lotwright-import: /dev/null: is not a file; leave out -o to "
                                  b"write to standard output\n"),
            (["-o", "good.csv"], b"lotwright-import: good.csv: is the export itself, which the "
                                 b"transaction file would replace\n"),
            (["-o", "missing/new.txt"], b"lotwright-import: missing/new.txt: cannot be written: "
                                        b"No such file or directory\n"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments):
                run = self.run_import("good.csv", *arguments)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (1, b"", message))
        self.assertEqual(self.read("good.csv"), self.GOOD)
        self.assertEqual(sorted(os.listdir(self.directory)), ["bad.csv", "folder", "good.csv"])

    def test_a_full_disk_leaves_no_half_file(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        # Standard output on a full disk: the run says so and fails.
        with open("/dev/full", "wb") as full:
            run = self.run_import("good.csv", stdout=full)
        self.assertEqual((run.returncode, run.stderr),
                         (1, b"lotwright-import: write error on standard output\n"))
        # A file beyond the limit on the size of files is not left half written.
        def limit_file_size():
            hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
            resource.setrlimit(resource.RLIMIT_FSIZE, (32, hard))
        run = self.run_import("good.csv", "-o", "new.txt", preexec_fn=limit_file_size)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, b"lotwright-import: new.txt: cannot be written: File too large\n")
        self.assertEqual(sorted(os.listdir(self.directory)), ["bad.csv", "good.csv"])

    def test_a_dangling_link_leads_to_the_new_file_and_stays(self):
        os.mkdir(os.path.join(self.directory, "made"))
        os.symlink("made/new.txt", os.path.join(self.directory, "link.txt"))
        os.symlink("link.txt", os.path.join(self.directory, "chain.txt"))
        run = self.run_import("good.csv", "-o", "chain.txt")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        for link in ("link.txt", "chain.txt"):
            self.assertTrue(os.path.islink(os.path.join(self.directory, link)), link)
        self.assertTrue(self.read("made/new.txt").startswith(GUIDE + CRLF))
        self.assertEqual(os.listdir(os.path.join(self.directory, "made")), ["new.txt"])
        # A link that leads round in a circle leads to no file at all.
        os.symlink("loop.txt", os.path.join(self.directory, "loop.txt"))
        run = self.run_import("good.csv", "-o", "loop.txt")
        self.assertEqual((run.returncode, run.stderr),
                         (1, b"lotwright-import: loop.txt: cannot be written: Too many levels of "
                             b"symbolic links\n"))

    def test_a_long_name_keeps_its_temporary_name_within_the_limit(self):
        # Names too long for the temporary name to add its 22 bytes, up to the longest a
        # name may be, of characters of two bytes each where they fit.
        longest = os.pathconf(self.directory, "PC_NAME_MAX")
        for length in (longest - 21, longest - 1, longest):
            name = "\u00e9" * ((length - 4) // 2) + "x" * ((length - 4) % 2) + ".txt"
            with self.subTest(length=len(name.encode())):
                run = self.run_import("good.csv", "-o", name)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                self.assertTrue(self.read(name).startswith(GUIDE + CRLF))
                os.remove(os.path.join(self.directory, name))
        too_long = "x" * (longest + 1)
        run = self.run_import("good.csv", "-o", too_long)
        self.assertEqual((run.returncode, run.stderr),
                         (1, b"lotwright-import: " + too_long.encode()
                             + b": cannot be written: File name too long\n"))
        self.assertEqual(sorted(os.listdir(self.directory)), ["bad.csv", "good.csv"])

    def test_a_signal_that_ends_the_run_leaves_no_temporary_file(self):
        # A big export, so that the new file takes a while to write; the run is stopped while
        # its temporary file is there, sent the signal, and continued.
        rows = b"2024-01-02,10,5,50\n" * 300000
        self.write_file("big.csv", b"Date,Shares,Price,Amount\n" + rows)
        for ending in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
            with self.subTest(ending.name):
                self.assertTrue(self.ended_while_writing(ending),
                                "the run never stood still with its temporary file")
                self.assertEqual(sorted(os.listdir(self.directory)),
                                 ["bad.csv", "big.csv", "good.csv"])
            for left in os.listdir(self.directory):  # so that each signal is judged alone
                if left.startswith(".new.txt.new-"):
                    os.remove(os.path.join(self.directory, left))

    def test_an_outside_write_signal_ends_a_run_inside_a_pid_namespace(self):
        # There a signal sent from outside names no sender, as a write's own may not either.
        # The run waits to read an export that nobody writes yet; as the namespace's first
        # process, which no signal at its default action ends, it ends with the status a
        # shell gives an end by the signal.
        command, reason = pid_namespace_command()
        if command is None:
            self.skipTest(reason)
        os.mkfifo(os.path.join(self.directory, "waiting.csv"))
        for ending in (signal.SIGPIPE, signal.SIGXFSZ):
            with self.subTest(ending.name):
                run = subprocess.Popen(command + [IMPORT_BINARY, "waiting.csv", "-o", "new.txt"],
                                       cwd=self.directory, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.addCleanup(run.kill)
                program = process_running(IMPORT_BINARY, run.pid)
                self.wait_until_caught(program, ending)
                time.sleep(0.1)  # into the open that waits for a writer
                os.kill(program, ending)
                run.wait(timeout=10)
                self.assertEqual(run.returncode, 128 + ending)
                self.assertEqual(sorted(os.listdir(self.directory)),
                                 ["bad.csv", "good.csv", "waiting.csv"])

    def wait_until_caught(self, pid, signal_number, timeout=10.0):
        """Until the process has taken the signal over."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open(f"/proc/{pid}/status") as status:
                caught = next(line for line in status if line.startswith("SigCgt:"))
            if int(caught.split()[1], 16) & (1 << (signal_number - 1)):
                return
            time.sleep(0.01)
        raise AssertionError(f"process {pid} never took signal {signal_number} over")

    def ended_while_writing(self, ending):
        """Runs the import of big.csv until it is caught while its temporary file is there,
        then ends it by `ending`; whether it was caught."""
        for _ in range(20):
            run = subprocess.Popen([IMPORT_BINARY, "--oldest-first", "--no-list-limits", "big.csv",
                                    "-o", "new.txt"], cwd=self.directory,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
            caught = False
            while run.poll() is None and not caught:
                if any(name.startswith(".new.txt.new-") for name in os.listdir(self.directory)):
                    run.send_signal(signal.SIGSTOP)
                    caught = any(name.startswith(".new.txt.new-")
                                 for name in os.listdir(self.directory))
                    if not caught:
                        run.send_signal(signal.SIGCONT)
            if caught:
                run.send_signal(ending)
                run.send_signal(signal.SIGCONT)
            _, errors = run.communicate(timeout=30)
            if caught:
                self.assertEqual((run.returncode, errors), (-ending, b""))
                return True
            self.assertEqual(run.returncode, 0, errors)
            os.remove(os.path.join(self.directory, "new.txt"))
        return False

    def test_a_file_past_the_bounds_of_an_export_is_refused_at_its_line(self):
        # /dev/zero never ends and never ends a line: the run stops at its first megabyte,
        # well within a quarter of a gigabyte of memory.
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))
        # A sanitizer build reserves more address space than the limit: it runs without one.
        if self.run_import("--version", preexec_fn=limited).returncode != 0:
            limited = None
        run = self.run_import("/dev/zero", preexec_fn=limited)
        self.assertEqual((run.returncode, run.stdout), (1, b""))
        self.assertEqual(run.stderr, b"lotwright-import: /dev/zero:1: the line is longer than 1 MB, "
                                     b"which no line of an export is\n")
        # A field of half a megabyte is shown in a message by its first 40 characters.
        self.write_file("wide.csv", b"Date,Action,Shares,Price,Amount\n2024-01-02,"
                                    + b"B" * (500 << 10) + b",1,1,1\n")
        run = self.run_import("wide.csv", "--oldest-first")
        self.assertEqual(run.returncode, 1)
        self.assertLess(len(run.stderr), 400)
        self.assertIn(b"'" + b"B" * 40 + b"...'", run.stderr)

    def test_an_export_that_cannot_be_read_is_named_with_the_systems_reason(self):
        os.mkdir(os.path.join(self.directory, "folder"))
        for name, reason in (("missing.csv", b"No such file or directory"),
                             ("folder", b"Is a directory")):
            with self.subTest(name):
                run = self.run_import(name)
                self.assertEqual((run.returncode, run.stdout),  (1, b""))
                self.assertEqual(run.stderr, b"lotwright-import: " + name.encode() + b": " + reason + b"\n")


# Each problem an export can have, once: the export and the arguments before its name, and
# the whole of standard error. The export is named e.csv.
HEADER = b"Date,Action,Shares,Price,Amount\n"
PROBLEMS = [
    (b"", [], [b"e.csv: holds no header row"]),
    (b"Date,Count,Amount\n", [],
     [b"e.csv:1: the header names no shares column (its columns: 'Date', 'Count', 'Amount'); "
      b"--shares gives it another name"]),
    (b"Date,Shares,Quantity,Price,Amount\n", [],
     [b"e.csv:1: the columns 'Shares' and 'Quantity' both answer to the shares column; choose "
      b"one with --shares"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n", ["--symbol", "ACME"],
     [b"e.csv:1: the header names no symbol or ISIN column for --symbol to look in"]),
    (b"Date,Symbol,Shares,Price,Amount\n2024-01-02,BOLT,1,1,1\n", ["--symbol", "ACME"],
     [b"e.csv: skipped 1 row of other securities or of none",
      b"e.csv: holds no row of the symbol ACME; its symbols are BOLT"]),
    (b"Date,Symbol,Shares,Price,Amount\n2024-01-02,BOLT,1,1,1\n2024-01-02,ACME,1,1,1\n", [],
     [b"e.csv: holds the trades of several securities (BOLT, ACME); choose one with --symbol"]),
    (HEADER, [], [b"e.csv: holds no trades"]),
    (HEADER + b"2024-01-02,Buy,1,1,1,1\n", [], [b"e.csv:2: the row has 6 fields, the header 5"]),
    (HEADER + b"2024-01-02,Buy,1,1\n", [], [b"e.csv:2: the amount field is empty"]),
    (HEADER + b"2024-01-02,Interest,1,1,1\n2024-01-03,Bye,1,1,1\n", [],
     [b"e.csv: skipped 1 row that is not a trade: Interest 1",
      b"e.csv:3: the action 'Bye' (1 row) is none the action table knows; place it with --buy, "
      b"--sell, --skip, --trade or --reinvest"]),
    (HEADER + b",Buy,1,1,1\n", [], [b"e.csv:2: the date field is empty"]),
    (HEADER + b"2024/01/02,Buy,1,1,1\n", ["--date-format", "%Y-%m-%d"],
     [b"e.csv:2: the date '2024/01/02' is not written as %Y-%m-%d"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n01/03/2024,Buy,1,1,1\n", [],
     [b"e.csv: the dates are not all written in one format (line 3 writes '01/03/2024'); give "
      b"--date-format"]),
    (HEADER + b"01/02/2024,Buy,1,1,1\n01/03/2024,Buy,1,1,1\n", [],
     [b"e.csv: the dates fit both %m/%d/%Y and %d/%m/%Y, which read them differently (line 2 "
      b"writes '01/02/2024'); give --date-format"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n", ["--date-format", "%d.%m.%Y"],
     [b"e.csv:2: the date '2024-01-02' is not written as %d.%m.%Y"]),
    (HEADER + b"2023-02-29,Buy,1,1,1\n", [],
     [b"e.csv:2: the date '2023-02-29' is not a day of the calendar"]),
    (HEADER + b"1969-07-20,Buy,1,1,1\n", [],
     [b"e.csv:2: the date '1969-07-20' lies outside the years 1971 to 2070 that a transaction "
      b"file can hold"]),
    (HEADER + b"2024-01-02,Buy,1,1,\"1.234,56\"\n", ["--decimal-point"],
     [b"e.csv:2: the amount '1.234,56' is not a number"]),
    (HEADER + b"2024-01-02,Buy,1,1.50,\"1,5\"\n", [],
     [b"e.csv: the numbers are written with a decimal point (line 2: '1.50') and with a "
      b"decimal comma (line 2: '1,5'); give --decimal-point or --decimal-comma"]),
    (HEADER + b"2024-01-02,Buy,1,\"1,250\",\"1,250\"\n", [],
     [b"e.csv: a number such as '1,250' (line 2) reads one way with a decimal point and another "
      b"with a decimal comma, and no number of the export tells which it writes; give "
      b"--decimal-point or --decimal-comma"]),
    (HEADER + b"2024-01-02,Buy,1234567890123456789,1,1\n", [],
     [b"e.csv:2: the shares '1234567890123456789' has more digits than 18"]),
    (HEADER + b"2024-01-02,Buy,1,(5.00),5\n", [], [b"e.csv:2: the price '(5.00)' is negative"]),
    (b"Date,Shares,Price,Amount\n2024-01-02,10,5,-50\n", [],
     [b"e.csv:2: the amount -50 is negative and the shares 10 are positive, and no action "
      b"tells whether the row is a purchase or a sale; --cash-flow-signs reads a negative "
      b"amount as money paid for a purchase"]),
    (HEADER + b"2024-01-02,Buy,-10,5,50\n", [],
     [b"e.csv:2: the action 'Buy' buys, but the shares '-10' are negative"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n2024-01-03,Split,,,\n", [],
     [b"e.csv:3: the split has no ratio or shares in its shares field"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n2024-01-03,Split,2 for one,,\n", [],
     [b"e.csv:3: the split's ratio '2 for one' is not a ratio such as 2:1, 3:2, 4 for 1 or 1.5"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n2024-01-03,Split,-2:1,,\n", [],
     [b"e.csv:3: the split's ratio '-2:1' is not above 0"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n2024-01-03,Split,999999999999999999:0.000000000000000001,,\n",
     [], [b"e.csv:3: the split's ratio '999999999999999999:0.000000000000000001' has terms too "
          b"large to compute exactly"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n2024-01-03,Buy,1,1,1\"\n", [],
     [b"e.csv:3: a quote stands inside a field that does not begin with one, or text follows a "
      b"closing quote"]),
    (HEADER + b"2024-01-02,\"Buy,1,1,1\n", [],
     [b"e.csv:2: a quoted field is not closed before the end of the file"]),
    (HEADER + b"2024-01-02,Split,2:1,,\n2024-01-02,Buy,1,1,1\n", [],
     [b"e.csv:2: the split comes before every trade"]),
    (HEADER + b"2024-01-02,Buy,1,1,1\n2024-01-03,Split,999999999999:1,,\n"
              b"2024-01-04,Split,999999999999:1,,\n", [],
     [b"e.csv:2: the ratios of the splits after the trade multiply to more than can be computed "
      b"exactly"]),
    (HEADER + b"2024-01-02,Buy,10,3,30\n2024-01-03,Split,1:3,,\n", [],
     [b"e.csv:2: the shares 10, restated by the split of line 3 (1:3), come to 10/3, which no "
      b"decimal writes exactly"]),
    (HEADER + b"2024-01-02,Sell,60000000,0.01,600000\n2024-01-03,Split,2:1,,\n", [],
     [b"e.csv:2: the shares -60000000, restated by the split of line 3 (2:1), come to "
      b"-120000000, which does not fit the 9 characters of the shares column"]),
    (HEADER + b"2024-01-02,Sell,123456789,0.005,617284\n", [],
     [b"e.csv:2: the shares -123456789 do not fit the 9 characters of the shares column"]),
    (HEADER + b"2024-01-02,Sell,1,1234567.89,\"$1,234,567.89\"\n", [],
     [b"e.csv:2: the amount -1234567.89 does not fit the 10 characters of the amount column"]),
    (HEADER + b"2024-01-02,Buy,0.01,12345678901,123456789\n", [],
     [b"e.csv:2: the price 12345678901 does not fit the 10 characters of the price column"]),
    (HEADER + b"2024-01-02,Buy,100,1,100\n2024-01-03,Split,1:100,,\n"
              b"2024-01-04,Buy,1,200000000,200000000\n2024-01-05,Split,1:100,,\n", [],
     [b"e.csv:4: the price 200000000, restated by the split of line 5 (1:100), comes to "
      b"20000000000, which does not fit the 10 characters of the price column"]),
    (HEADER + b"2024-01-02,Buy,0.4,0.01,0.004\n2024-01-03,Buy,1000,0.004,4\n"
              b"2024-01-04,Buy,0.004,250,1\n", [],
     [b"e.csv:2: the amount 0.004 is less than 0.005 in size, and lotwright would leave the "
      b"trade out",
      b"e.csv:3: the price 0.004 is less than 0.005 in size, and lotwright would leave the "
      b"trade out",
      b"e.csv:4: the shares 0.004 are less than 0.005 in size, and lotwright would leave the "
      b"trade out"]),
]

# Each refused command line, once: the arguments and the first line of standard error.
REFUSED = [
    ([], b"missing file operand"),
    (["a.csv", "b.csv"], b"extra operand 'b.csv'"),
    (["--bogus", "a.csv"], b"unrecognized option '--bogus'"),
    (["a.csv", "-o"], b"option '-o' requires an argument"),
    (["a.csv", "--symbol", ""], b"option '--symbol' requires a value that is not empty"),
    ([""], b"the file name is empty"),
    (["a.csv", "--date-format", "%Y-%m"],
     b"--date-format '%Y-%m': it needs a year (%Y or %y), a month (%m, %b or %B) and %d, each "
     b"once"),
    (["a.csv", "--date-format", "%Y-%m-%d %H:%M"],
     b"--date-format '%Y-%m-%d %H:%M': %H is not one of %Y %y %m %d %b %B %%"),
    (["a.csv", "--date-format", "%Y-%m-%d%"], b"--date-format '%Y-%m-%d%': a lone % ends it"),
]


class Problems(ImportTestCase):
    def test_each_problem_of_an_export_is_its_line_and_status_1(self):
        for export, arguments, lines in PROBLEMS:
            with self.subTest(lines[0]):
                self.write_file("e.csv", export)
                run = self.run_import(*arguments, "e.csv")
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stdout, b"")
                self.assertEqual(run.stderr, b"".join(b"lotwright-import: " + line + b"\n"
                                                      for line in lines))

    def test_every_problem_of_a_run_is_named_not_only_the_first(self):
        self.write_file("e.csv", HEADER + b"2024-01-02,Buy,1,1,x\n2024-01-03,Buy,1,1,1\n"
                                          b"2024-01-04,Bye,1,1,1\n2024-01-05,Buy,1,-1,1\n")
        run = self.run_import("e.csv")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr.decode().splitlines(), [
            "lotwright-import: e.csv:2: the amount 'x' is not a number",
            "lotwright-import: e.csv:4: the action 'Bye' (1 row) is none the action table knows; "
            "place it with --buy, --sell, --skip, --trade or --reinvest",
            "lotwright-import: e.csv:5: the price '-1' is negative"])

    def test_a_refused_command_line_says_so_with_status_2(self):
        for arguments, line in REFUSED:
            with self.subTest(arguments):
                run = self.run_import(*arguments)
                self.assertEqual((run.returncode, run.stdout), (2, b""))
                self.assertEqual(run.stderr, b"lotwright-import: " + line + b"\n" + TRY_HELP)

    def test_help_and_version_answer_as_the_program_does(self):
        helped = self.run_import("--help")
        self.assertEqual((helped.returncode, helped.stderr), (0, b""))
        self.assertTrue(helped.stdout.startswith(b"Usage: lotwright-import [OPTION]... FILE.csv\n"))
        self.assertTrue(helped.stdout.endswith(b"man lotwright-import\n"))
        version = self.run_import("--version")
        self.assertEqual((version.returncode, version.stderr), (0, b""))
        lines = version.stdout.decode().splitlines()
        self.assertEqual(lines[0], f"lotwright-import {os.environ.get('LOTWRIGHT_VERSION', '1.09')}")
        self.assertEqual(lines[1], "Copyright (c) 2026 the Lotwright authors")


if __name__ == "__main__":
    unittest.main()
