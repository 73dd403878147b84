#!/usr/bin/env python3
"""Checks the requirement → legal-obligation assignment against the catalogue's fixed figures.

Reads the shipped C++ tables (data/requirements/itact.cpp, map_itact.cpp and, when present,
anforderungen.cpp) and reports every figure that differs from its target. Exit status 1 on any
difference. Standard library only.

  tools/catalogue/check_map_itact.py            # summary, differences
  tools/catalogue/check_map_itact.py --sections # primary group and letters per section

It also lists where a requirement's letters differ from the norm reports' letter → requirement
list (data/reports/norms.cpp, ISO_VDS). Those differences are reported, not failed: the fixed
figures above win where both cannot hold.
"""
import argparse
import re
import sys
from collections import Counter, OrderedDict
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "data" / "requirements"

# Section prefix → number of requirements, in guideline order (A.2.1–A.2.6 share "A.2").
SECTIONS = [
    ("1.3", 2), ("4.2", 9), ("4.3", 1), ("4.4", 5), ("4.5", 2), ("4.6", 2), ("4.7", 3), ("4.8", 2),
    ("4.9", 2), ("4.10", 1), ("4.11", 1), ("4.12", 1), ("4.13", 1), ("5.2", 3), ("5.3", 2),
    ("6.2", 5), ("6.3", 3), ("6.4", 2), ("6.5", 9), ("6.6", 2), ("7.2", 1), ("7.3", 1), ("7.4", 1),
    ("8.2", 2), ("8.3", 6), ("9.1", 6), ("9.2", 3), ("9.3", 5), ("9.4", 5), ("9.5", 4), ("9.6", 1),
    ("10.2", 5), ("10.3", 2), ("10.4", 28), ("10.5", 8), ("10.6", 20), ("10.7", 7), ("11.2", 1),
    ("11.3", 1), ("11.4", 5), ("11.5", 13), ("11.6", 1), ("12.2", 1), ("12.3", 2), ("13.1", 3),
    ("13.2", 4), ("13.3", 3), ("13.4", 2), ("14.2", 2), ("14.3", 3), ("14.4", 8), ("15.2", 2),
    ("15.3", 5), ("15.4", 2), ("16.1", 2), ("16.2", 1), ("16.3", 6), ("16.4", 2), ("16.5", 9),
    ("16.6", 4), ("17.1", 2), ("17.2", 2), ("17.3", 4), ("17.4", 10), ("17.5", 13), ("18.1", 2),
    ("18.2", 2), ("18.3", 2), ("18.4", 9), ("18.5", 2), ("19.1", 2), ("19.2", 11), ("19.3", 2),
    ("20.2", 5), ("20.3", 1), ("21.2", 7), ("A.1", 10), ("A.2", 20),
]

