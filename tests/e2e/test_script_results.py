"""What a run tells whoever started it, beyond the screen: the year answers as people type
them, the exit status of every end, and the lines on standard error (the sales that sell
more than is held, the reason a run wrote no report), which are written once the terminal
is given back, so that they and the shell's prompt after them start in column 1."""

import os
import re
import unittest

from lotwright_run import CRLF, StreamTestCase, TerminalTestCase, uncovered_sale_line
from test_report_transcript import WORKED_EXAMPLE_FILE

PROMPT = "Input file spec (filename.ext) or END: "
YEAR_QUESTION = "Do you want limit computation of gains to a particular year? "
YEAR_PROMPT = b"Please enter year for computation of gains: "


def trade(date, amount, price, shares):
    return b"%-6s %-21s %10s %10s %9s" % (date, b"TRADE", amount, price, shares)


def trades(*lines):
    return b"".join(line + CRLF for line in lines)


# One purchase of 1971, and a sale in each of 1971, 2000, 2024 and 2070.
ACROSS_THE_CENTURY = trades(
    trade(b"710101", b"1000.00", b"1.00", b"1000"),
    trade(b"710601", b"-10.00", b"1.00", b"-10"),
    trade(b"000601", b"-20.00", b"1.00", b"-20"),
    trade(b"240601", b"-30.00", b"1.00", b"-30"),
    trade(b"700601", b"-40.00", b"1.00", b"-40"),
)

# 150 shares bought, 170 sold: the sale of 870401 sells 20 more than are held.
UNCOVERED = WORKED_EXAMPLE_FILE + trade(b"870401", b"-500.00", b"10.00", b"-50") + CRLF
UNCOVERED_LINE = uncovered_sale_line(b"870401", b"20")


class YearAnswers(StreamTestCase):
    def test_a_year_is_typed_in_two_digits_or_four(self):
        self.write_file("trades.txt", ACROSS_THE_CENTURY)
        cases = [
            (b"0", b"00", b"20.000"),
            (b"24", b"24", b"30.000"),
            (b"70", b"70", b"40.000"),
            (b"71", b"71", b"10.000"),
            (b"2024", b"24", b"30.000"),
            (b"1971", b"71", b"10.000"),
        ]
        for answer, year, shares in cases:
            with self.subTest(answer=answer):
                run = self.run_program(b"\rtrades.txt\rY\r" + answer + b"\rreport.txt\rX\r")
                self.assertEqual(run.returncode, 0, run.stdout[-300:])
                self.assertEqual(run.stdout.count(YEAR_PROMPT), 1)
                report = run.read("REPORT.TXT")
                self.assertEqual(re.findall(rb"    Total (..) +([\d.]+) ", report), [(year, shares)])

    def test_a_negative_year_and_enter_alone_are_asked_again(self):
        self.write_file("trades.txt", ACROSS_THE_CENTURY)
        run = self.run_program(b"\rtrades.txt\rY\r-1\r\r24\rreport.txt\rX\r")
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        self.assertIn(YEAR_PROMPT + b"-1" + CRLF + YEAR_PROMPT + CRLF + YEAR_PROMPT + b"24" + CRLF,
                      run.stdout)
        self.assertEqual(re.findall(rb"    Total (..) ", run.read("REPORT.TXT")), [b"24"])


class EndsOfAScript(StreamTestCase):
    def test_cancel_at_a_date_that_names_no_day_has_its_status_and_line(self):
        self.write_file("trades.txt", trades(trade(b"870229", b"10.00", b"1.00", b"10")))
        run = self.run_program(b"\rtrades.txt\rC\r")
        self.assertEqual(run.returncode, 80)
        self.assertEqual(run.stderr, b"lotwright: Date is not a calendar date\n")
        self.assertEqual(sorted(os.listdir(self.directory)), ["trades.txt"])

    def test_a_sale_beyond_the_shares_held_is_named_after_the_report(self):
        self.write_file("trades.txt", UNCOVERED)
        run = self.run_program(b"\rtrades.txt\rN\rreport.txt\rACME\r", uncovered=UNCOVERED_LINE)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stderr, UNCOVERED_LINE)
        # The report is as it stands without the line: 30 shares of the sale are covered, and
        # the 20 others are in no row.
        report = run.read("REPORT.TXT")
        self.assertIn(b"860910    870401      30.000       300.00       180.00        120.00", report)
        self.assertIn(b"    Grand Total      130.000      1100.00       680.00        420.00", report)
        self.assertNotIn(b"more shares than are held", run.stdout)


class LinesAfterTheTerminalIsGivenBack(TerminalTestCase):
    def answer(self, session, row, prompt, text):
        session.wait_for(lambda rows: rows[row - 1].startswith(prompt), what=f"the prompt {prompt!r}")
        session.type(text)
        session.send("Enter")

    def expect_line_then_the_cursor_in_column_1(self, session, line):
        """The line from column 1 of a row on, over as many rows as its length takes, and the
        cursor in column 1 of the row after it."""
        rows = session.rows()
        parts = [line[i:i + 80].ljust(80) for i in range(0, len(line), 80)]
        found = [r for r in range(len(rows)) if rows[r:r + len(parts)] == parts]
        self.assertEqual(len(found), 1, "\n".join(rows))
        self.assertEqual(session.cursor(), (found[0] + len(parts) + 1, 1), "\n".join(rows))
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)

    def test_a_failure_with_output_redirected_leaves_the_prompt_in_column_1(self):
        session = self.start_session(redirections="> out.txt")
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        self.answer(session, 5, PROMPT, "KYBD:")
        self.assertEqual(session.exit_status(), 5)
        with open(os.path.join(session.directory, "out.txt"), "rb") as f:
            report = re.search(rb"\r\n(Illegal function call in line 0 [^\r\n]+)\r\n$", f.read()).group(1)
        self.expect_line_then_the_cursor_in_column_1(session, "lotwright: " + report.decode())

    def test_a_list_limit_with_output_redirected_is_named_in_column_1(self):
        lines = [trade(b"870101", b"10.00", b"1.00", b"10") for _ in range(101)]
        session = self.start_session(redirections="> out.txt", files={"trades.txt": trades(*lines)})
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        self.answer(session, 5, PROMPT, "trades.txt")
        self.assertEqual(session.exit_status(), 81)
        self.expect_line_then_the_cursor_in_column_1(
            session, "lotwright: Too many purchases, program maximum is 100")

    def test_a_sale_beyond_the_shares_held_is_named_once_the_program_has_ended(self):
        session = self.start_session(files={"trades.txt": UNCOVERED})
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        self.answer(session, 5, PROMPT, "trades.txt")
        self.answer(session, 5, YEAR_QUESTION, "N")
        self.answer(session, 7, "Please enter output file spec : ", "report.txt")
        session.wait_for(lambda rows: rows[7].startswith("Please enter name of security : "),
                         what="the security prompt")
        # Nothing of it while the program holds the screen.
        self.assertFalse(any("more shares" in row for row in session.rows()))
        session.type("ACME")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        self.expect_line_then_the_cursor_in_column_1(session, UNCOVERED_LINE.decode().rstrip("\n"))


if __name__ == "__main__":
    unittest.main()
