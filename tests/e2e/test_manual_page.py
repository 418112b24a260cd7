"""The manual page: it formats without a single warning, man renders it, what it quotes
of the program (prompts, messages, the failures with their numbers) is the program's own
text, and every limit it states is one the program keeps, so that the page and the program
cannot drift apart unseen."""

import os
import re
import unittest
from decimal import Decimal

from lotwright_run import CRLF, StreamTestCase
from manual_pages import SOURCE, RenderedPageChecks, page_source, program_text
from test_report_transcript import WORKED_EXAMPLE_FILE

PAGE = os.path.join(SOURCE, "man", "lotwright.1")

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "THE COMMAND", "THE DIALOGUE",
            "TRANSACTION FILE", "MATCHING", "HOLDING PERIOD", "YEAR LIMIT", "THE REPORT", "CSV",
            "DESTINATIONS", "FILE NAMES", "LIMITS", "SCRIPTED USE", "DIAGNOSTICS", "EXIT STATUS", "FILES", "EXAMPLES", "NOTES", "SEE ALSO"]


class ManualPage(RenderedPageChecks, unittest.TestCase):
    PAGE = PAGE
    SECTIONS = SECTIONS
    SHOWN = ["YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS",
             "printf '\\racme.txt\\rN\\rreport.txt\\rACME\\r' | lotwright"]

    def test_every_failure_of_the_program_is_listed_with_its_number(self):
        # The numbers stand in the enum of run_failure.h, the messages in the table of
        # run_failure.cpp, keyed by the enum.
        with open(os.path.join(SOURCE, "src", "support", "run", "run_failure.h"), encoding="utf-8") as f:
            numbers = dict(re.findall(r"^  (\w+) = (\d+),$", f.read(), re.M))
        with open(os.path.join(SOURCE, "src", "support", "run", "run_failure.cpp"), encoding="utf-8") as f:
            messages = re.findall(r'\{FailureNumber::(\w+), "([^"]+)"\}', f.read())
        self.assertGreater(len(messages), 20)
        self.assertEqual(sorted(name for name, _ in messages), sorted(numbers))
        failures = [(numbers[name], message) for name, message in messages]
        listed = re.findall(r'^\.BR "([^"]+)" " \((\d+)\)"$', page_source(PAGE), re.M)
        self.assertEqual(sorted(listed), sorted((message, number) for number, message in failures))

    def test_quoted_prompts_and_messages_are_the_programs_own(self):
        program = program_text("src/**/*.*")
        quoted = re.findall(r'^\.RB \\\(dq "?([^"]+?)"? \\\(dq', page_source(PAGE), re.M)
        self.assertGreater(len(quoted), 20)
        for text in quoted:
            # Two are shown as the program completes them, with LPT1: and with ACME; a
            # question's "? " is added by the program when it asks.
            for composed, part in (("Ready LPT1: and", " and set form to top of page"),
                                   ("Capital Gains for ACME", "Short Term Capital Gains for ")):
                if text.startswith(composed) or text.endswith(composed):
                    text = part
            text = text.removesuffix("?")
            with self.subTest(text):
                self.assertTrue(text in program, f"{text!r} is not in the program's source")

    def test_files_names_every_installed_example(self):
        # The page's "each with the report it gives" covers the reports of the transaction
        # files it names; every other file the package installs is named itself.
        named = " ".join(section_text("FILES").split())
        examples = sorted(os.listdir(os.path.join(SOURCE, "examples")))
        transaction_files = [name.removesuffix(".txt") for name in examples
                             if name.endswith(".txt") and not name.endswith("-report.txt")]
        self.assertGreater(len(transaction_files), 3)
        for name in examples:
            if name == "README.md" or (name.endswith("-report.txt") and any(
                    name.startswith(stem + "-") for stem in transaction_files)):
                continue
            with self.subTest(name):
                self.assertIn(name, named)


