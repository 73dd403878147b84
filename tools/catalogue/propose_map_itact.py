#!/usr/bin/env python3
"""Proposes the requirement → legal-obligation assignment (map_itact.cpp) whose Art. 21 letters
agree with the norm reports' letter → requirement list (data/reports/norms.cpp, ISO_VDS) as far
as the catalogue's fixed figures allow.

Every requirement draws its keys from a pool: the keys it carries now, less those that do not
concern its subject (DROP), plus keys that do (ADD). The search only picks from these pools, so it
never gives a requirement a key for the sake of a count; where the list asks for a letter that no
fitting obligation provides, the difference stays and check_map_itact.py lists it. The
requirements in MUST_MAP always carry the obligation named there, whatever that costs the
agreement with the list; any other requirement may go without entry.

The fixed figures (checked exactly): 89 requirements without entry, the requirements per
primary NIS-2 category (category of the first resolved key), the requirements per Art. 21
letter and the number with any letter. Objective, in this order: requirements whose letters
equal the list's, shared (requirement, letter) pairs less letters the list does not name, and
as few changed keys as possible. Each requirement's options are enumerated (every subset of its
pool, every first key), and GLPK's glpsol (Debian package glpk-utils) solves the resulting integer
programme exactly; without glpsol a seeded annealing search stands in, which may miss the optimum
or even a solution. Otherwise standard library only.

  tools/catalogue/propose_map_itact.py           # figures and the proposed changes
  tools/catalogue/propose_map_itact.py --apply   # also rewrites data/requirements/map_itact.cpp
  tools/catalogue/propose_map_itact.py --check   # exit status 1 when the file differs from it
"""
import argparse
import itertools
import math
import random
import re
import sys
from collections import Counter, OrderedDict

import check_map_itact as chk

# Keys a requirement carries now that do not concern its subject.
DROP = {
    "VdS10100-1.3-01": ["3.2.4"],
    "VdS10100-4.2-06": ["12.4.2"],
    "VdS10100-4.4-04": ["4.1.2"],
    "VdS10100-4.5-02": ["4.1.2"],
    "VdS10100-4.9-02": ["7.1.2"],
    "VdS10100-4.11-01": ["2.1.3"],
    "VdS10100-4.13-01": ["2.1.3"],
    "VdS10100-5.2-03": ["8.1.1"],
    "VdS10100-5.3-02": ["10.1.1"],
    "VdS10100-6.2-04": ["12.4.2"],
    "VdS10100-6.3-03": ["12.4.2"],
    "VdS10100-6.5-05": ["12.4.2"],
    "VdS10100-6.5-06": ["12.4.2"],
    "VdS10100-7.3-01": ["2.1.3"],
    "VdS10100-8.2-01": ["2.1.3", "4.1.2", "8.1.1"],
    "VdS10100-8.2-02": ["4.1.2"],
    "VdS10100-8.3-05": ["12.4.2"],
    "VdS10100-8.3-06": ["12.4.2"],
    "VdS10100-9.3-03": ["4.2.1"],
    "VdS10100-9.3-04": ["4.3.1"],
    "VdS10100-10.2-01": ["3.2.4"],
    "VdS10100-10.2-02": ["3.2.4"],
    "VdS10100-10.2-03": ["5.1.3"],
    "VdS10100-10.4-10": ["12.4.2"],
    "VdS10100-10.4-11": ["12.4.2"],
    "VdS10100-10.4-12": ["12.4.2"],
    "VdS10100-10.4-16": ["10.1.1"],
    "VdS10100-10.4-17": ["6.3.1"],
    "VdS10100-10.4-19": ["6.7.1"],
    "VdS10100-10.4-21": ["6.7.1"],
    "VdS10100-10.5-02": ["10.1.1"],
    "VdS10100-10.5-06": ["11.1.2"],
    "VdS10100-10.6-15": ["9.1.1"],
    "VdS10100-10.6-16": ["6.7.1"],
    "VdS10100-10.7-02": ["11.7.1"],
    "VdS10100-10.7-03": ["6.7.1"],
    "VdS10100-10.7-07": ["6.7.1"],
    "VdS10100-11.5-08": ["3.2.4"],
    "VdS10100-11.5-13": ["11.7.1"],
    "VdS10100-11.6-01": ["2.1.3", "12.4.2"],
    "VdS10100-12.3-01": ["2.1.3"],
    "VdS10100-14.4-01": ["6.3.1"],
    "VdS10100-14.4-02": ["6.3.1"],
    "VdS10100-16.5-05": ["11.7.1"],
    "VdS10100-17.1-01": ["4.1.2"],
    "VdS10100-17.3-03": ["6.7.1"],
    "VdS10100-17.4-03": ["11.7.1"],
    "VdS10100-17.4-10": ["4.3.1"],
    "VdS10100-18.3-02": ["3.2.4"],
    "VdS10100-18.4-08": ["3.2.4"],
    "VdS10100-19.3-01": ["11.7.1"],
    "VdS10100-21.2-05": ["8.1.1"],
    "VdS10100-A.1-06": ["3.2.4", "6.3.1", "12.4.2"],
    "VdS10100-A.2-07": ["6.7.1"],
    "VdS10100-A.2-08": ["3.2.4", "6.3.1"],
    "VdS10100-A.2-09": ["12.4.2", "6.3.1"],
    "VdS10100-A.2-10": ["6.3.1"],
    "VdS10100-A.2-11": ["6.3.1"],
    "VdS10100-A.2-15": ["3.2.4", "6.3.1"],
    "VdS10100-A.2-19": ["12.4.2"],
}

