"""The manual page of lotwright-import: it formats without a single warning, man renders
every section, each message it quotes is lotwright-import's own text, and each option of
the help is described, so that the page and the program cannot drift apart unseen."""

import os
import re
import subprocess
import unittest

from lotwright_run import IMPORT_BINARY
from manual_pages import SOURCE, RenderedPageChecks, page_source, program_text

PAGE = os.path.join(SOURCE, "man", "lotwright-import.1")

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "THE EXPORT", "COLUMNS",
            "ACTIONS AND SIGNS", "NUMBERS", "DATES", "SYMBOLS", "STOCK SPLITS", "LAYOUTS",
            "THE TRANSACTION FILE", "DIAGNOSTICS", "EXIT STATUS", "EXAMPLES", "FILES", "SEE ALSO"]


class ImportManualPage(RenderedPageChecks, unittest.TestCase):
    PAGE = PAGE
    SECTIONS = SECTIONS
    SHOWN = ["YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS",
             "lotwright-import --symbol HRN heron-export.csv -o heron.txt"]

    def test_quoted_messages_are_the_programs_own(self):
        program = program_text("src/import/*.*")
        quoted = re.findall(r'^\.RB \\\(dq "([^"]+)" \\\(dq', page_source(PAGE), re.M)
        self.assertGreater(len(quoted), 30)
        for text in quoted:
            text = text.replace("\\-", "-")
            with self.subTest(text):
                self.assertIn(text, program, f"{text!r} is not in lotwright-import's source")

    def test_every_option_of_the_help_is_described(self):
        helped = subprocess.run([IMPORT_BINARY, "--help"], stdout=subprocess.PIPE, timeout=30)
        options = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", helped.stdout.decode()))
        self.assertGreater(len(options), 12)
        # The options set in bold where they are described: on the tags of OPTIONS.
        options_section = page_source(PAGE).split(".SH OPTIONS\n")[1].split("\n.SH ")[0]
        tags = [line for line in options_section.splitlines() if line.startswith(".B")]
        described = {option.replace("\\-", "-")
                     for line in tags for option in re.findall(r"(?:\\-)+[a-z][a-z\\-]*", line)}
        for option in sorted(options):
            with self.subTest(option):
                self.assertIn(option, described)


if __name__ == "__main__":
    unittest.main()