def section_text(name):
    """The text of a section of the page, its macros reduced to their words and the escaped
    hyphens to hyphens, so that a sentence reads as it is rendered."""
    source = page_source(PAGE)
    start = source.index(f".SH {name}\n") + len(f".SH {name}\n")
    end = source.find("\n.SH ", start)
    lines = []
    for line in source[start:end].split("\n"):
        if line.startswith("."):
            line = line.split(" ", 1)[1] if " " in line else ""
        lines.append(line.replace('"', "").replace("\\-", "-"))
    return "\n".join(lines)


def limit_statements():
    """Each limit the page states: the items of LIMITS, and the length of a file name."""
    items = [" ".join(item.split()) for item in section_text("LIMITS").split("\\(bu")[1:]]
    names = " ".join(section_text("FILE NAMES").split())
    return items + re.findall(r"The complete name, [^.]*? at most \d+ characters", names)


def trade(date, amount, price, shares, description=b"TRADE"):
    return b"%-6s %-21s %10s %10s %9s" % (date, description, amount, price, shares)


def trades(*lines):
    return b"".join(line + CRLF for line in lines)


def dates(year, count):
    """`count` dates of one year in order, two to a day."""
    return [b"%02d%02d%02d" % (year, 1 + i // 56, 1 + i % 56 // 2) for i in range(count)]


class StatedLimits(StreamTestCase):
    """Every limit the manual states is checked by a run at the limit and a run past it,
    with the numbers the manual gives; a limit the manual states without such a check
    fails the first test."""

    # How each limit reads in the manual, and the method that checks it with its numbers.
    CHECKS = [
        (r"(\d+) purchases and (\d+) sales in one file", "check_list_limits"),
        (r"Dates have two-digit years, so they run from (\d+) to (\d+)", "check_date_range"),
        (r"A title of (\d+) characters or more, as the short-term title of a name of (\d+) "
         r"characters is, has no room for its hyphens", "check_title_hyphens"),
        (r"shares up to ([\d.]+) in a row and up to ([\d.]+) in a total, and sales and purchase "
         r"amounts up to ([\d.]+); larger values are printed wider, behind a %",
         "check_column_widths"),
        (r"Answers of at most (\d+) characters and transaction lines of at most (\d+)",
         "check_answer_and_line_lengths"),
        (r"The complete name, the current directory included, may hold at most (\d+) characters",
         "check_file_name_length"),
    ]

    def test_every_stated_limit_has_its_check(self):
        statements = limit_statements()
        self.assertGreaterEqual(len(statements), 6)
        for statement in statements:
            with self.subTest(statement):
                self.assertTrue(any(re.search(pattern, statement) for pattern, _ in self.CHECKS),
                                "a limit the manual states without a check of it")

    def test_each_limit_at_and_past_it(self):
        for pattern, check in self.CHECKS:
            found = [m for m in map(lambda s: re.search(pattern, s), limit_statements()) if m]
            with self.subTest(check):
                self.assertEqual(len(found), 1, f"the manual states no limit like {pattern!r}")
                getattr(self, check)(*found[0].groups())

    def run_with(self, transactions, keys):
        """A run in a folder of its own over the transaction file trades.txt."""
        self.setUp()
        self.write_file("trades.txt", transactions)
        return self.run_program(b"\rtrades.txt\r" + keys)

    def report_of(self, transactions, year=None, security=b"X"):
        limit = b"Y\r" + year + b"\r" if year else b"N\r"
        run = self.run_with(transactions, limit + b"report.txt\r" + security + b"\r")
        self.assertEqual(run.returncode, 0, run.stdout[-300:])
        return run.read("REPORT.TXT")

    def check_list_limits(self, purchases, sales):
        def purchases_and_a_sale(count):
            return ([trade(date, b"1.00", b"1.00", b"1") for date in dates(86, count)]
                    + [trade(b"870101", b"-1.00", b"1.00", b"-1")])

        def a_purchase_and_sales(count):
            return ([trade(b"860101", b"%d.00" % count, b"1.00", b"%d" % count)]
                    + [trade(date, b"-2.00", b"2.00", b"-1") for date in dates(87, count)])

        for limit, kind, lines, status in ((purchases, b"purchases", purchases_and_a_sale, 81),
                                           (sales, b"liquidations", a_purchase_and_sales, 82)):
            with self.subTest(kind):
                self.assertIn(b"Grand Total", self.report_of(trades(*lines(int(limit)))))
                past = self.run_with(trades(*lines(int(limit) + 1)), b"N\rreport.txt\rX\r")
                self.assertEqual(past.returncode, status)
                message = b"Too many " + kind + b", program maximum is " + limit.encode()
                self.assertTrue(past.stdout.endswith(message + CRLF), past.stdout[-200:])
                self.assertFalse(os.path.exists(os.path.join(self.directory, "REPORT.TXT")))

    def check_date_range(self, first, last):
        first, last = int(first), int(last)
        two_digits = lambda year: b"%02d" % (year % 100)
        sold = trades(trade(two_digits(first) + b"0101", b"10.00", b"1.00", b"10"),
                      trade(two_digits(first) + b"0601", b"-2.00", b"2.00", b"-1"),
                      trade(two_digits(last) + b"0601", b"-3.00", b"3.00", b"-1"))
        report = self.report_of(sold)
        totals = [b"    Total " + two_digits(year) + b" " for year in (first, last)]
        self.assertLess(report.index(totals[0]), report.index(totals[1]), report)
        for answer, total in ((first, totals[0]), (last, totals[1])):
            report = self.report_of(sold, year=b"%d" % answer)
            self.assertIn(total, report)
            self.assertEqual(report.count(b"    Total "), 1, report)
        # Before the first year the year limit is asked again; after the last it names no
        # sale, and a date after the last year's is one of the first year, out of order.
        before = self.run_with(sold, b"Y\r%d\r%d\rreport.txt\rX\r" % (first - 1, first))
        self.assertEqual(before.stdout.count(b"Please enter year for computation of gains: "), 2)
        self.assertIn(totals[0], before.read("REPORT.TXT"))
        self.assertEqual(self.report_of(sold, year=b"%d" % (last + 1)), b"")
        later = sold + trades(trade(two_digits(last + 1) + b"0601", b"-2.00", b"2.00", b"-1"))
        cancelled = self.run_with(later, b"C\r")
        self.assertIn(b"File is not in date order", cancelled.stdout)

    def check_title_hyphens(self, title_length, name_length):
        short_prefix, long_prefix = b"Short Term Capital Gains for ", b"Long Term Capital Gains for "
        self.assertEqual(len(short_prefix) + int(name_length), int(title_length))
        for prefix in (short_prefix, long_prefix):
            for length in (int(title_length) - 1, int(title_length)):
                name = b"N" * (length - len(prefix))
                lines = self.report_of(WORKED_EXAMPLE_FILE, security=name).split(CRLF)
                title = prefix + name
                with self.subTest(title_length=length, table=prefix):
                    if length < int(title_length):
                        self.assertIn(b"-" + title + b"-", lines)
                    else:
                        self.assertIn(title, lines)

    def report_lines(self, *lines):
        """The row of the sale of 860601 that stands last, and the subtotal of that day."""
        report = self.report_of(trades(*lines)).split(CRLF)
        row = [line for line in report if line[10:16] == b"860601" and line[:6].strip()][-1]
        subtotal = next(line for line in report if line.startswith(b" " * 10 + b"860601"))
        return row, subtotal

    def assertShownWhole(self, line, value, widened):
        """The limit stands in its column; a value past it is widened behind a %."""
        self.assertEqual(b"%" in line, widened, line)
        self.assertEqual(value.encode() in line, not widened, line)

    def check_column_widths(self, row_shares, total_shares, amounts):
        # A sale's last piece takes what its first piece left: the limit, then a thousandth
        # more. Every number fits its column of the file.
        limit = Decimal(row_shares)
        sold = int(limit) + 2
        for last_piece, widened in ((limit, False), (limit + Decimal("0.001"), True)):
            first_piece = str(sold - last_piece).encode()
            row, _ = self.report_lines(
                trade(b"860101", first_piece, b"1", first_piece),
                trade(b"860102", b"%d" % (sold - 1), b"1", b"%d" % (sold - 1)),
                trade(b"860601", b"-%d" % sold, b"1", b"-%d" % sold))
            with self.subTest(row_shares=last_piece):
                self.assertShownWhole(row, row_shares, widened)
        # Eleven sales of one day whose shares add up to the limit, then to a thousandth more.
        limit = Decimal(total_shares)
        tens = int(limit) // 10
        for total, widened in ((limit, False), (limit + Decimal("0.001"), True)):
            last = str(total - 10 * tens).encode()
            sales = [trade(b"860601", b"-%d" % tens, b"1", b"-%d" % tens)] * 10
            bought = b"1E%d" % len(str(int(limit) + 1))
            _, subtotal = self.report_lines(trade(b"860101", bought, b"1", bought), *sales,
                                            trade(b"860601", b"-" + last, b"1", b"-" + last))
            with self.subTest(total_shares=total):
                self.assertShownWhole(subtotal, total_shares, widened)
        # A sale of 10 to the power n whose first piece takes a cent leaves the limit to its
        # last piece; with one purchase its one piece is a cent more.
        limit = Decimal(amounts)
        everything = limit + Decimal("0.01")
        self.assertEqual(everything, 10 ** (len(str(int(everything))) - 1), "a power of ten")
        for purchases, widened in ((2, False), (1, True)):
            shares = b"%d" % (2 // purchases)
            bought = [trade(b"86010%d" % day, shares, b"1", shares) for day in range(1, purchases + 1)]
            row, _ = self.report_lines(
                *bought,
                trade(b"860601", b"-1E%d" % (len(str(int(everything))) - 1), b".01", b"-2"))
            with self.subTest(row_amount=purchases):
                self.assertShownWhole(row, amounts, widened)
        # Two sales of one day whose amounts add up to the limit, then to a cent more.
        thousands, rest = divmod(limit, 1000)
        for second, widened in ((rest, False), (rest + Decimal("0.01"), True)):
            _, subtotal = self.report_lines(
                trade(b"860101", b"100", b"1", b"100"),
                trade(b"860601", b"-%dE3" % thousands, b"1", b"-50"),
                trade(b"860601", b"-" + str(second).encode(), b"1", b"-50"))
            with self.subTest(total_amount=second):
                self.assertShownWhole(subtotal, amounts, widened)

    def check_answer_and_line_lengths(self, answer_length, line_length):
        longest = int(answer_length)
        for typed in (b"N" * longest, b"N" * longest + b"X"):
            report = self.report_of(WORKED_EXAMPLE_FILE, security=typed)
            self.assertIn(b"Short Term Capital Gains for " + b"N" * longest + CRLF, report)
            self.assertNotIn(b"X", report)
        # The first purchase, padded after its columns: read whole, or refused.
        guide, purchase, rest = WORKED_EXAMPLE_FILE.split(CRLF, 2)
        for length, status in ((int(line_length), 0), (int(line_length) + 1, 5)):
            padded = guide + CRLF + purchase.ljust(length, b" ") + CRLF + rest
            run = self.run_with(padded, b"N\rreport.txt\rX\r")
            self.assertEqual(run.returncode, status, run.stdout[-200:])
            if status == 0:
                self.assertIn(b"860115    870301     100.000", run.read("REPORT.TXT"))
            else:
                self.assertRegex(run.stdout, rb"\r\nIllegal function call in line 0 of module ")

    def check_file_name_length(self, longest):
        for length, status in ((int(longest), 0), (int(longest) + 1, 64)):
            self.setUp()
            folder = os.path.realpath(self.directory).encode() + b"/"
            name = folder + b"R" * (length - len(folder))
            self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
            run = self.run_program(b"\rtrades.txt\rN\r" + name + b"\rX\r")
            self.assertEqual(run.returncode, status, run.stdout[-200:])
            self.assertEqual(os.path.exists(name), status == 0)
            if status:
                self.assertRegex(run.stdout, rb"\r\nBad file name in line 0 of module ")


if __name__ == "__main__":
    unittest.main()