NONE_GROUP = "Ohne direkte NIS-2-Zuordnung (VdS-spezifisch)"
TARGET_EMPTY = 89
TARGET_WITH_LETTER = 254
TARGET_LETTERS = dict(a=47, b=29, c=52, d=13, e=64, f=9, g=11, h=16, i=76, j=8)
# Category (by its paragraph-suffixed name) → requirements whose first resolved entry lies there.
TARGET_GROUPS = OrderedDict([
    ("Maßnahmen basierend auf Risiko-Exposition und gesellschaftlichen und wirtschaftlichen Auswirkungen (§30 (1) Satz 1)", 1),
    ("Dokumentation der NIS2 Risiko-Management Maßnahmen (§30 (1) Satz 3)", 1),
    ("Konzepte für IT-Sicherheit (ISMS) (§30 (2) Nr. 1)", 25),
    ("Konzepte zur Risiko-Analyse (IT-RM) (§30 (2) Nr. 1)", 22),
    ("Allgefahrenansatz und Stand der Technik (§30 (2) Satz 1)", 0),
    ("Bewältigung von Sicherheitsvorfällen (§30 (2) Nr. 2)", 25),
    ("Aufrechterhaltung Betrieb (BCM) (§30 (2) Nr. 3)", 18),
    ("Wiederherstellung nach Notfällen (DR und IT-SCM) (§30 (2) Nr. 3)", 1),
    ("Backup-Management (§30 (2) Nr. 3)", 15),
    ("Krisenmanagement (§30 (2) Nr. 3)", 11),
    ("Sicherheit der Lieferkette (§30 (2) Nr. 4)", 12),
    ("Sicherheitsaspekte zu Anbietern und Dienstleistern (§30 (2) Nr. 4)", 0),
    ("Sicherheit beim Einkauf von IT (§30 (2) Nr. 5)", 2),
    ("Sicherheit bei der Entwicklung von IT (§30 (2) Nr. 5)", 5),
    ("Sicherheit bei der Wartung von IT (§30 (2) Nr. 5)", 11),
    ("Management und Offenlegung von Schwachstellen (§30 (2) Nr. 5)", 31),
    ("Bewertung der Wirksamkeit von Maßnahmen (§30 (2) Nr. 6)", 5),
    ("Cyberhygiene und Awareness (§30 (2) Nr. 7)", 5),
    ("Schulungen Informationssicherheit (§30 (2) Nr. 7)", 1),
    ("Kryptografie und Verschlüsselung (§30 (2) Nr. 8)", 15),
    ("Personalsicherheit (HR-Security) (§30 (2) Nr. 9)", 6),
    ("Konzepte für Zugriffskontrolle (§30 (2) Nr. 9)", 12),
    ("Management von Anlagen (Asset Management) (§30 (2) Nr. 9)", 25),
    ("Umweltsicherheit und unterstützende Versorgungseinrichtungen (§30 (2) Nr. 9)", 5),
    ("Schutz vor ökologischen und physischen Bedrohungen (§30 (2) Nr. 9)", 2),
    ("Multi-Faktor-Authentifizierung (MFA) und kontinuierliche Authentifizierung (SSO) (§30 (2) Nr. 10)", 0),
    ("Gesicherte Sprach-, Video- und Textkommunikation (§30 (2) Nr. 10)", 0),
    ("Gesicherte Notfallkommunikationssysteme (§30 (2) Nr. 10)", 0),
    ("Systeme zur Angriffserkennung (§31 (2))", 1),
    ("Meldepflichten (§32 (1))", 1),
    ("Registrierung Einrichtung (§33 (1))", 0),
    ("Registrierung besondere Einrichtung (§34 (1))", 0),
    ("Unterrichtung Kunden (§35 (1))", 0),
    ("Gegenmaßnahmen Kunden (§35 (2))", 1),
    ("Verantwortung Geschäftsführung (§38 (1))", 1),
    ("Schulungen Geschäftsführung (§38 (3))", 2),
])
WORKED_EXAMPLES = ["Kritis (§31 (2)), §30 (1) Satz 1, §33 (1), §34 (1)", "4.1.3, 12.4.2"]

STR = r'"((?:[^"\\]|\\.)*)"'
ART21 = re.compile(r"§\s*30\s*\(\s*2\s*\)\s*Nr\.?\s*(\d+)", re.I)


def derived_ids():
    ids = []
    for prefix, n in SECTIONS:
        ids += [f"VdS10100-{prefix}-{i:02d}" for i in range(1, n + 1)]
    return ids


def requirement_ids():
    path = DATA / "anforderungen.cpp"
    if path.exists():
        seen = OrderedDict()
        for m in re.finditer(r'"(VdS10100-[0-9A.]+-\d\d)"', path.read_text(encoding="utf-8")):
            seen.setdefault(m.group(1), None)
        if len(seen) == 351:
            return list(seen), "anforderungen.cpp"
    return derived_ids(), "section list"


def load_itact():
    text = (DATA / "itact.cpp").read_text(encoding="utf-8")
    consts = dict(re.findall(r"constexpr const char\* (K_\w+) = " + STR, text))
    rows = OrderedDict()
    for m in re.finditer(r"^\s*\{" + STR + r", (K_\w+), " + STR + ",", text, re.M):
        rows[m.group(1)] = (consts[m.group(2)], m.group(3))
    return rows


def load_map():
    text = (DATA / "map_itact.cpp").read_text(encoding="utf-8")
    rows = re.findall(r"^\s*\{" + STR + r",\s*" + STR + r"\}", text, re.M)
    return [(i, k) for i, k in rows if i]


