#!/usr/bin/env python3
"""Checks the filled-in library examples against the fact sheet of the example company.

The rules (data/beispielfirma_pruefregeln.tsv) say how a figure that contradicts
data/beispielfirma.md looks in a text. Three kinds:

  text      the pattern's first group is a value; it must be one of the allowed values
  tabelle   Markdown tables: in a row whose first cell matches the pattern, the cell under a
            heading that matches the column pattern must hold one of the allowed values
  verboten  every match is a contradiction

Durations ("12 h", "12 Stunden", "1 Woche", "15 Minuten") compare by length, other values by
their text without regard to case, blanks and dash forms. Scope "beispiele" checks the examples,
"vorlagen" the empty templates, "alle" both; the register tables (data/registers/r*.cpp) are
read with the text and forbidden-text rules of the examples. Exit status 1 on any contradiction. Standard library only.

  tools/catalogue/check_examples.py                    # the shipped library
  tools/catalogue/check_examples.py --rules R.tsv F.md # given rules on given files
"""
import argparse
import csv
import re
import sys
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "data"
RULES = DATA / "beispielfirma_pruefregeln.tsv"
EXAMPLE_DIRS = [DATA / "dokumente" / "beispiele", DATA / "bibliothek" / "beispiele"]
TEMPLATE_DIRS = [DATA / "dokumente", DATA / "bibliothek"]
REGISTER_DIR = DATA / "registers"

UNIT_MINUTES = [
    (re.compile(r"^(?:min|min\.|minute|minuten)$"), 1),
    (re.compile(r"^(?:h|std|std\.|stunde|stunden)$"), 60),
    (re.compile(r"^(?:tag|tage|tagen|werktag|werktage|werktagen)$"), 24 * 60),
    (re.compile(r"^(?:woche|wochen)$"), 7 * 24 * 60),
]
DURATION = re.compile(
    r"(\d+(?:,\d+)?)\s*(min\.?|minuten?|h\b|std\.?|stunden?|tagen?|tage|werktagen?|werktage|wochen?)",
    re.IGNORECASE)


@dataclass
class Rule:
    fact: str
    kind: str
    pattern: re.Pattern
    column: re.Pattern | None
    allowed: list
    scope: str
    should: str


@dataclass
class Finding:
    path: Path
    line: int
    fact: str
    found: str
    should: str

    def __str__(self):
        return f"{self.path}:{self.line}: {self.fact}: »{self.found}« – laut Steckbrief {self.should}"


def duration_minutes(text):
    """Length of the first duration in the text in minutes ("3 Stunden 10 Minuten" = 190), or None."""
    total = None
    pos = 0
    while True:
        m = DURATION.search(text, pos)
        if not m or (total is not None and not re.fullmatch(r"\s*(?:und\s*)?", text[pos:m.start()])):
            return total
        amount = float(m.group(1).replace(",", "."))
        unit = m.group(2).lower()
        factor = next((f for unit_re, f in UNIT_MINUTES if unit_re.match(unit)), None)
        if factor is None:
            return total
        total = (total or 0) + round(amount * factor)
        pos = m.end()


def norm_text(text):
    text = text.replace("–", "-").replace("—", "-").replace("\u00a0", " ")
    text = re.sub(r"\s*-\s*", "-", text)
    return re.sub(r"\s+", " ", text).strip().casefold()


def value_ok(found, allowed):
    wanted = [duration_minutes(a) for a in allowed]
    if allowed and all(w is not None for w in wanted):
        got = duration_minutes(found)
        if got is not None:
            return got in wanted
    return norm_text(found) in {norm_text(a) for a in allowed}


def load_rules(path):
    rules = []
    with open(path, encoding="utf-8", newline="") as f:
        rows = csv.DictReader((line for line in f if not line.startswith("#")), delimiter="\t",
                              quoting=csv.QUOTE_NONE)
        for n, row in enumerate(rows, start=2):
            try:
                kind = row["Art"].strip()
                if kind not in ("text", "tabelle", "verboten"):
                    raise ValueError(f"unbekannte Art {kind!r}")
                column = row["Spalte"].strip()
                rules.append(Rule(
                    fact=row["Fakt"].strip(),
                    kind=kind,
                    pattern=re.compile(row["Muster"], re.IGNORECASE),
                    column=re.compile(column, re.IGNORECASE) if column else None,
                    allowed=[a.strip() for a in row["Erlaubt"].split(";") if a.strip()],
                    scope=(row.get("Geltung") or "").strip() or "beispiele",
                    should=row["Soll"].strip()))
            except (KeyError, ValueError, re.error) as e:
                raise SystemExit(f"{path}:{n}: fehlerhafte Regel: {e}")
            if rules[-1].scope not in ("beispiele", "vorlagen", "alle"):
                raise SystemExit(f"{path}:{n}: unbekannte Geltung {rules[-1].scope!r}")
            if kind == "tabelle" and not rules[-1].column:
                raise SystemExit(f"{path}:{n}: Tabellenregel ohne Spalte")
            if kind == "text" and rules[-1].pattern.groups < 1:
                raise SystemExit(f"{path}:{n}: Textregel ohne Gruppe für den Wert")
    return rules


