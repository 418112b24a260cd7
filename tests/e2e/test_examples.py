"""The example transaction files shipped with the program: each, run with the answers its
description gives, writes the expected report beside it byte for byte, so the examples
never drift from what the program does. The example exports go through lotwright-import
first, as their description says."""

import os
import shutil
import subprocess
import tempfile
import unittest

from lotwright_run import (CRLF, FILE_PROMPT, IMPORT_BINARY, StreamTestCase, start_screen_output, title,
                           uncovered_sale_line)
from test_report_transcript import DESTINATION_PROMPT, SECURITY_PROMPT, YEAR_PROMPT

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")

# (transaction file, every key of the run, the start screen's Enter first, expected report file)
RUNS = [
    ("acme.txt", b"\racme.txt\rN\rreport.txt\rACME\r", "acme-report.txt"),
    ("harbor-light.txt", b"\rharbor-light.txt\rN\rreport.txt\rHARBOR LIGHT ELECTRIC\r",
     "harbor-light-report.txt"),
    ("harbor-light.txt", b"\rharbor-light.txt\rY\r1989\rreport.txt\rHARBOR LIGHT ELECTRIC\r",
     "harbor-light-1989-report.txt"),
    ("kestrel.txt", b"\rkestrel.txt\rI\rN\rreport.txt\rKESTREL\r", "kestrel-report.txt"),
    ("osprey.txt", b"\nosprey.txt\nN\nreport.txt\nOSPREY INSTRUMENTS\n", "osprey-report.txt"),
]

# The sales of the examples that sell more shares than are held, named on standard error.
UNCOVERED = {
    "harbor-light.txt": uncovered_sale_line(b"910410", b"50"),
}

# The example exports: the arguments of lotwright-import, what it says on standard error,
# then the keys of the run over the transaction file it writes, and the expected report.
IMPORT_RUNS = [
    (["--symbol", "HRN", "heron-export.csv", "-o", "heron.txt"],
     b"lotwright-import: heron-export.csv: skipped 1 row of other securities or of none\n",
     b"\rheron.txt\rN\rreport.txt\rHERON ROBOTICS\r", "heron-report.txt"),
    (["--symbol", "PLVR", "plover-export.csv", "-o", "plover.txt"],
     b"lotwright-import: plover-export.csv: read as the layout 'schwab', which the header row "
     b"(line 2) matches\n"
     b"lotwright-import: plover-export.csv: skipped 1 row that is not a trade: Cash Dividend 1\n"
     b"lotwright-import: plover-export.csv: skipped 1 row of other securities or of none\n"
     b"lotwright-import: plover-export.csv: skipped 1 row without a date, the first on line 12\n",
     b"\rplover.txt\rN\rreport.txt\rPLOVER AVIATION\r", "plover-report.txt"),
]

# The line end of each transaction file: the older ones keep CR LF, osprey.txt is written as
# this system's editors write, with LF alone.
LINE_ENDS = {
    "acme.txt": CRLF,
    "harbor-light.txt": CRLF,
    "kestrel.txt": CRLF,
    "osprey.txt": b"\n",
}

