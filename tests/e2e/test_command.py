"""The command, `lotwright [OPTION]... TRADES`: for every example it writes the report the
dialogue writes from the same answers, byte for byte; its CSV is what a spreadsheet reads
(Python's csv module here), and each term's rows add up to the report's grand totals; bad
lines, a file that cannot be read and a destination that cannot be written are named on
standard error with status 1, and then nothing is written and no temporary file is left."""

import csv
import io
import os
import shutil
import stat
import subprocess
import tempfile
import unittest
from decimal import Decimal

from lotwright_run import BINARY, CRLF, IMPORT_BINARY, StreamTestCase, uncovered_sale_line
from test_examples import EXAMPLES, IMPORT_RUNS, RUNS, UNCOVERED, example

# The command line of each run of the examples: its answers as options.
COMMANDS = {
    "acme-report.txt": ["acme.txt", "--security", "ACME"],
    "harbor-light-report.txt": ["harbor-light.txt", "--security", "HARBOR LIGHT ELECTRIC"],
    "harbor-light-1989-report.txt": ["harbor-light.txt", "--security", "HARBOR LIGHT ELECTRIC",
                                     "--year", "1989"],
    "kestrel-report.txt": ["kestrel.txt", "--security=KESTREL", "--ignore-bad-lines"],
    "osprey-report.txt": ["osprey.txt", "--security", "OSPREY INSTRUMENTS"],
}

CSV_HEADER = ["term", "description", "date acquired", "date sold", "proceeds", "cost basis",
              "gain or loss"]


def grand_totals(report):
    """Each reported term's grand total (shares, sales, purchases, gain) as Decimals."""
    totals, term = {}, None
    for line in report.split(CRLF):
        if b"Short Term Capital Gains for" in line:
            term = "short"
        elif b"Long Term Capital Gains for" in line:
            term = "long"
        elif line.startswith(b"    Grand Total"):
            totals[term] = [Decimal(field.decode()) for field in line[16:].split()]
    return totals


