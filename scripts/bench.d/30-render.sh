#!/usr/bin/env bash
# Offline render speed: `qmplayer-cli render` against FluidSynth's own file
# renderer (`fluidsynth -ni -F`) on the same song exported with
# `export-midi`, the same soundfont and rate; best of three wall times each.
set -euo pipefail
cd "$(dirname "$0")/../.."
cli=build/release/tools/qmplayer-cli
soundfont=$(readlink -f /usr/share/sounds/sf2/default-GM.sf2 2>/dev/null || true)
if [ -z "$soundfont" ] || ! command -v fluidsynth >/dev/null; then
  echo "render: skipped (needs fluidsynth and a GM soundfont)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
songs=(examples/*.qms)
if [ -x build/release/tests/qm-make-large-song ] && [ -n "${QM_BENCH_LONG:-}" ]; then
  build/release/tests/qm-make-large-song "$work/large.qms"
  songs+=("$work/large.qms")
fi
python3 - "$cli" "$soundfont" "$work" "${songs[@]}" <<'PY'
import subprocess, sys, time, wave, os
cli, sf, work, songs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
def best_ms(cmd, runs=3):
    best = None
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        ms = (time.perf_counter() - t0) * 1000
        best = ms if best is None or ms < best else best
    return best
total_ours = total_theirs = 0.0
for song in songs:
    name = os.path.basename(song)
    mid = os.path.join(work, "song.mid")
    subprocess.run([cli, "export-midi", song, mid], stdout=subprocess.DEVNULL, check=True)
    ours = best_ms([cli, "render", song, os.path.join(work, "ours.wav"), "--soundfont", sf])
    theirs = best_ms(["fluidsynth", "-ni", "-q", "-F", os.path.join(work, "theirs.wav"), "-r", "44100",
                      "-T", "wav", "-O", "s16", sf, mid])
    with wave.open(os.path.join(work, "ours.wav")) as w:
        audio = w.getnframes() / w.getframerate()
    total_ours += ours
    total_theirs += theirs
    print(f"render {name}: {ours:.0f} ms for {audio:.1f} s of audio, fluidsynth -F {theirs:.0f} ms "
          f"(goal ratio >= 1.5, ratio {theirs / ours:.2f})")
print(f"render all songs: {total_ours:.0f} ms, fluidsynth -F {total_theirs:.0f} ms "
      f"(goal ratio >= 1.5, ratio {total_theirs / total_ours:.2f})")
PY