def split_row(line):
    cells = line.strip().strip("|").split("|")
    return [c.strip() for c in cells]


def tables(lines):
    """Yields (header cells, [(line number, cells)]) for every Markdown table."""
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("|") and i + 1 < len(lines) and re.match(
                r"^\s*\|?\s*:?-{3,}", lines[i + 1]):
            header = split_row(lines[i])
            rows = []
            j = i + 2
            while j < len(lines) and lines[j].lstrip().startswith("|"):
                rows.append((j + 1, split_row(lines[j])))
                j += 1
            yield header, rows
            i = j
        else:
            i += 1


def check_text(path, text, rules):
    findings = []
    lines = text.splitlines()
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line) + 1)

    def line_of(pos):
        lo, hi = 0, len(starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if starts[mid] <= pos:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    for rule in rules:
        if rule.kind == "tabelle":
            for header, rows in tables(lines):
                cols = [k for k, h in enumerate(header) if rule.column.search(h)]
                if not cols:
                    continue
                for lineno, cells in rows:
                    if not cells or not rule.pattern.search(cells[0]):
                        continue
                    for k in cols:
                        cell = cells[k] if k < len(cells) else ""
                        if cell in ("", "—", "-", "–") or value_ok(cell, rule.allowed):
                            continue
                        findings.append(Finding(path, lineno, rule.fact, cell, rule.should))
            continue
        for m in rule.pattern.finditer(text):
            if rule.kind == "verboten":
                findings.append(Finding(path, line_of(m.start()), rule.fact, m.group(0), rule.should))
                continue
            found = m.group(1)
            if found is None or value_ok(found, rule.allowed):
                continue
            findings.append(Finding(path, line_of(m.start(1)), rule.fact, found, rule.should))
    unique = {(f.line, f.fact, f.found): f for f in findings}
    return sorted(unique.values(), key=lambda f: f.line)


def zone_matrix_gaps(path, text):
    """A zone model (table headed "Zone") and its communication matrix (headed "Quelle …") must
    cover the same zones as rows and as columns."""
    zone_re = re.compile(r"\bZ\d+\b")
    zones, matrix = [], None
    for header, rows in tables(text.splitlines()):
        if header and header[0] == "Zone":
            zones = [m.group(0) for _, cells in rows for m in [zone_re.match(cells[0])] if m]
        elif header and header[0].startswith("Quelle") and zones:
            matrix = (header, rows)
    if not zones or matrix is None:
        return []
    header, rows = matrix
    columns = {m.group(0) for h in header[1:] for m in [zone_re.search(h)] if m}
    sources = {m.group(0) for _, cells in rows for m in [zone_re.match(cells[0])] if m}
    line = rows[0][0] - 2 if rows else 0
    found = []
    for z in zones:
        if z not in columns:
            found.append(Finding(path, line, "Kommunikationsmatrix", f"Zielzone {z} fehlt", "jede Zone des Zonenmodells"))
        if z not in sources:
            found.append(Finding(path, line, "Kommunikationsmatrix", f"Quellzone {z} fehlt", "jede Zone des Zonenmodells"))
    return found


def library_files():
    """(examples, templates) of the shipped library."""
    examples = [p for d in EXAMPLE_DIRS for p in sorted(d.glob("*_BEISPIEL.md"))]
    templates = [p for d in TEMPLATE_DIRS for p in sorted(d.glob("*.md"))]
    return examples, templates


def check_files(rules, paths=None):
    """Checks the given files with all rules, or the shipped library with each rule's scope."""
    if paths is not None:
        jobs = [(Path(p), rules) for p in paths]
    else:
        examples, templates = library_files()
        jobs = [(p, [r for r in rules if r.scope in ("beispiele", "alle")]) for p in examples]
        jobs += [(p, [r for r in rules if r.scope in ("vorlagen", "alle")]) for p in templates]
        # The register example rows are the sheet's source; their texts must pass the same rules.
        jobs += [(p, [r for r in rules if r.scope in ("beispiele", "alle") and r.kind != "tabelle"])
                 for p in sorted(REGISTER_DIR.glob("r*.cpp"))]
    findings = []
    for path, file_rules in jobs:
        text = path.read_text(encoding="utf-8")
        findings += check_text(path, text, file_rules)
        if path.suffix == ".md":
            findings += zone_matrix_gaps(path, text)
    return findings


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rules", default=str(RULES))
    ap.add_argument("files", nargs="*", help="Markdown files (default: the whole library)")
    args = ap.parse_args(argv)
    rules = load_rules(args.rules)
    findings = check_files(rules, args.files or None)
    for f in findings:
        try:
            shown = f.path.relative_to(ROOT)
        except ValueError:
            shown = f.path
        print(Finding(shown, f.line, f.fact, f.found, f.should))
    if findings:
        print(f"{len(findings)} Widerspruch/Widersprüche zum Steckbrief der Beispielfirma", file=sys.stderr)
        return 1
    print(f"Beispiele stimmen mit dem Steckbrief überein ({len(rules)} Regeln)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
