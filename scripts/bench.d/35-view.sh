#!/usr/bin/env bash
# The score view under the wheel on a dense band (16 staves, 1920 x 1080): a
# notch sideways with its paint within one frame at 60 Hz, a zoom step around
# the pointer with its paint within 50 ms. CPU time, as the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/bench/qmbench
if [ ! -x "$bin" ]; then
  echo "view: skipped (no benchmark binary)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --benchmark_filter='BM_View' --benchmark_out="$work/view.json" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$work/view.json" <<'PY'
import json, sys
goals = {"BM_ViewWheelNotch": ("view wheel notch with its paint", 16.0),
         "BM_ViewZoomAroundPointer": ("view zoom step around the pointer with its paint", 50.0)}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"] not in goals:
        continue
    label, goal = goals[b["name"]]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    ms = b["cpu_time"] * scale
    print(f"{label}: {ms:.1f} ms CPU (goal <= {goal:.0f} ms, ratio {goal / ms:.2f})")
PY