# Keys whose obligation concerns the requirement's subject, offered besides its own; they include
# the fitting keys a requirement carried before this table was first applied, so a rerun sees the
# same pools.
ADD = {
    "VdS10100-1.3-01": ["1.1.1"],
    "VdS10100-4.4-03": ["7.1.2"],
    "VdS10100-4.4-04": ["1.2.3"],
    "VdS10100-4.4-05": ["5.1.3"],
    "VdS10100-4.5-02": ["2.1.2", "1.2.1"],
    "VdS10100-4.7-02": ["4.3.2", "§30 (2) Nr. 10 (Notfallkomm.)"],
    "VdS10100-4.7-03": ["4.3.1"],
    "VdS10100-4.9-01": ["11.3.1"],
    "VdS10100-4.9-02": ["1.2.4", "3.3.1"],
    "VdS10100-4.11-01": ["1.2.4"],
    "VdS10100-4.12-01": ["6.2.2"],
    "VdS10100-4.13-01": ["1.2.4"],
    "VdS10100-5.2-03": ["1.1.2"],
    "VdS10100-5.3-02": ["1.1.1"],
    "VdS10100-6.2-02": ["1.2.4", "10.1.1"],
    "VdS10100-6.2-04": ["1.1.2"],
    "VdS10100-6.2-05": ["1.1.2"],
    "VdS10100-6.3-03": ["2.2.2"],
    "VdS10100-6.4-02": ["1.1.2", "§30 (1) Satz 3", "12.4.2"],
    "VdS10100-6.5-01": ["8", "12.2.1"],
    "VdS10100-6.5-02": ["10.1.1"],
    "VdS10100-6.5-04": ["6.9.2", "8"],
    "VdS10100-6.5-05": ["11.6.2"],
    "VdS10100-6.5-06": ["3.3.1"],
    "VdS10100-6.5-07": ["12.2.2"],
    "VdS10100-6.5-08": ["§30 (2) Nr. 10 (Transport)"],
    "VdS10100-6.6-01": ["1.1.2"],
    "VdS10100-6.6-02": ["1.1.2"],
    "VdS10100-7.3-01": ["1.2.4"],
    "VdS10100-8.2-01": ["1.2.5", "8.1.2"],
    "VdS10100-8.2-02": ["1.2.5"],
    "VdS10100-8.3-01": ["8.2.1"],
    "VdS10100-8.3-03": ["8.1.1"],
    "VdS10100-9.1-02": ["12.1.2"],
    "VdS10100-9.1-03": ["12.1.2"],
    "VdS10100-9.1-04": ["12.1.3"],
    "VdS10100-9.1-05": ["12.1.1"],
    "VdS10100-9.1-06": ["12.1.1"],
    "VdS10100-9.3-02": ["12.4.2"],
    "VdS10100-9.3-03": ["4.1.2", "12.4.2"],
    "VdS10100-9.3-04": ["4.1.1"],
    "VdS10100-9.3-05": ["4.1.1"],
    "VdS10100-9.4-03": ["12.1.3"],
    "VdS10100-9.5-03": ["12.1.3"],
    "VdS10100-9.5-04": ["12.2.2"],
    "VdS10100-9.6-01": ["12.1.2"],
    "VdS10100-10.2-05": ["12.4.3"],
    "VdS10100-10.3-01": ["12.4.1"],
    "VdS10100-10.4-02": ["6.3.1", "2.1.3"],
    "VdS10100-10.4-10": ["6.9.1"],
    "VdS10100-10.4-11": ["6.9.1"],
    "VdS10100-10.4-12": ["6.9.1"],
    "VdS10100-10.4-13": ["3.2.1", "6.9.1"],
    "VdS10100-10.4-16": ["3.2.5"],
    "VdS10100-10.4-17": ["3.2.4"],
    "VdS10100-10.4-18": ["11.5.1"],
    "VdS10100-10.4-19": ["11.6.2", "6.3.1"],
    "VdS10100-10.4-21": ["6.7.3", "11.7.1"],
    "VdS10100-10.4-22": ["11.6.4"],
    "VdS10100-10.4-23": ["6.7.3"],
    "VdS10100-10.4-24": ["6.9.2"],
    "VdS10100-10.4-25": ["12.3.2"],
    "VdS10100-10.4-26": ["12.3.2", "6.3.1"],
    "VdS10100-10.4-28": ["11.6.1", "6.3.1"],
    "VdS10100-10.5-01": ["12.2.1"],
    "VdS10100-10.5-02": ["12.2.1", "6.3.1"],
    "VdS10100-10.5-04": ["11.6.3"],
    "VdS10100-10.5-06": ["3.3.1"],
    "VdS10100-10.5-07": ["11.2.1", "3.5.1"],
    "VdS10100-10.6-01": ["2.1.3"],
    "VdS10100-10.6-02": ["12.4.2"],
    "VdS10100-10.6-04": ["6.3.2", "6.2.2"],
    "VdS10100-10.6-05": ["4.1.4", "6.3.2"],
    "VdS10100-10.6-07": ["6.4.1"],
    "VdS10100-10.6-08": ["6.4.4"],
    "VdS10100-10.6-11": ["6.3.2", "3.2.1"],
    "VdS10100-10.6-12": ["11.3.1"],
    "VdS10100-10.6-13": ["11.7.2"],
    "VdS10100-10.6-14": ["6.8.2", "11.4.1"],
    "VdS10100-10.6-15": ["11.3.2", "3.2.3"],
    "VdS10100-10.6-16": ["3.2.4"],
    "VdS10100-10.6-17": ["4.2.1"],
    "VdS10100-10.6-18": ["4.2.6", "6.4.4"],
    "VdS10100-10.6-19": ["§30 (1) Satz 1", "6.9.2"],
    "VdS10100-10.7-01": ["6.8.2"],
    "VdS10100-10.7-02": ["11.2.2"],
    "VdS10100-10.7-03": ["4.2.5"],
    "VdS10100-10.7-04": ["6.3.1"],
    "VdS10100-10.7-06": ["6.9.2"],
    "VdS10100-10.7-07": ["3.2.1"],
    "VdS10100-11.3-01": ["6.6.1", "12.4.1"],
    "VdS10100-11.4-02": ["6.4.1"],
    "VdS10100-11.4-03": ["6.7.1"],
    "VdS10100-11.5-02": ["6.3.1"],
    "VdS10100-11.5-03": ["6.8.2"],
    "VdS10100-11.5-05": ["6.8.1"],
    "VdS10100-11.5-07": ["11.7.1", "9.1.1"],
    "VdS10100-11.5-09": ["3.2.4"],
    "VdS10100-11.5-10": ["6.8.1", "6.7.3"],
    "VdS10100-11.5-11": ["6.7.1"],
    "VdS10100-11.6-01": ["4.2.5", "13.1.1"],
    "VdS10100-12.3-01": ["9.1.1"],
    "VdS10100-13.1-02": ["13.2.1"],
    "VdS10100-13.2-03": ["13.3.1"],
    "VdS10100-13.2-04": ["13.3.2"],
    "VdS10100-13.3-02": ["6.7.2"],
    "VdS10100-13.3-03": ["13.2.1"],
    "VdS10100-13.1-03": ["13.2.2"],
    "VdS10100-14.2-02": ["12.4.1"],
    "VdS10100-14.3-02": ["6.1.1"],
    "VdS10100-14.4-01": ["2.1.3", "6.1.1"],
    "VdS10100-14.4-02": ["6.1.1"],
    "VdS10100-14.4-08": ["5.1.4"],
    "VdS10100-15.3-02": ["11.3.1"],
    "VdS10100-15.3-03": ["11.3.3"],
    "VdS10100-15.3-04": ["11.3.1"],
    "VdS10100-15.3-05": ["11.3.2"],
    "VdS10100-15.4-01": ["3.2.2"],
    "VdS10100-15.4-02": ["11.3.2"],
    "VdS10100-16.1-02": ["4.2.1"],
    "VdS10100-16.3-02": ["4.2.4"],
    "VdS10100-16.3-03": ["4.2.3"],
    "VdS10100-16.3-04": ["4.2.2"],
    "VdS10100-16.3-05": ["4.2.3", "1.2.3"],
    "VdS10100-16.3-06": ["4.2.2"],
    "VdS10100-16.4-02": ["4.2.6"],
    "VdS10100-16.5-01": ["6.9.2"],
    "VdS10100-16.5-02": ["11.4.2"],
    "VdS10100-16.5-03": ["6.8.2"],
    "VdS10100-16.5-04": ["4.1.4"],
    "VdS10100-16.5-06": ["11.1.2"],
    "VdS10100-16.5-07": ["4.2.2", "9.1.1"],
    "VdS10100-16.5-08": ["4.2.1"],
    "VdS10100-16.5-09": ["4.2.1"],
    "VdS10100-16.6-04": ["4.2.1", "4.1.4"],
    "VdS10100-17.1-02": ["3.5.5"],
    "VdS10100-17.2-02": ["§30 (2) Nr. 10 (Notfallkomm.)"],
    "VdS10100-17.3-03": ["3.3.2"],
    "VdS10100-17.3-04": ["3.2.1"],
    "VdS10100-17.4-02": ["3.5.5"],
    "VdS10100-17.4-09": ["3.5.4"],
    "VdS10100-17.4-10": ["4.3.2", "3.5.4"],
    "VdS10100-17.5-02": ["5.1.4", "4.1.2"],
    "VdS10100-17.5-03": ["4.1.1"],
    "VdS10100-17.5-05": ["12.4.2"],
    "VdS10100-18.1-01": ["4.3.1"],
    "VdS10100-18.1-02": ["4.3.1"],
    "VdS10100-18.2-02": ["4.1.1"],
    "VdS10100-18.3-02": ["3.5.4", "4.3.2"],
    "VdS10100-18.4-02": ["4.3.3"],
    "VdS10100-18.4-03": ["4.3.1", "3.5.5"],
    "VdS10100-18.4-05": ["4.3.2"],
    "VdS10100-18.4-06": ["4.3.2"],
    "VdS10100-18.4-07": ["4.3.1"],
    "VdS10100-18.4-08": ["11.3.3"],
    "VdS10100-18.4-09": ["4.3.1"],
    "VdS10100-18.5-02": ["4.3.2", "§30 (2) Nr. 10 (Notfallkomm.)"],
    "VdS10100-19.2-04": ["9.1.1"],
    "VdS10100-19.2-06": ["6.3.1"],
    "VdS10100-19.2-08": ["6.3.3"],
    "VdS10100-19.2-11": ["9.1.2"],
    "VdS10100-20.2-03": ["12.2.2"],
    "VdS10100-21.2-03": ["7.1.2"],
    "VdS10100-21.2-04": ["7.1.2"],
    "VdS10100-21.2-06": ["2.2.2"],
    "VdS10100-21.2-07": ["7.1.1"],
    "VdS10100-A.1-06": ["7.1.2", "2.2.1"],
    "VdS10100-A.2-07": ["2.1.2"],
    "VdS10100-A.2-08": ["2.1.2"],
    "VdS10100-A.2-09": ["2.1.2"],
    "VdS10100-A.2-12": ["2.1.3"],
    "VdS10100-A.2-13": ["2.1.3"],
    "VdS10100-A.2-14": ["2.2.3"],
    "VdS10100-A.2-15": ["2.1.3"],
}

