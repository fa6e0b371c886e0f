#!/usr/bin/env python3
"""Holds every text that names a download to the release's table.

    downloads_test.py SOURCE_DIR VERSION

packaging/downloads.txt has one row a download. Each check below says what
fails when a text and the table part:
  - the table itself: its columns, its links and how its commands run here;
  - CMakePresets.json: a package preset for each row and none beside, its
    generator the file's kind and its PI_LINK the row's link;
  - the README's download table, row for row, and its count of files;
  - every download that the README, docs/ and packaging/'s READMEs name:
    a row's file, or, written with a <placeholder>, the files of some rows.
"""

import json
import re
import sys
from pathlib import Path

COLUMNS = ["preset", "file", "system", "cpu", "uname", "floor", "paths", "link", "requires", "machine",
           "hardening", "run", "below"]
LINKS = {"dynamic", "static-pie", "static", "mach-o", "pe"}
GENERATORS = {".deb": "DEB", ".tar.gz": "TGZ", ".zip": "ZIP"}
DOWNLOAD = re.compile(r"montecarlo-pi[_-][0-9][0-9.]*[_-][A-Za-z0-9_<>.-]*?(?:\.deb|\.tar\.gz|\.zip)\b")

failures = []


def fail(what):
    failures.append(what)
    print(f"FAILED: {what}")


def read_table(source, version):
    rows, header = [], None
    for number, line in enumerate((source / "packaging/downloads.txt").read_text().splitlines(), 1):
        if line.startswith("# preset |"):
            header = [field.strip() for field in line[2:].split("|")]
        if line.startswith("#") or not line.strip():
            continue
        fields = [field.strip() for field in line.split("|")]
        if len(fields) != len(COLUMNS) or any(not field or ";" in field for field in fields):
            fail(f"packaging/downloads.txt:{number}: not {len(COLUMNS)} fields, each set and without ';'")
            continue
        row = dict(zip(COLUMNS, fields))
        row["file"] = row["file"].replace("@VERSION@", version)
        rows.append(row)
    if header != COLUMNS:
        fail(f"packaging/downloads.txt: its header names {header}, not {COLUMNS}")
    return rows


def check_table(rows):
    for key in ("preset", "file"):
        seen = [row[key] for row in rows]
        if len(set(seen)) != len(seen):
            fail(f"packaging/downloads.txt: a {key} in two rows")
    for row in rows:
        if row["link"] not in LINKS:
            fail(f"{row['preset']}: link '{row['link']}' is none of {sorted(LINKS)}")
        if not re.fullmatch(r"native|(wine|mach-o)( under qemu-aarch64)?|qemu-[a-z0-9_]+( -cpu [a-z0-9-]+)?",
                            row["run"]):
            fail(f"{row['preset']}: run '{row['run']}' says no way this machine runs it")
        if not re.fullmatch(r"-|qemu-[a-z0-9_]+ -cpu [a-z0-9-]+", row["below"]):
            fail(f"{row['preset']}: below '{row['below']}' names no emulated processor")


def configure_presets(source):
    presets = json.loads((source / "CMakePresets.json").read_text())
    return presets, {preset["name"]: preset for preset in presets["configurePresets"]}


def cache_variable(configures, name, variable):
    """The value of a cache variable in a configure preset, as CMake resolves its inherits."""
    preset = configures[name]
    if variable in preset.get("cacheVariables", {}):
        return preset["cacheVariables"][variable]
    parents = preset.get("inherits", [])
    for parent in [parents] if isinstance(parents, str) else parents:
        value = cache_variable(configures, parent, variable)
        if value is not None:
            return value
    return None


def check_presets(source, rows):
    presets, configures = configure_presets(source)
    packages = {preset["name"]: preset for preset in presets["packagePresets"]}
    by_preset = {row["preset"]: row for row in rows}
    for name in sorted(packages.keys() - by_preset.keys()):
        fail(f"CMakePresets.json: the package preset {name} has no row in packaging/downloads.txt")
    for name in sorted(by_preset.keys() - packages.keys()):
        fail(f"packaging/downloads.txt: the row of {name} has no package preset in CMakePresets.json")
    for name in sorted(packages.keys() & by_preset.keys()):
        row = by_preset[name]
        kind = next((suffix for suffix in GENERATORS if row["file"].endswith(suffix)), None)
        if packages[name].get("generators") != [GENERATORS.get(kind)]:
            fail(f"{name}: generators {packages[name].get('generators')}, not that of a {kind}")
        link = cache_variable(configures, packages[name]["configurePreset"], "PI_LINK") or "dynamic"
        if link != (row["link"] if row["link"] in {"static-pie", "static"} else "dynamic"):
            fail(f"{name}: linked {link} by its preset, {row['link']} by its row")


def readme_row(row):
    uname = "" if row["uname"] == "-" else " (" + " or ".join(f"`{word}`" for word in row["uname"].split()) + ")"
    return f"| {row['system']} | {row['cpu']}{uname} | `{row['file']}` |"


def check_readme(source, rows):
    text = (source / "README.md").read_text()
    section = text.split("\n## Download\n", 1)[-1].split("\n## ", 1)[0]
    table = [line for line in section.splitlines() if line.startswith("| ") and "`" in line.split("|")[-2]]
    expected = [readme_row(row) for row in rows]
    for line in expected:
        if line not in table:
            fail(f"README.md's download table lacks the row: {line}")
    for line in table:
        if line not in expected:
            fail(f"README.md's download table has a row that packaging/downloads.txt has not: {line}")
    if [line for line in table if line in expected] != [line for line in expected if line in table]:
        fail("README.md's download table lists the downloads in another order than packaging/downloads.txt")
    count = re.search(r"Each release is ([0-9]+) files: .*? the other ([0-9]+)\.", section, re.S)
    if not count or count.groups() != (str(len(rows) + 1), str(len(rows))):
        fail(f"README.md does not say that each release is {len(rows) + 1} files, SHA256SUMS and {len(rows)} more")


def check_named(source, rows):
    files = {row["file"] for row in rows}
    texts = [source / "README.md", *sorted((source / "docs").glob("*.md")),
             *sorted((source / "packaging").glob("README-*.txt"))]
    for path in texts:
        for name in sorted(set(DOWNLOAD.findall(path.read_text()))):
            if "*" in name or "@" in name:
                continue
            if "<" in name:
                pattern = re.compile(re.sub(r"<[^>]*>", "[A-Za-z0-9_]+", re.escape(name).replace(r"\<", "<")
                                            .replace(r"\>", ">")))
                if not any(pattern.fullmatch(file) for file in files):
                    fail(f"{path.relative_to(source)} names {name}, which is no download's file")
            elif name not in files:
                fail(f"{path.relative_to(source)} names {name}, which is no download of packaging/downloads.txt")


def main():
    source, version = Path(sys.argv[1]), sys.argv[2]
    rows = read_table(source, version)
    check_table(rows)
    check_presets(source, rows)
    check_readme(source, rows)
    check_named(source, rows)
    print(f"{len(rows)} downloads; {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
