#!/usr/bin/env bash
# Files that claim far more than they hold: a small compressed song file that
# would inflate to 400 full staves, and a 13 kB MIDI file that would make 1024
# staves of 20000 bars. Each must be refused quickly with little memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/tests/qm-make-bomb-song "$work/bomb.qms"
python3 - "$work" <<'PY'
import struct, subprocess, sys, time
work = sys.argv[1]
cli = "build/release/tools/qmplayer-cli"
def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))
def track(end):
    d = b""
    for c in range(16):
        d += vlq(0) + bytes([0x90 | c, 60, 100]) + vlq(0) + bytes([0x80 | c, 60, 0])
    d += vlq(end)
    for c in range(16):
        d += bytes([0x90 | c, 62, 100]) + vlq(0)
    d += b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(d)) + d
midi = b"MThd" + struct.pack(">IHHH", 6, 1, 64, 192) + b"".join(track(768 * 20000) for _ in range(64))
open(f"{work}/bomb.mid", "wb").write(midi)
def run(path):
    # A fresh child each time: RUSAGE_CHILDREN keeps the largest child's peak.
    code = ("import resource,subprocess,sys,time;t=time.monotonic();"
            "r=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.PIPE,text=True);"
            "print(time.monotonic()-t, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, r.returncode);"
            "print(r.stderr.strip())")
    out = subprocess.run([sys.executable, "-c", code, cli, "info", path], capture_output=True, text=True, check=True)
    first, message = (out.stdout.split("\n", 1) + [""])[:2]
    seconds, kib, exit_code = first.split()
    return float(seconds), int(kib) / 1024, int(exit_code), message.strip()
for label, path in (("song file", f"{work}/bomb.qms"), ("MIDI file", f"{work}/bomb.mid")):
    import os
    size = os.path.getsize(path)
    seconds, mb, exit_code, message = run(path)
    print(f"{label} claiming a huge score ({size // 1024} kB), refusal time: {seconds:.3f} s "
          f"(goal < 0.5 s, ratio {0.5 / max(seconds, 1e-6):.1f}x)")
    print(f"{label} claiming a huge score, peak memory: {mb:.0f} MB (goal < 100 MB, ratio {100 / max(mb, 1):.1f}x)"
          f"; exit {exit_code}: {message}")
PY
