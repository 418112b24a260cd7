"""The Debian package that CPack builds from the build folder: its control fields, the
dependencies computed from the program, and its contents (the program, the manual page and
the examples), and the packaged program runs. Skips, saying why, without dpkg-deb."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from lotwright_run import BINARY

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
BUILD = os.environ.get("LOTWRIGHT_BUILD_DIR", os.path.dirname(os.path.abspath(BINARY)))
CPACK = os.environ.get("LOTWRIGHT_CPACK", "cpack")
VERSION = os.environ.get("LOTWRIGHT_VERSION")


def output_of(*arguments, cwd=None):
    return subprocess.run(arguments, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=cwd, env={**os.environ, "LC_ALL": "C"}).stdout.decode()


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("dpkg-deb") is None:
            raise unittest.SkipTest("dpkg-deb is not installed: no Debian package can be built")
        if VERSION is None:
            raise unittest.SkipTest("LOTWRIGHT_VERSION is not set: run this test through ctest")
        cls.directory = tempfile.mkdtemp(prefix="lotwright-package-")
        try:
            output_of(CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                      "-B", cls.directory)
            cls.architecture = output_of("dpkg", "--print-architecture").strip()
            cls.package = os.path.join(cls.directory, f"lotwright_{VERSION}_{cls.architecture}.deb")
            cls.fields = output_of("dpkg-deb", "-f", cls.package)
            cls.listing = output_of("dpkg-deb", "-c", cls.package)
        except BaseException:
            shutil.rmtree(cls.directory, True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.directory, True)

    def field(self, name):
        match = re.search(rf"^{name}: (.*)$", self.fields, re.M)
        self.assertIsNotNone(match, f"no {name} field in\n{self.fields}")
        return match.group(1)

    def entries(self):
        """Path to (mode, size) of every file of the package."""
        found = {}
        for line in self.listing.splitlines():
            words = line.split()
            if words and not words[0].startswith("d"):
                found[words[-1]] = (words[0], int(words[2]))
        return found

    def test_the_control_fields(self):
        self.assertEqual(self.field("Package"), "lotwright")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), self.architecture)
        self.assertEqual(self.field("Section"), "utils")
        self.assertEqual(self.field("Priority"), "optional")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        self.assertEqual(self.field("Description"),
                         "realised capital gains of one security, matched first in, first out")
        self.assertIn("\n Lotwright reads a fixed-column file of the purchases and sales of one\n",
                      self.fields)
        self.assertIn("\n .\n", self.fields)

    def test_the_dependencies_are_computed_from_the_program(self):
        if shutil.which("dpkg-shlibdeps") is None:
            self.skipTest("dpkg-shlibdeps (dpkg-dev) is not installed: no dependencies computed")
        depends = [part.strip() for part in self.field("Depends").split(",")]
        for part in depends:
            with self.subTest(part):
                self.assertRegex(part, r"^[a-z0-9.+-]+( \(>= [^)]+\))?$")
        # The C and C++ libraries come with the least versions the program needs.
        self.assertTrue(any(re.fullmatch(r"libc6 \(>= [^)]+\)", part) for part in depends), depends)
        self.assertTrue(any(re.fullmatch(r"libstdc\+\+6 \(>= [^)]+\)", part) for part in depends),
                        depends)

    def test_the_contents(self):
        examples = sorted(os.listdir(os.path.join(SOURCE, "examples")))
        expected = {"./usr/bin/lotwright", "./usr/share/man/man1/lotwright.1"}
        expected |= {f"./usr/share/doc/lotwright/examples/{name}" for name in examples}
        entries = self.entries()
        self.assertEqual(set(entries), expected)
        self.assertEqual(entries["./usr/bin/lotwright"][0], "-rwxr-xr-x")
        self.assertEqual(entries["./usr/share/man/man1/lotwright.1"][0], "-rw-r--r--")
        self.assertIn("acme.txt", examples)

    def test_the_packaged_program_writes_the_worked_example(self):
        root = tempfile.mkdtemp(prefix="unpacked-", dir=self.directory)
        output_of("dpkg-deb", "-x", self.package, root)
        examples = os.path.join(root, "usr", "share", "doc", "lotwright", "examples")
        work = tempfile.mkdtemp(prefix="run-", dir=self.directory)
        shutil.copy(os.path.join(examples, "acme.txt"), work)
        completed = subprocess.run([os.path.join(root, "usr", "bin", "lotwright")],
                                   input=b"\racme.txt\rN\rreport.txt\rACME\r",
                                   stdout=subprocess.PIPE, cwd=work, timeout=30)
        self.assertEqual(completed.returncode, 0, completed.stdout)
        with open(os.path.join(work, "REPORT.TXT"), "rb") as made, \
                open(os.path.join(SOURCE, "examples", "acme-report.txt"), "rb") as expected:
            self.assertEqual(made.read(), expected.read())
        with open(os.path.join(root, "usr", "share", "man", "man1", "lotwright.1"), "rb") as packaged, \
                open(os.path.join(SOURCE, "man", "lotwright.1"), "rb") as source:
            self.assertEqual(packaged.read(), source.read())


if __name__ == "__main__":
    unittest.main()
