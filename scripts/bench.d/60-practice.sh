#!/usr/bin/env bash
# The practice play's buffer: the time practice settings add to export-midi
# (the rebuild a live change does before the song goes on), on the
# examples and on the large generated song. Goal: within one period of the
# synthesizer (256 frames at 44100 Hz, 5.8 ms) for songs of ordinary size.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/tests/qm-make-large-song "$work/large.qms" >/dev/null
python3 - "$work" <<'PY'
import subprocess, sys, time
work = sys.argv[1]
cli = "build/release/tools/qmplayer-cli"
def best_ms(args, runs=5):
    best = None
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run([cli] + args, stdout=subprocess.DEVNULL, check=True)
        ms = (time.perf_counter() - t) * 1000
        best = ms if best is None else min(best, ms)
    return best
period_ms = 256 / 44100 * 1000
for song in ("examples/greensleeves.qms", "examples/ode-to-joy.qms", f"{work}/large.qms"):
    plain = best_ms(["export-midi", song, f"{work}/a.mid"], 7)
    slow = best_ms(["export-midi", song, f"{work}/b.mid", "--tempo-percent", "50", "--metronome", "--loop", "1-1", "--repeat-count", "2"], 7)
    extra = max(0.0, slow - plain)
    name = song.rsplit("/", 1)[-1]
    print(f"practice rebuild {name}: {extra:.1f} ms (goal < {period_ms:.1f} ms for ordinary songs, ratio {extra / period_ms:.2f})")
PY
