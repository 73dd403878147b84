"""Tests for check_examples.py: the shipped rules catch planted contradictions, leave agreeing
figures alone, and compare durations by length."""
import io
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_examples as ce  # noqa: E402

HERE = Path(__file__).resolve().parent / "testdata"


def findings(name):
    return ce.check_files(ce.load_rules(ce.RULES), [HERE / name])


class PlantedContradictions(unittest.TestCase):
    def test_every_planted_contradiction_is_reported_on_its_line(self):
        got = {(f.line, f.fact, f.found) for f in findings("widerspruch_BEISPIEL.md")}
        self.assertEqual(got, {
            (5, "RTO SAP S/4HANA", "8 Stunden"),          # table cell under "RTO"
            (5, "RPO SAP S/4HANA", "1 h"),
            (7, "RTO MES", "8 Stunden"),                  # prose
            (8, "BIA-Datum", "15.12.2025"),
            (8, "Anzahl der Risiken", "46"),              # two rules, reported once
            (9, "Risikokennung", "R-27"),
            (9, "Gegenstand R-037", "R-017"),
            (10, "ISMS-Budget 2026", "310.000"),
            (10, "Schweregrad", "S2 – mittel"),
            (11, "Beginn der Meldefrist", "sobald **irgendjemand"),
            (11, "E-Mail-Domäne", "musterfirma.de"),
            (11, "Postfach Service-Desk", "servicedesk@"),
            (11, "Zeiten Service-Desk", "Mo–Fr 7–18 Uhr"),
        })

    def test_the_same_facts_stated_as_on_the_sheet_pass(self):
        self.assertEqual(findings("stimmig_BEISPIEL.md"), [])

    def test_command_line_fails_on_a_contradiction_and_passes_otherwise(self):
        out = io.StringIO()
        with redirect_stdout(out), redirect_stderr(io.StringIO()):
            self.assertEqual(ce.main([str(HERE / "widerspruch_BEISPIEL.md")]), 1)
            self.assertEqual(ce.main([str(HERE / "stimmig_BEISPIEL.md")]), 0)
        self.assertIn("widerspruch_BEISPIEL.md:7: RTO MES: »8 Stunden«", out.getvalue())


class TemplatePlaceholders(unittest.TestCase):
    def test_only_master_data_meanings_may_use_the_filled_spellings(self):
        got = {(f.line, f.fact) for f in findings("vorlage_platzhalter.md")}
        self.assertEqual(got, {
            (4, "Platzhalter [Ort]"),              # a lock is not the company's town
            (5, "Platzhalter [Name]"),             # the SOC provider is not the contact person
            (7, "Platzhalter [Telefon]/[E-Mail]"),  # the service desk is not the contact's phone
        })


class ZoneMatrix(unittest.TestCase):
    def test_a_zone_missing_from_the_matrix_is_reported_as_source_and_target(self):
        got = {f.found for f in findings("zonen_luecke.md")}
        self.assertEqual(got, {"Zielzone Z2 fehlt", "Quellzone Z2 fehlt"})


class Values(unittest.TestCase):
    def test_durations_compare_by_length(self):
        cases = [
            ("12 Stunden", ["12 h"], True),
            ("12 Std.", ["12 h"], True),
            ("1 Woche", ["168 h"], True),
            ("5 Tage", ["72 h"], False),
            ("15 min", ["15 Minuten"], True),
            ("3 Stunden 10 Minuten", ["3 Stunden 10 Minuten"], True),
            ("3 Stunden 45 Minuten", ["3 Stunden 10 Minuten"], False),
            ("S2 - Hoch", ["S2 – Hoch"], True),
            ("s2 – hoch", ["S2 – Hoch"], True),
            ("S2 – mittel", ["S2 – Hoch"], False),
        ]
        for found, allowed, ok in cases:
            with self.subTest(found=found):
                self.assertEqual(ce.value_ok(found, allowed), ok)

    def test_a_broken_rule_stops_the_check(self):
        head = "Fakt\tArt\tMuster\tSpalte\tErlaubt\tGeltung\tSoll\n"
        for row in ("X\ttext\tRTO \\d+\t\t4 h\tbeispiele\t4 h\n",       # no group for the value
                    "X\ttabelle\tMES\t\t4 h\tbeispiele\t4 h\n",          # table rule without column
                    "X\tregel\tMES\t\t\tbeispiele\t—\n"):                # unknown kind
            with self.subTest(row=row), tempfile.TemporaryDirectory() as d:
                p = Path(d) / "r.tsv"
                p.write_text(head + row, encoding="utf-8")
                with self.assertRaises(SystemExit):
                    ce.load_rules(p)


if __name__ == "__main__":
    unittest.main()
