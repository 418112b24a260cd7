"""What every manual page of the project is held to: it formats without a single warning,
and man renders it with exactly its sections and the texts it must show."""

import glob
import os
import re
import shutil
import subprocess

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def run(*arguments):
    return subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env={**os.environ, "LC_ALL": "C.UTF-8", "MANWIDTH": "80"})


def program_text(pattern):
    """The project's sources that match the glob pattern (under the source tree, ** for any
    depth), each string literal that the compiler joins to the one before it (a message
    wrapped over lines) joined to it here too."""
    texts = []
    for path in sorted(glob.glob(os.path.join(SOURCE, pattern), recursive=True)):
        with open(path, encoding="utf-8") as f:
            texts.append(re.sub(r'"\s*\n\s*"', "", f.read()))
    return "\n".join(texts)


def page_source(page):
    with open(page, encoding="ascii") as f:
        return f.read()


class RenderedPageChecks:
    """Mixed into a unittest.TestCase that sets PAGE (the page's path), SECTIONS (its
    headings in order) and SHOWN (texts the rendered page must hold)."""

    PAGE = None
    SECTIONS = []
    SHOWN = []

    def test_it_formats_without_warnings(self):
        if shutil.which("groff"):
            checked = run("groff", "-ww", "-man", "-z", self.PAGE)
        elif shutil.which("mandoc"):
            checked = run("mandoc", "-Tlint", self.PAGE)
        else:
            self.skipTest("neither groff nor mandoc is installed")
        self.assertEqual(checked.stderr.decode(), "")
        self.assertEqual(checked.returncode, 0)

    def test_man_renders_every_section(self):
        if shutil.which("man") is None:
            self.skipTest("man is not installed")
        rendered = run("man", "--warnings=w", "-l", "-P", "cat", self.PAGE)
        self.assertEqual(rendered.stderr.decode(), "")
        self.assertEqual(rendered.returncode, 0)
        text = rendered.stdout.decode()
        headings = [line for line in text.splitlines() if re.fullmatch(r"[A-Z][A-Z ]+", line)]
        self.assertEqual(headings, self.SECTIONS)
        for shown in self.SHOWN:
            self.assertIn(shown, text)
