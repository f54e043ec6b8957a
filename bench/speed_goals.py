"""Speed goals of the headless tool, printed with their goals and ratios.

Usage: speed_goals.py BUILD_DIR WORK_DIR [QMBENCH_JSON]

Times are medians over several runs of a fresh process (process start and
dynamic linking included). Each figure shows the wall-clock time and the CPU
time (user + system) of the process: on a shared machine the wall clock also
counts the time spent waiting for a core, so the goals are judged on the CPU
time and the wall clock is shown beside it.
"""
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time

build, work = sys.argv[1], sys.argv[2]
bench_json = sys.argv[3] if len(sys.argv) > 3 else None
cli = os.path.join(build, "tools", "qmplayer-cli")

DUMP_GOAL_RATIO = 25.0
AUDIT_PERFORM_GOAL_MS = 250.0
LOAD_GOAL_ITEMS_PER_S = 5e6
LARGE_SONG_ITEMS = 64 * 11898


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def write_smf(path, tracks, notes):
    # Format 1, 480 ticks a quarter: a conductor track, then `tracks` tracks of
    # eighth and quarter notes walking through a scale, drums on channel 10.
    chunks = [b"\x00\xFF\x51\x03\x07\xA1\x20\x00\xFF\x58\x04\x04\x02\x18\x08\x00\xFF\x2F\x00"]
    per_track = max(1, notes // tracks)
    for t in range(tracks):
        ch = 9 if t % 16 == 9 else t % 16
        data = bytearray(b"\x00" + bytes([0xC0 | ch, t % 128]))
        for i in range(per_track):
            key = 48 + (i * 7 + t * 3) % 36
            length = 240 if i % 3 else 480
            data += b"\x00" + bytes([0x90 | ch, key, 80])
            data += vlq(length) + bytes([0x80 | ch, key, 0])
        data += b"\x00\xFF\x2F\x00"
        chunks.append(bytes(data))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), 480))
        for c in chunks:
            f.write(b"MTrk" + struct.pack(">I", len(c)) + c)


def run_once(cmd, env=None):
    """Wall and CPU seconds of one run of cmd; None when it failed."""
    t0 = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        return None
    return wall, usage.ru_utime + usage.ru_stime


def median_times(cmd, runs, env=None):
    results = [run_once(cmd, env) for _ in range(runs)]
    if any(r is None for r in results):
        return None
    return statistics.median(r[0] for r in results), statistics.median(r[1] for r in results)


def verdict(ok):
    return "met" if ok else "NOT MET"


def dump_against_mscore():
    mscore = shutil.which("mscore3")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    print("qmplayer-cli dump of generated MIDI files against MuseScore 3's import "
          "(mscore3 -o out.musicxml in.mid), median, process start included")
    ratios = []
    for tracks, notes in ((1, 1000), (4, 10000), (16, 50000), (64, 100000)):
        path = f"{work}/import-{tracks}x{notes}.mid"
        write_smf(path, tracks, notes)
        ours = median_times([cli, "dump", path], 7)
        if ours is None:
            print(f"  {tracks:2d} tracks, {notes:6d} notes: qmplayer-cli dump failed")
            ratios.append(0.0)
            continue
        line = (f"  dump {tracks:2d} tracks, {notes:6d} notes: {ours[1] * 1000:7.1f} ms CPU "
                f"({ours[0] * 1000:7.1f} ms wall)")
        if mscore:
            theirs = median_times([mscore, "-o", f"{work}/out.musicxml", path], 3, env)
            if theirs is None:
                line += ", mscore3 failed"
            else:
                ratio = theirs[1] / ours[1]
                ratios.append(ratio)
                line += (f", mscore3 {theirs[1] * 1000:8.1f} ms CPU ({theirs[0] * 1000:8.1f} ms wall)"
                         f" (goal >= {DUMP_GOAL_RATIO:.0f}x faster, ratio {ratio:.1f}x CPU, "
                         f"{theirs[0] / ours[0]:.1f}x wall)")
        print(line)
    if not mscore:
        print("  (mscore3 is not installed: apt-get install musescore3 for the side-by-side figures)")
    elif ratios:
        worst = min(ratios)
        print(f"dump against mscore3: {worst:.1f}x faster at the least "
              f"(goal >= {DUMP_GOAL_RATIO:.0f}x, ratio {worst / DUMP_GOAL_RATIO:.2f}, "
              f"{verdict(worst >= DUMP_GOAL_RATIO)})")


def audit_and_perform():
    if not bench_json or not os.path.exists(bench_json):
        print("audit + perform of the 64-staff song: no benchmark results")
        return
    with open(bench_json) as f:
        runs = [b for b in json.load(f)["benchmarks"]
                if b["name"].startswith("BM_AuditAndPerformLargeSong") and b.get("run_type") == "iteration"]
    if not runs:
        print("audit + perform of the 64-staff song: no benchmark results")
        return
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}
    cpu = statistics.median(b["cpu_time"] * scale[b["time_unit"]] for b in runs)
    wall = statistics.median(b["real_time"] * scale[b["time_unit"]] for b in runs)
    print(f"audit + perform of the 64-staff song: {cpu:.1f} ms CPU ({wall:.1f} ms wall) "
          f"(goal < {AUDIT_PERFORM_GOAL_MS:.0f} ms, ratio {AUDIT_PERFORM_GOAL_MS / cpu:.2f}, "
          f"{verdict(cpu < AUDIT_PERFORM_GOAL_MS)})")


def load_and_audit():
    path = f"{work}/large.qms"
    if not os.path.exists(path):
        subprocess.run([os.path.join(build, "tests", "qm-make-large-song"), path], check=True)
    times = median_times([cli, "info", path], 7)
    if times is None:
        print("load + audit of the plain 64-staff song: qmplayer-cli info failed")
        return
    wall, cpu = times
    rate = LARGE_SONG_ITEMS / cpu
    print(f"load + audit of the plain 64-staff song in qmplayer-cli: {rate / 1e6:.2f} M items/s CPU "
          f"({LARGE_SONG_ITEMS / wall / 1e6:.2f} M items/s wall; {cpu * 1000:.1f} ms CPU, {wall * 1000:.1f} ms wall) "
          f"(goal >= {LOAD_GOAL_ITEMS_PER_S / 1e6:.0f} M items/s, ratio {rate / LOAD_GOAL_ITEMS_PER_S:.2f}, "
          f"{verdict(rate >= LOAD_GOAL_ITEMS_PER_S)})")


print("Speed goals (CPU time of the process judged; wall clock beside it)")
load_and_audit()
audit_and_perform()
dump_against_mscore()
