"""The manual page: it formats without a single warning, man renders it, and what it quotes
of the program (prompts, messages, the failures with their numbers) is the program's own
text, so that the page and the program cannot drift apart unseen."""

import glob
import os
import re
import shutil
import subprocess
import unittest

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PAGE = os.path.join(SOURCE, "man", "lotwright.1")

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "THE DIALOGUE", "TRANSACTION FILE", "MATCHING",
            "HOLDING PERIOD", "YEAR LIMIT", "THE REPORT", "DESTINATIONS", "FILE NAMES", "LIMITS",
            "SCRIPTED USE", "DIAGNOSTICS", "EXIT STATUS", "FILES", "EXAMPLES", "NOTES", "SEE ALSO"]


def run(*arguments):
    return subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env={**os.environ, "LC_ALL": "C.UTF-8", "MANWIDTH": "80"})


def page_source():
    with open(PAGE, encoding="ascii") as f:
        return f.read()


def program_source():
    texts = []
    for path in sorted(glob.glob(os.path.join(SOURCE, "src", "*", "*.*"))):
        with open(path, encoding="utf-8") as f:
            texts.append(f.read())
    return "\n".join(texts)


class ManualPage(unittest.TestCase):
    def test_it_formats_without_warnings(self):
        if shutil.which("groff"):
            checked = run("groff", "-ww", "-man", "-z", PAGE)
        elif shutil.which("mandoc"):
            checked = run("mandoc", "-Tlint", PAGE)
        else:
            self.skipTest("neither groff nor mandoc is installed")
        self.assertEqual(checked.stderr.decode(), "")
        self.assertEqual(checked.returncode, 0)

    def test_man_renders_every_section(self):
        if shutil.which("man") is None:
            self.skipTest("man is not installed")
        rendered = run("man", "--warnings=w", "-l", "-P", "cat", PAGE)
        self.assertEqual(rendered.stderr.decode(), "")
        self.assertEqual(rendered.returncode, 0)
        text = rendered.stdout.decode()
        headings = [line for line in text.splitlines() if re.fullmatch(r"[A-Z][A-Z ]+", line)]
        self.assertEqual(headings, SECTIONS)
        self.assertIn("YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS", text)
        self.assertIn("printf '\\racme.txt\\rN\\rreport.txt\\rACME\\r' | lotwright", text)

    def test_every_failure_of_the_program_is_listed_with_its_number(self):
        with open(os.path.join(SOURCE, "src", "support", "run_failure.cpp"), encoding="utf-8") as f:
            failures = re.findall(r'\{(\d+), "([^"]+)"\}', f.read())
        self.assertGreater(len(failures), 20)
        listed = re.findall(r'^\.BR "([^"]+)" " \((\d+)\)"$', page_source(), re.M)
        self.assertEqual(sorted(listed), sorted((message, number) for number, message in failures))

    def test_quoted_prompts_and_messages_are_the_programs_own(self):
        program = program_source()
        quoted = re.findall(r'^\.RB \\\(dq "?([^"]+?)"? \\\(dq', page_source(), re.M)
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


if __name__ == "__main__":
    unittest.main()