# Requirements whose subject is itself a core measure of the annex (backups and restore tests,
# malware protection, crisis preparation): an auditor would flag them as wrongly VdS-specific, so
# they always carry the first key listed here, further keys only from their pool. Every other
# requirement may go without entry where the figures call for it.
MUST_MAP = {
    "VdS10100-10.4-10": ["6.9.1"],           # malware protection on all systems
    "VdS10100-10.4-11": ["6.9.1"],           # on-access, mail and download scanning
    "VdS10100-16.1-02": ["4.2.1"],           # backup concept
    "VdS10100-16.3-02": ["4.2.4"],           # automated, checked backups
    "VdS10100-16.3-03": ["4.2.3"],           # restore tests
    "VdS10100-16.3-04": ["4.2.2"],           # offline or immutable copy
    "VdS10100-16.3-05": ["4.2.3"],           # restore test by a second person
    "VdS10100-18.1-01": ["4.3.1"],           # crisis preparation
    "VdS10100-18.1-02": ["4.3.1"],           # crisis criteria and who declares a crisis
    "VdS10100-18.2-02": ["4.3.1"],           # crisis policy aligned with emergency management
    "VdS10100-18.4-02": ["4.3.3"],           # yearly crisis exercise
}

# Rows kept as they are: the two worked examples of the catalogue.
FIXED = {
    "VdS10100-1.3-02": "Kritis (§31 (2)), §30 (1) Satz 1, §33 (1), §34 (1)",
    "VdS10100-17.5-07": "4.1.3, 12.4.2",
}