class Command(StreamTestCase):
    def command(self, *arguments, stdin=subprocess.DEVNULL):
        return subprocess.run([BINARY, *arguments], cwd=self.directory, stdin=stdin,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)

    def copy_example(self, name):
        shutil.copy(os.path.join(EXAMPLES, name), self.directory)

    def test_every_example_writes_the_dialogues_report_byte_for_byte(self):
        self.assertEqual(sorted(COMMANDS), sorted(expected for _, _, expected in RUNS))
        root = self.directory
        for transactions, keys, expected in RUNS:
            with self.subTest(expected):
                self.directory = tempfile.mkdtemp(prefix="run-", dir=root)
                self.copy_example(transactions)
                uncovered = UNCOVERED.get(transactions, b"")
                dialogue = self.run_program(keys, uncovered=uncovered)
                self.assertEqual(dialogue.returncode, 0)
                by_dialogue = dialogue.read("REPORT.TXT")
                os.remove(os.path.join(self.directory, "REPORT.TXT"))

                to_file = self.command(*COMMANDS[expected], "-o", "report.txt")
                self.assertEqual(to_file.returncode, 0, to_file.stderr)
                self.assertEqual(to_file.stdout, b"")
                self.assertEqual(self.read_file("report.txt"), by_dialogue)
                self.assertEqual(by_dialogue, example(expected))
                # The bad lines, the summary, then the uncovered sales as the dialogue names
                # them.
                summary = [line for line in to_file.stderr.splitlines(True)
                           if line.startswith(b"lotwright: ") and b" short-term row" in line]
                self.assertEqual(len(summary), 1)
                self.assertTrue(to_file.stderr.endswith(summary[0] + uncovered), to_file.stderr)
                # To standard output, the same bytes; --quiet leaves out the summary alone.
                to_output = self.command(*COMMANDS[expected], "--quiet")
                self.assertEqual(to_output.returncode, 0)
                self.assertEqual(to_output.stderr, to_file.stderr.replace(summary[0], b""))
                self.assertEqual(to_output.stdout, by_dialogue)

    def test_the_example_exports_imported_give_their_reports_from_the_command_too(self):
        for arguments, said, keys, expected in IMPORT_RUNS:
            with self.subTest(expected):
                self.copy_example(arguments[2])
                imported = subprocess.run([IMPORT_BINARY, *arguments], cwd=self.directory,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                          timeout=30)
                self.assertEqual((imported.returncode, imported.stderr), (0, said))
                # The dialogue's keys end in the security's name.
                security = keys.rstrip(b"\r").split(b"\r")[-1].decode("ascii")
                completed = self.command(arguments[-1], "--security", security, "--quiet")
                self.assertEqual((completed.returncode, completed.stderr), (0, b""))
                self.assertEqual(completed.stdout, example(expected))

    def read_file(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()

    def test_the_summary_names_the_rows_and_gains_of_each_term_and_where_the_report_went(self):
        self.copy_example("harbor-light.txt")
        completed = self.command("harbor-light.txt", "-o", "gains.txt")
        self.assertEqual(completed.returncode, 0)
        self.assertEqual(completed.stderr,
                         b"lotwright: 4 short-term rows, gain 301.25; 10 long-term rows, gain 1326.00;"
                         b" written to gains.txt\n" + uncovered_sale_line(b"910410", b"50"))
        # Without --security, the title is the file's name in capitals.
        self.assertTrue(self.read_file("gains.txt").startswith(
            b"---------------Short Term Capital Gains for HARBOR-LIGHT---------------\r\n"))
        # --quiet leaves out the summary; the sales that sell more than is held are still named,
        # whatever the year, as the dialogue names them.
        quiet = self.command("harbor-light.txt", "--quiet", "--year", "89")
        self.assertEqual((quiet.returncode, quiet.stderr), (0, uncovered_sale_line(b"910410", b"50")))
        self.assertIn(b"    Total 89 ", quiet.stdout)

    def test_the_csv_reads_as_a_spreadsheet_reads_it_and_adds_up_to_the_grand_totals(self):
        for transactions, _, expected in RUNS:
            with self.subTest(expected):
                self.copy_example(transactions)
                completed = self.command(*COMMANDS[expected], "--format", "csv", "--quiet")
                self.assertEqual(completed.returncode, 0, completed.stderr)
                self.assertTrue(completed.stdout.endswith(CRLF))
                rows = list(csv.reader(io.StringIO(completed.stdout.decode("ascii"), newline="")))
                self.assertEqual(rows[0], CSV_HEADER)
                sums = {}
                for term, description, acquired, sold, proceeds, cost, gain in rows[1:]:
                    self.assertIn(term, ("short", "long"))
                    self.assertRegex(description, r"^\d+(\.\d+)? sh ")
                    for date in (acquired, sold):
                        self.assertRegex(date, r"^(19[7-9]\d|20[0-6]\d|2070)-\d\d-\d\d$")
                    self.assertEqual(Decimal(proceeds) - Decimal(cost), Decimal(gain))
                    total = sums.setdefault(term, [Decimal(0)] * 4)
                    shares = Decimal(description.split(" ")[0])
                    for i, value in enumerate((shares, proceeds, cost, gain)):
                        total[i] += Decimal(value)
                # Short-term rows come first.
                terms = [row[0] for row in rows[1:]]
                self.assertEqual(terms, sorted(terms, key=("short", "long").index))
                self.assertEqual(sums, grand_totals(example(expected)))
                os.remove(os.path.join(self.directory, transactions))

    def test_the_example_csv_is_what_the_command_writes(self):
        self.copy_example("harbor-light.txt")
        completed = self.command("harbor-light.txt", "--security", "HARBOR LIGHT ELECTRIC",
                                 "--format=csv", "-o", "harbor-light.csv")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertEqual(self.read_file("harbor-light.csv"), example("harbor-light.csv"))
        with open(os.path.join(EXAMPLES, "README.md"), encoding="utf-8") as f:
            self.assertIn("lotwright harbor-light.txt --security 'HARBOR LIGHT ELECTRIC' "
                          "--format=csv -o harbor-light.csv", f.read())

    def test_a_bad_line_is_named_and_nothing_is_written_unless_bad_lines_are_ignored(self):
        self.copy_example("kestrel.txt")
        self.write_file("report.txt", b"the report of last year")
        completed = self.command("kestrel.txt", "-o", "report.txt")
        self.assertEqual(completed.returncode, 1)
        self.assertEqual(completed.stderr, b"lotwright: kestrel.txt:4: File is not in date order\n")
        self.assertEqual(self.read_file("report.txt"), b"the report of last year")
        self.assertEqual(sorted(os.listdir(self.directory)), ["kestrel.txt", "report.txt"])

        ignored = self.command("kestrel.txt", "-o", "report.txt", "--ignore-bad-lines",
                               "--security", "KESTREL")
        self.assertEqual(ignored.returncode, 0)
        self.assertEqual(ignored.stderr.split(b"\n")[0],
                         b"lotwright: kestrel.txt:4: File is not in date order")
        self.assertEqual(self.read_file("report.txt"), example("kestrel-report.txt"))

    def test_a_file_that_cannot_be_read_or_written_is_named_with_its_reason(self):
        self.copy_example("acme.txt")
        os.mkdir(os.path.join(self.directory, "locked"))
        self.write_file("locked/report.txt", b"kept")
        os.chmod(os.path.join(self.directory, "locked"), stat.S_IRUSR | stat.S_IXUSR)
        self.addCleanup(os.chmod, os.path.join(self.directory, "locked"), stat.S_IRWXU)
        cases = [
            (["missing.txt"], b"lotwright: missing.txt: File not found\n"),
            (["gone/acme.txt"], b"lotwright: gone/acme.txt: Path not found\n"),
            (["acme.txt", "-o", "gone/report.txt"],
             b"lotwright: gone/report.txt: cannot be written: No such file or directory\n"),
            (["acme.txt", "-o", "."],
             b"lotwright: .: is not a file; leave out -o to write to standard output\n"),
            (["acme.txt", "-o", "acme.txt"],
             b"lotwright: acme.txt: is the transaction file itself, which the report would "
             b"replace\n"),
        ]
        if os.geteuid() != 0:
            cases.append((["acme.txt", "-o", "locked/report.txt"],
                          b"lotwright: locked/report.txt: cannot be written: Permission denied\n"))
        for arguments, error in cases:
            with self.subTest(arguments=arguments):
                completed = self.command(*arguments)
                self.assertEqual((completed.returncode, completed.stdout), (1, b""))
                self.assertEqual(completed.stderr, error)
                self.assertEqual(sorted(os.listdir(self.directory)), ["acme.txt", "locked"])
                self.assertEqual(self.read_file("acme.txt"), example("acme.txt"))
                self.assertEqual(os.listdir(os.path.join(self.directory, "locked")), ["report.txt"])

    def test_a_full_standard_output_is_a_failure(self):
        self.copy_example("acme.txt")
        with open("/dev/full", "wb") as full:
            completed = subprocess.run([BINARY, "acme.txt"], cwd=self.directory, stdout=full,
                                       stderr=subprocess.PIPE, timeout=30)
        self.assertEqual(completed.returncode, 1)
        self.assertEqual(completed.stderr, b"lotwright: write error on standard output\n")

    def test_a_file_past_the_dialogues_limits_is_reported_whole(self):
        # 300 purchases and 300 sales, one share each, each sale a day after its purchase.
        lines = []
        for i in range(300):
            date = b"%02d%02d" % (71 + i // 12, 1 + i % 12)
            lines.append(b"%-6s %-21s %10s %10s %9s\r\n" % (date + b"01", b"", b"5.00", b"5.00", b"1"))
            lines.append(b"%-6s %-21s %10s %10s %9s\r\n" % (date + b"02", b"", b"-6.00", b"6.00", b"-1"))
        self.write_file("many.txt", b"".join(lines))
        completed = self.command("many.txt", "--format", "csv")
        self.assertEqual(completed.returncode, 0)
        self.assertEqual(len(completed.stdout.split(CRLF)), 302)
        self.assertEqual(completed.stderr, b"lotwright: 300 short-term rows, gain 300.00; 0 long-term"
                                           b" rows, gain 0.00; written to standard output\n")

    def test_the_command_reads_no_key_and_leaves_standard_input_alone(self):
        self.copy_example("acme.txt")
        read, write = os.pipe()
        os.write(write, b"\rEND\r")
        os.close(write)
        completed = self.command("acme.txt", "--quiet", stdin=read)
        self.assertEqual(os.read(read, 100), b"\rEND\r")
        os.close(read)
        self.assertEqual(completed.stdout, example("acme-report.txt"))
        self.assertNotIn(b"Press Enter to acknowledge", completed.stdout)


if __name__ == "__main__":
    unittest.main()