# Lines of the expected reports worked out by hand from the transaction files, so that an
# expected report written again by a faulty program cannot pass unseen.
HAND_CHECKED_LINES = {
    "acme-report.txt": [
        b"860910    870301      20.000       160.00       120.00         40.00",
        b"860115    870301     100.000       800.00       500.00        300.00",
    ],
    "harbor-light-report.txt": [
        # 120 of 200 shares bought at 12.125 for 2450.00: 120 x 12.125 = 1455.00.
        b"850612    860310     120.000      1832.00      1455.00        377.00",
        # The last 80 shares of that purchase take the rest, 2450.00 - 1455.00 = 995.00; the
        # sale of 100 at 17.25 for 1698.00 gives them 80 x 17.25 = 1380.00.
        b"850612    861020      80.000      1380.00       995.00        385.00",
        # The other 20 shares of that sale: 1698.00 - 1380.00 = 318.00, cost 20 x 13.75.
        b"860203    861020      20.000       318.00       275.00         43.00",
        b"          861020     100.000      1698.00      1270.00        428.00",
        # Bought 870817, sold 880216: one day short of six months, short term.
        b"870817    880216      50.000       860.00      1068.75       -208.75",
        # 100 of the 150 shares sold on 910410 are covered; 100 x 19.25 = 1925.00.
        b"890522    910410     100.000      1925.00      1450.00        475.00",
        b"    Grand Total      410.000      6075.00      5773.75        301.25",
        b"    Grand Total      690.000     11811.00     10485.00       1326.00",
    ],
    "harbor-light-1989-report.txt": [
        b"    Total 89         260.000      3655.00      2567.50       1087.50",
        b"    Grand Total       40.000       520.00       900.00       -380.00",
    ],
    "kestrel-report.txt": [
        b"870302    870915     100.000      2600.00      2000.00        600.00",
        b"870302    880420     100.000      2250.00      2050.00        200.00",
        b"    Grand Total      200.000      4850.00      4050.00        800.00",
    ],
    "heron-report.txt": [
        # 100 shares bought at 40.00 for 4010.00 before the 2:1 split: 200 at 20.00, of which
        # 150 sold in 2017 cost 150 x 20.00 = 3000.00, the other 50 the rest, 1010.00.
        b"150210    171114     150.000      4115.00      3000.00       1115.00",
        b"150210    180305      50.000      1250.00      1010.00        240.00",
        # 50 at 46.20 before the split: 100 at 23.10, all sold in 2018 for 100 x 25.00.
        b"160503    180305     100.000      2500.00      2320.00        180.00",
        # Bought after the split and held under two months: short term, the sale's rest.
        b"180110    180305      30.000       740.00       845.00       -105.00",
        b"    Grand Total      300.000      7865.00      6330.00       1535.00",
    ],
    "plover-report.txt": [
        # 100 shares at 30.00 for 3004.95 before the split that gave 150 shares to the 150
        # held: 200 at 15.00. The two sales of 211110 happened in the order opposite to the
        # export's rows: 150 shares first, all of that lot at 150 x 15.00 = 2250.00.
        b"200302    211110     150.000      2995.05      2250.00        745.05",
        # Then 100 shares at 21.00: the last 50 of the lot, the rest of its amount,
        # 3004.95 - 2250.00 = 754.95, and 50 of the 100 that 50 at 34.00 became, at 17.00.
        b"200302    211110      50.000      1050.00       754.95        295.05",
        b"200915    211110      50.000      1045.05       850.00        195.05",
        # 70 sold in 2022: the other 50 of 200915 (1704.95 - 850.00) and, held under three
        # months, 20 of the 40 bought at 18.00, short term; the commission is in the amounts.
        b"200915    220516      50.000      1100.00       854.95        245.05",
        b"220301    220516      20.000       435.05       360.00         75.05",
    ],
    "osprey-report.txt": [
        # Bought 991215, sold 001215: on the anniversary, exactly 12 months across 2000, not
        # more: short term; 50 x 30.00 = 1500.00.
        b"991215    001215      50.000      2240.00      1500.00        740.00",
        # Sold 001216: a day more than 12 months, long term; the rest of the lot,
        # 3010.00 - 1500.00.
        b"991215    001216      50.000      2290.00      1510.00        780.00",
        # Sold 000105, after 991215 in the file and in date order: the last 40 shares of
        # 980302 cost 2512.50 - 60 x 25.00 = 1012.50 and bring 40 x 44.00 = 1760.00.
        b"980302    000105      40.000      1760.00      1012.50        747.50",
        b"980915    000105     100.000      4390.00      2035.00       2355.00",
        # Bought in 2001 and held 7 months: short term, the six months being for purchases
        # before 1988 only.
        b"010312    011022     100.000      1490.00      1250.00        240.00",
        b"010312    030317     100.000      1100.00      1260.00       -160.00",
        b"    Total 00          50.000      2240.00      1500.00        740.00",
        b"    Total 00         190.000      8440.00      4557.50       3882.50",
        b"    Total 03         200.000      2190.00      2170.00         20.00",
        b"    Grand Total      150.000      3730.00      2750.00        980.00",
        b"    Grand Total      450.000     12900.00      8227.50       4672.50",
    ],
}

DATE_ORDER_DIALOGUE = (
    b" " * 28 + b"Lotwright" + CRLF
    + b"Error in the following transactions:" + CRLF
    + b"YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS" + CRLF
    + b"870910 SOLD 50 KESTREL         -1287.50      26.25       -50" + CRLF
    + CRLF
    + b"File is not in date order" + CRLF
    + CRLF
    + b"Ignore(I) or Cancel(C) ? "
)


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