MAX_POOL = 6  # keys per pool beyond which subsets are not enumerated


def split(keys):
    return [k.strip() for k in keys.split(",") if k.strip()]


class Problem:
    def __init__(self):
        self.itact = chk.load_itact()
        self.ids, _ = chk.requirement_ids()
        self.current = {rid: split(keys) for rid, keys in chk.load_map()}
        self.target = chk.load_iso_vds()
        self.want_cat = dict(chk.TARGET_GROUPS)
        self.want_cat[chk.NONE_GROUP] = chk.TARGET_EMPTY
        self.want_letter = dict(chk.TARGET_LETTERS)
        self.options = {rid: self.enumerate(rid) for rid in self.ids}

    def letter(self, key):
        return chk.letter_of(self.itact[key][1] or key)

    def pool(self, rid):
        keys = [k for k in self.current.get(rid, []) if k not in DROP.get(rid, [])]
        for k in ADD.get(rid, []) + MUST_MAP.get(rid, []):
            if k not in keys:
                keys.append(k)
        for k in keys:
            if k not in self.itact:
                raise SystemExit(f"{rid}: key {k!r} does not resolve")
        return keys

    def score(self, rid, keys):
        want = self.target.get(rid, set())
        got = {self.letter(k) for k in keys} - {None}
        cur = self.current.get(rid, [])
        changes = len(set(keys) ^ set(cur)) + (0 if not keys or not cur or keys[0] == cur[0] else 1)
        return 1000 * (got == want) + 10 * (len(got & want) - len(got - want)) - changes

    def enumerate(self, rid):
        """Distinct outcomes (letters, primary category) with the best key list for each."""
        if rid in FIXED:
            keys = split(FIXED[rid])
            return [self.outcome(rid, keys)]
        pool = self.pool(rid)
        if len(pool) > MAX_POOL:
            raise SystemExit(f"{rid}: pool too large")
        if rid in MUST_MAP and MUST_MAP[rid][0] not in pool:
            raise SystemExit(f"{rid}: its obligation is not in its pool")
        best = {}
        cands = [] if rid in MUST_MAP else [[]]
        for n in range(1, len(pool) + 1):
            for sub in itertools.combinations(pool, n):
                for first in sub:
                    cands.append([first] + [k for k in sub if k != first])
        need = MUST_MAP.get(rid, [None])[0]
        for keys in cands:
            if need and need not in keys:
                continue
            o = self.outcome(rid, keys)
            sig = (o[1], o[2])
            if sig not in best or o[3] > best[sig][3]:
                best[sig] = o
        return list(best.values())

    def outcome(self, rid, keys):
        letters = frozenset(self.letter(k) for k in keys) - {None}
        cat = self.itact[keys[0]][0] if keys else chk.NONE_GROUP
        return (keys, letters, cat, self.score(rid, keys))


