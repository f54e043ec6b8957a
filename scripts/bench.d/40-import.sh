#!/usr/bin/env bash
# MIDI import of songs that read like real ones (swing, drums, key and tempo
# changes, karaoke), process start included. QM_BEFORE_CLI may name an
# earlier qmplayer-cli to compare with.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 scripts/bench.d/midi_songs.py "$work" --repeat 8
python3 - "$work" <<'PY'
import os, subprocess, sys, time
work = sys.argv[1]
cli = "build/release/tools/qmplayer-cli"
before = os.environ.get("QM_BEFORE_CLI")
def best_ms(cmd, runs=5):
    best = None
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        ms = (time.perf_counter() - t0) * 1000
        best = ms if best is None or ms < best else best
    return best
budget = 250.0
for name in sorted(os.listdir(work)):
    path = os.path.join(work, name)
    ours = best_ms([cli, "info", path])
    if before:
        then = best_ms([before, "info", path])
        print(f"import {name}: {ours:.1f} ms (goal <= {then:.1f} ms before, ratio {ours / then:.2f})")
    else:
        print(f"import {name}: {ours:.1f} ms (goal < {budget:.0f} ms, ratio {ours / budget:.2f})")
PY
