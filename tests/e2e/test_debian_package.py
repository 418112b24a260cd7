"""The Debian package that CPack builds from the build folder: its control fields, the
dependencies computed from the programs, its contents (lotwright and lotwright-import, their
compressed manual pages, the copyright file with the licence, the changelog and the
examples) with their owners and permissions, lintian without an error or a warning, and the
packaged programs run. Skips, saying why, without the tools that build the package
(dpkg-deb, dpkg-shlibdeps from dpkg-dev, file); the lintian test skips without lintian,
except under continuous integration, which installs it."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from lotwright_run import BINARY, IMPORT_BINARY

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
        # CPack computes the dependencies with dpkg-shlibdeps, over the files that file finds
        # to be programs.
        for tool, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"), ("file", "file")):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(f"{tool} ({package}) is not installed: no Debian package can be built")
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

    def entries(self, directories=False):
        """Path to (mode, owner, size) of every file of the package, or of every directory."""
        found = {}
        for line in self.listing.splitlines():
            words = line.split()
            if words and words[0].startswith("d") == directories:
                found[words[-1]] = (words[0], words[1], int(words[2]))
        return found

    def unpacked(self):
        """The package's files, unpacked into a folder of their own."""
        root = tempfile.mkdtemp(prefix="unpacked-", dir=self.directory)
        output_of("dpkg-deb", "-x", self.package, root)
        return root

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
        depends = [part.strip() for part in self.field("Depends").split(",")]
        for part in depends:
            with self.subTest(part):
                self.assertRegex(part, r"^[a-z0-9.+-]+( \(>= [^)]+\))?$")
        # The C library comes with the least version the programs need, lotwright-import's
        # CSV library with its own, and the C++ runtime exactly when a program is linked to it
        # rather than holding it.
        self.assertTrue(any(re.fullmatch(r"libc6 \(>= [^)]+\)", part) for part in depends), depends)
        self.assertTrue(any(re.fullmatch(r"libcsv3( \(>= [^)]+\))?", part) for part in depends),
                        depends)
        if shutil.which("readelf") is None:
            self.skipTest("readelf (binutils) is not installed: the programs' libraries unknown")
        needed = output_of("readelf", "-d", BINARY) + output_of("readelf", "-d", IMPORT_BINARY)
        self.assertEqual(any(re.fullmatch(r"libstdc\+\+6 \(>= [^)]+\)", part) for part in depends),
                         "[libstdc++.so.6]" in needed, (depends, needed))

    def test_the_contents_their_owner_and_permissions(self):
        examples = sorted(os.listdir(os.path.join(SOURCE, "examples")))
        documents = "./usr/share/doc/lotwright"
        programs = {"./usr/bin/lotwright", "./usr/bin/lotwright-import"}
        expected = programs | {"./usr/share/man/man1/lotwright.1.gz",
                               "./usr/share/man/man1/lotwright-import.1.gz",
                               f"{documents}/copyright", f"{documents}/changelog.gz"}
        expected |= {f"{documents}/examples/{name}" for name in examples}
        # lotwright-import's layouts, for reading and copying.
        layouts = sorted(os.listdir(os.path.join(SOURCE, "layouts")))
        expected |= {f"./usr/share/lotwright/layouts/{name}" for name in layouts}
        entries = self.entries()
        self.assertEqual(set(entries), expected)
        self.assertIn("acme.txt", examples)
        self.assertIn("heron-export.csv", examples)
        self.assertIn("schwab.layout", layouts)
        for path, (mode, owner, _) in entries.items():
            with self.subTest(path):
                self.assertEqual(owner, "root/root")
                self.assertEqual(mode, "-rwxr-xr-x" if path in programs else "-rw-r--r--")
        for path, (mode, owner, _) in self.entries(directories=True).items():
            with self.subTest(path):
                self.assertEqual((mode, owner), ("drwxr-xr-x", "root/root"))

    def test_the_copyright_file_holds_the_licence_in_the_machine_readable_format(self):
        with open(os.path.join(self.unpacked(), "usr", "share", "doc", "lotwright", "copyright"),
                  encoding="ascii") as f:
            copyright = f.read()
        with open(os.path.join(SOURCE, "LICENSE"), encoding="ascii") as f:
            licence = f.read()
        self.assertTrue(licence.startswith("MIT License\n\nCopyright (c) 2026 the Lotwright authors\n"))
        header, files = copyright.split("\n\n", 1)
        self.assertEqual(header.splitlines(), [
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
            "Upstream-Name: lotwright",
            f"Upstream-Contact: {self.field('Maintainer')}"])
        lines = files.splitlines()
        self.assertEqual(lines[:3], ["Files: *", "Copyright: 2026 the Lotwright authors",
                                     "License: Expat"])
        # The licence's terms, line for line: indented, and an empty line written as " .".
        terms = licence.split("the Lotwright authors\n\n", 1)[1].rstrip("\n").split("\n")
        self.assertEqual(lines[3:], [f" {line}" if line else " ." for line in terms])

    def test_the_changelog_is_that_of_a_native_package_of_this_version(self):
        path = os.path.join(self.unpacked(), "usr", "share", "doc", "lotwright", "changelog.gz")
        with open(path, "rb") as f:
            compressed = f.read()
        # gzip -9n: no file name and no time stamp in the header, the best compression.
        self.assertEqual(compressed[:4], b"\x1f\x8b\x08\x00")
        self.assertEqual(compressed[4:8], b"\x00\x00\x00\x00")
        self.assertEqual(compressed[8], 2)
        changelog = gzip.decompress(compressed).decode("ascii")
        self.assertTrue(changelog.startswith(f"lotwright ({VERSION}) unstable; urgency=medium\n\n  * "),
                        changelog)
        self.assertRegex(changelog, r"\n -- [^<>]+ <[^<>@\s]+@[^<>@\s]+>  \w{3}, \d\d \w{3} \d{4} "
                                    r"\d\d:\d\d:\d\d [+-]\d{4}\n$")

    def test_lintian_finds_no_error_and_no_warning(self):
        if shutil.which("lintian") is None:
            if os.environ.get("CI"):
                self.fail("lintian is not installed, though continuous integration installs it")
            self.skipTest("lintian is not installed")
        checked = subprocess.run(["lintian", "--tag-display-limit", "0", self.package],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 env={**os.environ, "LC_ALL": "C"})
        report = checked.stdout.decode()
        self.assertEqual([line for line in report.splitlines() if re.match(r"[EW]: ", line)], [],
                         report)
        self.assertEqual(checked.returncode, 0, report + checked.stderr.decode())

    def test_the_packaged_program_writes_the_worked_example(self):
        root = self.unpacked()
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
        with gzip.open(os.path.join(root, "usr", "share", "man", "man1", "lotwright.1.gz")) as packaged, \
                open(os.path.join(SOURCE, "man", "lotwright.1"), "rb") as source:
            self.assertEqual(packaged.read(), source.read())

    def test_the_packaged_import_turns_the_example_export_into_its_report(self):
        root = self.unpacked()
        examples = os.path.join(root, "usr", "share", "doc", "lotwright", "examples")
        work = tempfile.mkdtemp(prefix="run-", dir=self.directory)
        shutil.copy(os.path.join(examples, "heron-export.csv"), work)
        imported = subprocess.run([os.path.join(root, "usr", "bin", "lotwright-import"), "--symbol",
                                   "HRN", "heron-export.csv", "-o", "heron.txt"],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work, timeout=30)
        self.assertEqual((imported.returncode, imported.stderr),
                         (0, b"lotwright-import: heron-export.csv: skipped 1 row of other "
                             b"securities or of none\n"))
        completed = subprocess.run([os.path.join(root, "usr", "bin", "lotwright")],
                                   input=b"\rheron.txt\rN\rreport.txt\rHERON ROBOTICS\r",
                                   stdout=subprocess.PIPE, cwd=work, timeout=30)
        self.assertEqual(completed.returncode, 0, completed.stdout)
        with open(os.path.join(work, "REPORT.TXT"), "rb") as made, \
                open(os.path.join(examples, "heron-report.txt"), "rb") as expected:
            self.assertEqual(made.read(), expected.read())
        with gzip.open(os.path.join(root, "usr", "share", "man", "man1",
                                    "lotwright-import.1.gz")) as packaged, \
                open(os.path.join(SOURCE, "man", "lotwright-import.1"), "rb") as source:
            self.assertEqual(packaged.read(), source.read())


if __name__ == "__main__":
    unittest.main()