def solve(p, seed=1, iters=1500000):
    rng = random.Random(seed)
    opts = [p.options[r] for r in p.ids]
    # Figures as slots: ten letters, the categories (with the empty group), "with a letter".
    slot = {l: n for n, l in enumerate(p.want_letter)}
    for c in p.want_cat:
        slot[c] = len(slot)
    withl_slot = len(slot)
    want = [0] * (withl_slot + 1)
    for l, w in p.want_letter.items():
        want[slot[l]] = w
    for c, w in p.want_cat.items():
        want[slot[c]] = w
    want[withl_slot] = chk.TARGET_WITH_LETTER
    touch = [[[slot[l] for l in o[1]] + [slot[o[2]]] + ([withl_slot] if o[1] else []) for o in ol]
             for ol in opts]
    choice = [max(range(len(o)), key=lambda i: o[i][3]) for o in opts]
    count = [0] * len(want)
    for i, c in enumerate(choice):
        for s_ in touch[i][c]:
            count[s_] += 1
    pen = sum(abs(a - b) for a, b in zip(count, want))
    score = sum(o[c][3] for o, c in zip(opts, choice))
    best = (pen, -score, list(choice))
    movable = [i for i, o in enumerate(opts) if len(o) > 1]

    def shift(i, old, new):
        d = 0
        for s_ in touch[i][old]:
            d += abs(count[s_] - 1 - want[s_]) - abs(count[s_] - want[s_])
            count[s_] -= 1
        for s_ in touch[i][new]:
            d += abs(count[s_] + 1 - want[s_]) - abs(count[s_] - want[s_])
            count[s_] += 1
        return d

    for step in range(iters):
        frac = step / iters
        t = 2500.0 * (1 - frac) ** 2 + 0.3
        W = 200.0 + 6000.0 * frac
        k = 1 + (rng.random() < 0.6) + (rng.random() < 0.2)
        picks = rng.sample(movable, k)
        moves = []
        dpen = dscore = 0
        for i in picks:
            new = rng.randrange(len(opts[i]))
            old = choice[i]
            dpen += shift(i, old, new)
            dscore += opts[i][new][3] - opts[i][old][3]
            choice[i] = new
            moves.append((i, old, new))
        delta = -dscore + W * dpen
        if delta <= 0 or rng.random() < math.exp(-delta / t):
            pen += dpen
            score += dscore
            if (pen, -score) < best[:2] or (pen == 0 and best[0] == 0 and -score < best[1]):
                best = (pen, -score, list(choice))
        else:
            for i, old, new in reversed(moves):
                shift(i, new, old)
                choice[i] = old
    return repair(best, opts, touch, want)


