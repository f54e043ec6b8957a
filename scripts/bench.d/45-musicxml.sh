#!/usr/bin/env bash
# MusicXML export of the examples and of MIDI songs that read like real ones;
# with mscore3 installed, MuseScore 3 opens every export and must find the
# same number of notes in every part.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 scripts/bench.d/midi_songs.py "$work/in"
cp examples/*.qms "$work/in/"
python3 - "$work" <<'PY'
import os, shutil, subprocess, sys, time
import xml.etree.ElementTree as ET
work = sys.argv[1]
cli = "build/release/tools/qmplayer-cli"
mscore = shutil.which("mscore3")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
def notes_per_part_musicxml(path):
    root = ET.parse(path).getroot()
    return [sum(1 for n in part.iter("note") if n.find("rest") is None) for part in root.findall("part")]
def notes_per_part_mscx(path):
    score = ET.parse(path).getroot().find("Score")
    owner = {}
    parts = score.findall("Part")
    for p, part in enumerate(parts):
        for staff in part.findall("Staff"):
            owner[staff.get("id")] = p
    counts = [0] * len(parts)
    for staff in score.findall("Staff"):
        counts[owner.get(staff.get("id"), 0)] += sum(1 for _ in staff.iter("Note"))
    return counts
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
def key_alter(fifths, step):
    sharps, flats = "FCGDAEB", "BEADGCF"
    if fifths > 0 and step in sharps[:fifths]:
        return 1
    if fifths < 0 and step in flats[:-fifths]:
        return -1
    return 0
def reading(path):
    """In-key notes written on the key's letter, and bars as long as their time signature."""
    root = ET.parse(path).getroot()
    in_key = on_letter = bars = full = 0
    for part in root.findall("part"):
        fifths, beats, divisions = 0, 4 * 192, 192
        for m, measure in enumerate(part.findall("measure")):
            per_staff = {}
            for e in measure:
                if e.tag == "attributes":
                    if e.find("divisions") is not None:
                        divisions = int(e.find("divisions").text)
                    if e.find("key/fifths") is not None:
                        fifths = int(e.find("key/fifths").text)
                    if e.find("time/beats") is not None:
                        beats = int(e.find("time/beats").text) * divisions * 4 // int(e.find("time/beat-type").text)
                if e.tag != "note" or e.find("grace") is not None:
                    continue
                if e.find("chord") is None:
                    staff = e.findtext("staff", "1")
                    per_staff[staff] = per_staff.get(staff, 0) + int(e.findtext("duration", "0"))
                p = e.find("pitch")
                if p is None:
                    continue
                step, alter = p.findtext("step"), int(p.findtext("alter", "0"))
                pc = (STEPS[step] + alter) % 12
                scale = {(STEPS[s] + key_alter(fifths, s)) % 12: s for s in STEPS}
                if pc in scale:
                    in_key += 1
                    on_letter += scale[pc] == step
            for total in per_staff.values():
                bars += 1
                full += total == beats
    return in_key, on_letter, bars, full
failed = 0
for name in sorted(os.listdir(f"{work}/in")):
    src = f"{work}/in/{name}"
    out = f"{work}/{name}.musicxml"
    t0 = time.perf_counter()
    rc = subprocess.run([cli, "export-musicxml", src, out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    ms = (time.perf_counter() - t0) * 1000
    if rc != 0 or not os.path.exists(out):
        print(f"musicxml {name}: export failed (exit {rc})")
        failed += 1
        continue
    ours = notes_per_part_musicxml(out)
    line = f"musicxml {name}: export {ms:.1f} ms, {sum(ours)} notes in {len(ours)} parts"
    in_key, on_letter, bars, full = reading(out)
    print(f"reading {name}: in-key notes on the key's letter {on_letter}/{in_key}, full bars {full}/{bars}"
          f" (goal all, ratio {on_letter / max(1, in_key):.2f} and {full / max(1, bars):.2f})")
    if mscore:
        mscx = f"{work}/{name}.mscx"
        subprocess.run([mscore, "-o", mscx, out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, timeout=120)
        theirs = notes_per_part_mscx(mscx) if os.path.exists(mscx) else []
        same = sum(1 for a, b in zip(ours, theirs) if a == b) if len(ours) == len(theirs) else 0
        line += f"; mscore3 reads the same notes in {same} of {len(ours)} parts (goal all, ratio {same / max(1, len(ours)):.2f})"
        if same != len(ours):
            line += f" ours {ours} mscore3 {theirs}"
            failed += 1
    print(line)
if not mscore:
    print("musicxml: mscore3 is not installed (apt-get install musescore3) so MuseScore 3 does not check the exports")
sys.exit(1 if failed else 0)
PY