def load_iso_vds():
    """Requirement id → letters of the norm reports' list; empty when the table is absent."""
    path = ROOT / "data" / "reports" / "norms.cpp"
    if not path.exists():
        return {}
    text = path.read_text(encoding="utf-8")
    block = text.split("const LetterList ISO_VDS[] = {", 1)[1].split("};", 1)[0]
    out = {}
    for m in re.finditer(r"\{'([a-j])',((?:\s*" + STR + r")+)\}", block):
        ids = "".join(re.findall(STR, m.group(2)))
        for rid in ids.split(","):
            rid = rid.strip()
            if rid:
                out.setdefault("VdS10100-" + rid, set()).add(m.group(1))
    return out


def letter_of(paragraph):
    m = ART21.search(paragraph)
    if not m:
        return None
    n = int(m.group(1))
    return "abcdefghij"[n - 1] if 1 <= n <= 10 else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sections", action="store_true", help="primary group and letters per section")
    args = ap.parse_args()

    itact = load_itact()
    ids, source = requirement_ids()
    rows = load_map()
    problems = []

    mapping = {}
    for rid, keys in rows:
        if rid in mapping:
            problems.append(f"duplicate row for {rid}")
        mapping[rid] = keys
    for rid in mapping:
        if rid not in ids:
            problems.append(f"unknown requirement id {rid}")

    groups = Counter()
    letters = Counter()
    with_letter = 0
    empty = 0
    used = Counter()
    per_section = OrderedDict()
    got_letters = {}
    for rid in ids:
        keys = [k.strip() for k in mapping.get(rid, "").split(",") if k.strip()]
        for k in keys:
            if k not in itact:
                problems.append(f"{rid}: key {k!r} does not resolve")
        resolved = [k for k in keys if k in itact]
        if len(set(keys)) != len(keys):
            problems.append(f"{rid}: repeated key")
        used.update(resolved)
        if not resolved:
            empty += 1
            primary = NONE_GROUP
        else:
            primary = itact[resolved[0]][0]
        groups[primary] += 1
        ls = []
        for k in resolved:
            l = letter_of(itact[k][1] or k)
            if l and l not in ls:
                ls.append(l)
        letters.update(ls)
        with_letter += bool(ls)
        section = rid.split("-")[1]
        per_section.setdefault(section, []).append((rid, primary, "".join(ls), ", ".join(keys)))
        got_letters[rid] = set(ls)

    def check(label, got, want):
        mark = "" if got == want else "   <-- want %d (%+d)" % (want, got - want)
        print(f"  {label:<40} {got:>4}{mark}")
        if got != want:
            problems.append(f"{label}: {got} instead of {want}")

    print(f"requirements: {len(ids)} (ids from {source}); rows in map_itact.cpp: {len(rows)}")
    check("without entry", empty, TARGET_EMPTY)
    check("with an Art. 21 letter", with_letter, TARGET_WITH_LETTER)
    print("letters:")
    for l, want in TARGET_LETTERS.items():
        check(l, letters[l], want)
    print("primary groups:")
    for cat, want in TARGET_GROUPS.items():
        check(cat[:40], groups[cat], want)
    for cat in groups:
        if cat not in TARGET_GROUPS and cat != NONE_GROUP:
            problems.append(f"unexpected category {cat}")
    for example in WORKED_EXAMPLES:
        if example not in mapping.values():
            problems.append(f"no requirement carries the example {example!r}")
    print(f"obligations referenced: {len(used)} of {len(itact)}")

    iso = load_iso_vds()
    if iso:
        diff = [(rid, "".join(sorted(got_letters[rid])), "".join(sorted(iso.get(rid, set()))))
                for rid in ids if got_letters[rid] != iso.get(rid, set())]
        print(f"letters against the norm reports' list: {len(ids) - len(diff)} of {len(ids)} agree")
        shared = sum(len(got_letters[rid] & iso.get(rid, set())) for rid in ids)
        extra = sum(len(got_letters[rid] - iso.get(rid, set())) for rid in ids)
        print(f"  (requirement, letter) pairs: {shared} of {sum(len(v) for v in iso.values())} listed "
              f"pairs shared, {extra} not in the list")
        for rid, got, want in diff:
            print(f"  {rid:<20} here {got or '-':<5} list {want or '-'}")

    if args.sections:
        for section, items in per_section.items():
            print(f"\n[{section}]")
            for rid, primary, ls, keys in items:
                print(f"  {rid:<20} {ls:<5} {primary[:45]:<45} {keys}")

    if problems:
        print("\n" + "\n".join(problems[:60]))
        return 1
    print("all figures match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