def solve_exact(p):
    """The same model as an integer programme for GLPK's glpsol, when it is installed: one
    option per requirement, the fixed figures as equations, the score as objective. Returns
    None without glpsol or without a proven optimum."""
    import shutil
    import subprocess
    import tempfile
    if not shutil.which("glpsol"):
        return None
    opts = [p.options[r] for r in p.ids]
    rows = OrderedDict()
    for l, w in p.want_letter.items():
        rows["l_" + l] = ([], w)
    for n, (c, w) in enumerate(p.want_cat.items()):
        rows[f"c_{n}"] = ([], w)
    rows["w"] = ([], chk.TARGET_WITH_LETTER)
    catrow = {c: f"c_{n}" for n, c in enumerate(p.want_cat)}
    obj, bins, one = [], [], []
    for i, ol in enumerate(opts):
        names = []
        for j, o in enumerate(ol):
            v = f"x_{i}_{j}"
            names.append(v)
            bins.append(v)
            obj.append(f"{o[3]:+d} {v}")
            for l in o[1]:
                rows["l_" + l][0].append(v)
            rows[catrow[o[2]]][0].append(v)
            if o[1]:
                rows["w"][0].append(v)
        one.append(names)
    lp = ["Maximize", " obj: " + " ".join(obj), "Subject To"]
    for i, names in enumerate(one):
        lp.append(f" one_{i}: " + " + ".join(names) + " = 1")
    for name, (vs, w) in rows.items():
        lp.append(f" {name}: " + (" + ".join(vs) if vs else "0 x_0_0") + f" = {w}")
    lp += ["Binary"] + [" " + v for v in bins] + ["End"]
    with tempfile.TemporaryDirectory() as tmp:
        model = f"{tmp}/model.lp"
        out = f"{tmp}/out.txt"
        with open(model, "w") as f:
            f.write("\n".join(lp) + "\n")
        subprocess.run(["glpsol", "--lp", model, "-o", out], check=True, stdout=subprocess.DEVNULL)
        text = open(out).read()
    if "INTEGER OPTIMAL" not in text:
        return None
    choice = [0] * len(opts)
    for m in re.finditer(r"^\s*\d+\s+x_(\d+)_(\d+)\s+\*\s+(\d+)", text, re.M):
        if m.group(3) == "1":
            choice[int(m.group(1))] = int(m.group(2))
    score = sum(o[c][3] for o, c in zip(opts, choice))
    return 0, -score, choice


