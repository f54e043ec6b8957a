#!/usr/bin/env python3
"""Writes the seed corpora of the song targets from the loader's seeds and the
example songs: each seed gets the parameter bytes its target reads first."""
import pathlib, zlib

root = pathlib.Path(__file__).resolve().parent
corpus = root / "corpus"
songs = {}
for f in sorted((corpus / "loadscore").glob("*.bin")):
    songs[f.stem] = f.read_bytes()
for f in sorted((root.parent / "examples").glob("*.qms")):
    data = f.read_bytes()
    if data.startswith(b"[QMZ]\0"):
        data = b"\x01" + zlib.decompress(data[6:])
    else:
        data = b"\x00" + data
    songs["example-" + f.stem] = data
    (corpus / "loadscore" / ("example-" + f.stem + ".bin")).write_bytes(data)

params = {
    "perform": [b"\x05", b"\xff"],
    "layout": [bytes([100, 150, 0, 4]), bytes([40, 20, 30, 200])],
}
for target, heads in params.items():
    out = corpus / target
    out.mkdir(exist_ok=True)
    for name, data in songs.items():
        for i, head in enumerate(heads):
            (out / f"{name}-{i}.bin").write_bytes(data[:1] + head + data[1:])

out = corpus / "repair"
out.mkdir(exist_ok=True)
for name, data in songs.items():
    if data[0] != 0:
        continue
    (out / f"{name}.bin").write_bytes(data)
    (out / f"{name}-crlf.bin").write_bytes(data[:1] + data[1:].replace(b"\n", b"\r\n"))

out = corpus / "musicxml"
out.mkdir(exist_ok=True)
for name, data in songs.items():
    (out / f"{name}.bin").write_bytes(data)

out = corpus / "smfconvert"
out.mkdir(exist_ok=True)
for f in sorted((corpus / "smf").glob("*.bin")):
    (out / f.name).write_bytes(f.read_bytes())