class Examples(StreamTestCase):
    def setUp(self):
        super().setUp()
        self.root = self.directory

    def use_fresh_directory(self):
        """A folder of its own for one of several runs in a test."""
        self.directory = tempfile.mkdtemp(prefix="run-", dir=self.root)

    def run_example(self, transactions, keys):
        shutil.copy(os.path.join(EXAMPLES, transactions), self.directory)
        return self.run_program(keys, uncovered=UNCOVERED.get(transactions, b""))

    def test_each_example_writes_its_expected_report(self):
        for transactions, keys, expected in RUNS:
            with self.subTest(expected):
                self.use_fresh_directory()
                run = self.run_example(transactions, keys)
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertEqual(run.read("REPORT.TXT"), example(expected))

    def test_each_example_export_imports_and_writes_its_expected_report(self):
        for arguments, said, keys, expected in IMPORT_RUNS:
            with self.subTest(expected):
                self.use_fresh_directory()
                shutil.copy(os.path.join(EXAMPLES, arguments[2]), self.directory)
                imported = subprocess.run([IMPORT_BINARY, *arguments], cwd=self.directory,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                          timeout=30)
                self.assertEqual((imported.returncode, imported.stderr), (0, said))
                run = self.run_program(keys)
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertEqual(run.read("REPORT.TXT"), example(expected))

    def test_the_expected_reports_hold_the_lines_worked_out_by_hand(self):
        for expected, lines in HAND_CHECKED_LINES.items():
            report = example(expected).split(CRLF)
            for line in lines:
                with self.subTest(expected, line=line):
                    self.assertIn(line, report)

    def test_the_description_of_the_examples_shows_each_run(self):
        with open(os.path.join(EXAMPLES, "README.md"), encoding="utf-8") as f:
            description = f.read()
        imported = [(None, keys, expected) for _, _, keys, expected in IMPORT_RUNS]
        for _, keys, expected in RUNS + imported:
            typed = keys.decode("ascii").replace("\r", "\\r").replace("\n", "\\n")
            with self.subTest(expected):
                self.assertIn(f"printf '{typed}' | lotwright > /dev/null", description)
                self.assertIn(f"`{expected}`", description)
        for arguments, said, _, _ in IMPORT_RUNS:
            with self.subTest(arguments[2]):
                self.assertIn("lotwright-import " + " ".join(arguments), description)
                for line in said.decode("ascii").splitlines():
                    self.assertIn("    " + line, description)

    def test_transaction_lines_keep_their_line_ends(self):
        self.assertEqual(sorted(LINE_ENDS), sorted({run[0] for run in RUNS}))
        for transactions, ending in LINE_ENDS.items():
            data = example(transactions)
            with self.subTest(transactions):
                self.assertTrue(data.endswith(ending))
                self.assertEqual(data.count(b"\n"), data.count(ending))
                self.assertEqual(data.count(b"\r"), data.count(ending) * ending.count(b"\r"))

    def test_the_example_with_lf_line_ends_runs_whole_byte_for_byte(self):
        # Answered with LFs too, as a here-document or printf '...\n' answers.
        run = self.run_example("osprey.txt", b"\nosprey.txt\nN\nreport.txt\nOSPREY INSTRUMENTS\n")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(
            run.stdout,
            start_screen_output()
            + title(b"Lotwright") + CRLF + FILE_PROMPT + b"osprey.txt" + CRLF
            + title(b" Lotwright") + CRLF
            + title(b"Lotwright") + CRLF
            + YEAR_PROMPT + b"N" + CRLF
            + DESTINATION_PROMPT + b"report.txt" + CRLF
            + SECURITY_PROMPT + b"OSPREY INSTRUMENTS" + CRLF)
        self.assertEqual(run.read("REPORT.TXT"), example("osprey-report.txt"))
        self.assertEqual(sorted(os.listdir(self.directory)), ["REPORT.TXT", "osprey.txt"])

    def test_the_date_order_fault_is_shown_and_ignore_reads_on(self):
        run = self.run_example("kestrel.txt", b"\rkestrel.txt\rI\rN\rreport.txt\rKESTREL\r")
        self.assertIn(DATE_ORDER_DIALOGUE + b"I" + CRLF, run.stdout)
        self.assertEqual(run.stdout.count(b"Ignore(I) or Cancel(C) ? "), 1)

    def test_cancel_in_the_date_order_dialogue_ends_without_a_report(self):
        run = self.run_example("kestrel.txt", b"\rkestrel.txt\rC\r")
        self.assertEqual(run.returncode, 80)
        self.assertEqual(run.stderr, b"lotwright: File is not in date order\n")
        self.assertTrue(run.stdout.endswith(DATE_ORDER_DIALOGUE + b"C" + CRLF), run.stdout)
        self.assertEqual(sorted(os.listdir(self.directory)), ["kestrel.txt"])


if __name__ == "__main__":
    unittest.main()