def repair(best, opts, touch, want):
    """Moves the annealing result onto the fixed figures: chains of up to three option changes,
    each chain lowering the deviation, the least costly chain first."""
    pen, negscore, choice = best
    choice = list(choice)
    count = [0] * len(want)
    for i, c in enumerate(choice):
        for s_ in touch[i][c]:
            count[s_] += 1

    def dpen(i, new):
        old = choice[i]
        delta = Counter()
        for s_ in touch[i][old]:
            delta[s_] -= 1
        for s_ in touch[i][new]:
            delta[s_] += 1
        return delta

    def cost(delta):
        return sum(abs(count[s_] + d - want[s_]) - abs(count[s_] - want[s_]) for s_, d in delta.items())

    def moves():
        for i, ol in enumerate(opts):
            for new in range(len(ol)):
                if new != choice[i]:
                    yield i, new, dpen(i, new), ol[new][3] - ol[choice[i]][3]

    def do(i, new):
        for s_ in touch[i][choice[i]]:
            count[s_] -= 1
        choice[i] = new
        for s_ in touch[i][new]:
            count[s_] += 1

    while pen > 0:
        singles = list(moves())
        good = [(cost(d), -ds, i, n) for i, n, d, ds in singles if cost(d) < 0]
        if good:
            c, nds, i, n = min(good)
            do(i, n)
            pen += c
            negscore += nds
            continue
        found = None
        first = sorted((-ds, i, n) for i, n, d, ds in singles if cost(d) <= 1
                       and any(abs(count[s_] + v - want[s_]) < abs(count[s_] - want[s_]) for s_, v in d.items()))
        for nds1, i, n in first[:400]:
            old = choice[i]
            c1 = cost(dpen(i, n))
            do(i, n)
            for j, m, d, ds in moves():
                if j == i:
                    continue
                c2 = cost(d)
                if c1 + c2 < 0 and (found is None or (c1 + c2, nds1 - ds) < found[0]):
                    found = ((c1 + c2, nds1 - ds), [(i, n), (j, m)])
            do(i, old)
        if not found:
            break
        for i, n in found[1]:
            do(i, n)
        pen += found[0][0]
        negscore += found[0][1]
    return pen, negscore, choice


def write_map(p, chosen):
    path = chk.DATA / "map_itact.cpp"
    text = path.read_text(encoding="utf-8")
    head, rest = text.split("const MapItactRow MAP_ITACT[] = {\n", 1)
    body, tail = rest.split("\n};", 1)
    titles = OrderedDict()
    catalogue = (chk.DATA / "anforderungen.cpp").read_text(encoding="utf-8")
    for m in re.finditer(r'^\s*\{"([0-9A.]+)", "[0-9A]+", "([^"]+)"\}', catalogue, re.M):
        titles[m.group(1)] = m.group(2)
    for m in re.finditer(r"^\s*// (\S+) (.+)$", body, re.M):
        titles[m.group(1)] = m.group(2)
    lines = []
    last = None
    for rid in p.ids:
        keys = chosen[rid]
        if not keys:
            continue
        section = rid.split("-")[1]
        if section != last:
            lines.append(f"    // {section} {titles.get(section, '')}".rstrip())
            last = section
        lines.append(f'    {{"{rid}", "{", ".join(keys)}"}},')
    path.write_text(head + "const MapItactRow MAP_ITACT[] = {\n" + "\n".join(lines) + "\n};" + tail,
                    encoding="utf-8")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--apply", action="store_true", help="rewrite data/requirements/map_itact.cpp")
    ap.add_argument("--check", action="store_true", help="fail when map_itact.cpp differs from the proposal")
    ap.add_argument("--seeds", type=int, default=4)
    args = ap.parse_args()
    p = Problem()
    exact = solve_exact(p)
    if exact:
        pen, negscore, choice = exact
        print("optimum proven by glpsol")
    else:
        results = [solve(p, seed) for seed in range(1, max(args.seeds, 1) + 1)]
        pen, negscore, choice = min(results, key=lambda r: (r[0], r[1]))
    if pen:
        print(f"no assignment found that meets every fixed figure (deviation {pen}); "
              "glpsol (Debian package glpk-utils) proves the optimum or its absence")
        return 1
    chosen = {rid: p.options[rid][c][0] for rid, c in zip(p.ids, choice)}

    def agreement(assign):
        same = pairs = extra = 0
        for rid in p.ids:
            got = {p.letter(k) for k in assign.get(rid, [])} - {None}
            want = p.target.get(rid, set())
            same += got == want
            pairs += len(got & want)
            extra += len(got - want)
        return same, pairs, extra

    listed = sum(len(v) for v in p.target.values())
    for label, assign in (("now", p.current), ("proposed", chosen)):
        s, pr, ex = agreement(assign)
        print(f"{label:<9} requirements agreeing {s} of {len(p.ids)}; "
              f"letters shared {pr} of {listed}, not in the list {ex}")
    now_empty = {r for r in p.ids if not p.current.get(r)}
    new_empty = {r for r in p.ids if not chosen[r]}
    print("into the set without entry:", ", ".join(r[9:] for r in p.ids if r in new_empty - now_empty) or "-")
    print("out of the set without entry:", ", ".join(r[9:] for r in p.ids if r in now_empty - new_empty) or "-")
    print("changed rows:")
    changed = 0
    for rid in p.ids:
        before = ", ".join(p.current.get(rid, []))
        after = ", ".join(chosen[rid])
        if before != after:
            changed += 1
            print(f"  {rid[9:]:<9} {before or '-':<40} -> {after or '-'}")
    if args.check:
        return 1 if changed else 0
    if args.apply:
        write_map(p, chosen)
        print("map_itact.cpp rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main())
