#!/usr/bin/env python3
"""Writes MIDI files that read like real ones: several instruments, drums,
key and tempo changes, swing, a karaoke song. Usage: midi_songs.py OUTDIR"""
import random, struct, sys, os

DIV = 480

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)

class Track:
    def __init__(self, name=None):
        self.events = []   # (time, order, bytes)
        if name:
            self.meta(0, 3, name.encode())
    def meta(self, t, kind, data):
        self.events.append((t, 1, bytes([0xFF, kind]) + vlq(len(data)) + data))
    def tempo(self, t, bpm):
        self.meta(t, 0x51, struct.pack(">I", 60000000 // bpm)[1:])
    def time(self, t, num, power):
        self.meta(t, 0x58, bytes([num, power, 24, 8]))
    def key(self, t, sf, minor=0):
        self.meta(t, 0x59, bytes([sf & 0xFF, minor]))
    def program(self, t, ch, prog):
        self.events.append((t, 1, bytes([0xC0 | ch, prog])))
    def note(self, t, length, key, ch=0, vel=90):
        t = max(0, int(t))
        self.events.append((t, 2, bytes([0x90 | ch, key, vel])))
        self.events.append((t + max(1, int(length)), 0, bytes([0x80 | ch, key, 0])))
    def bytes(self):
        data = bytearray()
        now = 0
        for t, _, b in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += vlq(t - now) + b
            now = t
        data += b"\x00\xFF\x2F\x00"
        return bytes(data)

def write(path, tracks):
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIV))
        for tr in tracks:
            b = tr.bytes()
            f.write(b"MTrk" + struct.pack(">I", len(b)) + b)

def scale_keys(tonic, minor=False):
    steps = [0, 2, 3, 5, 7, 8, 10] if minor else [0, 2, 4, 5, 7, 9, 11]
    return [tonic + s + 12 * o for o in range(-2, 3) for s in steps]

def jazz(path, rnd, repeat=1):
    q = DIV
    bar = 4 * q
    cond = Track("Blue Bossa Swing")
    cond.meta(0, 2, b"(c) generated")
    cond.time(0, 4, 2); cond.key(0, -2); cond.tempo(0, 140)
    cond.key(16 * bar, -3); cond.tempo(16 * bar, 150); cond.tempo(28 * bar, 132)
    mel = Track("Trumpet"); mel.program(0, 0, 56)
    bass = Track("Bass"); bass.program(0, 1, 32)
    piano = Track("Piano"); piano.program(0, 2, 0)
    drums = Track("Drums")
    bars = 32 * repeat
    for b in range(bars):
        t0 = b * bar
        tonic = 58 if b % 32 < 16 else 63
        keys = scale_keys(tonic)
        mid = [k for k in keys if 65 <= k <= 82]
        # Swung eighths in the melody, with a rest now and then and a blue note.
        for beat in range(4):
            for half, (off, ln) in enumerate(((0, 2 * q // 3), (2 * q // 3, q // 3))):
                if rnd.random() < 0.15:
                    continue
                k = rnd.choice(mid)
                if rnd.random() < 0.08:
                    k += 1 if b % 32 < 16 and k % 12 != 10 else -1
                jitter = rnd.randint(-6, 6)
                mel.note(t0 + beat * q + off + jitter, ln - 20, k, 0, 80 + rnd.randint(0, 30))
        # Walking bass.
        for beat in range(4):
            bass.note(t0 + beat * q, q - 20, rnd.choice([k for k in keys if 36 <= k <= 52]), 1)
        # Piano: left-hand roots, right-hand chords on 1 and the and of 2.
        root = tonic - 24 + rnd.choice([0, 5, 7])
        piano.note(t0, 2 * q - 10, root, 2)
        piano.note(t0 + 2 * q, 2 * q - 10, root + 7, 2)
        for at in (0, q + 2 * q // 3):
            for k in (tonic + 4, tonic + 7, tonic + 10 + 2 * (b % 2)):
                piano.note(t0 + at, q - 10, k + 12 if k < 60 else k, 2)
        # Swing ride, foot hi-hat on 2 and 4, kick and snare.
        for beat in range(4):
            drums.note(t0 + beat * q, q // 3, 51, 9)
            if beat % 2 == 1:
                drums.note(t0 + beat * q, q // 3, 44, 9)
                drums.note(t0 + beat * q + 2 * q // 3, q // 3, 51, 9)
            if beat == 0:
                drums.note(t0, q // 2, 36, 9)
            if beat == 3 and b % 4 == 3:
                drums.note(t0 + beat * q + 2 * q // 3, q // 3, 38, 9)
        if b % 8 == 0:
            drums.note(t0, q, 49, 9)
    write(path, [cond, mel, bass, piano, drums])

def march(path, rnd):
    q = DIV
    cond = Track("Field March")
    cond.time(0, 2, 2); cond.key(0, -1); cond.tempo(0, 112)
    t = 0
    sections = [(16, 2, 2, -1, 112), (8, 3, 2, -2, 104), (16, 2, 2, 0, 120)]
    mel = Track("Flute"); mel.program(0, 0, 73)
    horn = Track("Horns"); horn.program(0, 1, 60)
    tuba = Track("Tuba"); tuba.program(0, 3, 58)
    drums = Track("Percussion")
    tonics = {-1: 65, -2: 70, 0: 60}
    for bars, num, power, key, bpm in sections:
        if t:
            cond.time(t, num, power); cond.key(t, key); cond.tempo(t, bpm)
        bar = num * q
        keys = scale_keys(tonics[key])
        for b in range(bars):
            t0 = t + b * bar
            # Dotted rhythms and a sixteenth pickup; a rest after an offbeat sixteenth.
            pattern = [(0, 3 * q // 4), (3 * q // 4, q // 4), (q, q // 2), (3 * q // 2, q // 4)]
            if num == 3:
                pattern += [(2 * q, q)]
            for off, ln in pattern:
                mel.note(t0 + off, ln - 10, rnd.choice([k for k in keys if 72 <= k <= 88]), 0)
            for beat in range(num):
                horn.note(t0 + beat * q + q // 2, q // 2 - 20, rnd.choice([k for k in keys if 55 <= k <= 67]), 1)
                tuba.note(t0 + beat * q, q // 2, rnd.choice([k for k in keys if 34 <= k <= 46]), 3)
                drums.note(t0 + beat * q, q // 4, 36 if beat == 0 else 38, 9)
                for s in range(1, 4):
                    if rnd.random() < 0.5:
                        drums.note(t0 + beat * q + s * q // 4, q // 8, 38, 9, 60)
            if b == 0:
                drums.note(t0, q, 49, 9)
        t += bars * bar
    write(path, [cond, mel, horn, tuba, drums])

def boogie(path, rnd, repeat=1):
    q = DIV
    bar = 4 * q
    cond = Track("Boogie in C")
    cond.time(0, 4, 2); cond.tempo(0, 168)
    piano = Track("Piano"); piano.program(0, 0, 0)
    guitar = Track("Guitar"); guitar.program(0, 1, 26)
    drums = Track("Drums")
    roots = [48, 48, 48, 48, 53, 53, 48, 48, 55, 53, 48, 55] * 2 * repeat
    for b, root in enumerate(roots):
        t0 = b * bar
        # Left hand: swung boogie figure.
        figure = [0, 4, 7, 9, 10, 9, 7, 4]
        for i, step in enumerate(figure):
            beat, half = divmod(i, 2)
            at = t0 + beat * q + (2 * q // 3 if half else 0)
            piano.note(at, (q // 3 if half else 2 * q // 3) - 10, root - 12 + step, 0)
        # Right hand: blues licks with flat thirds and sevenths.
        blues = [0, 3, 5, 6, 7, 10, 12]
        for beat in range(4):
            if rnd.random() < 0.3:
                continue
            k = root + 24 + rnd.choice(blues)
            piano.note(t0 + beat * q, 2 * q // 3 - 10, k, 0)
            if rnd.random() < 0.5:
                piano.note(t0 + beat * q + 2 * q // 3, q // 3 - 10, root + 24 + rnd.choice(blues), 0)
        for beat in (1, 3):
            for k in (root + 16, root + 19, root + 22):
                guitar.note(t0 + beat * q, q // 2, k, 1)
        for beat in range(4):
            drums.note(t0 + beat * q, q // 3, 42, 9)
            drums.note(t0 + beat * q + 2 * q // 3, q // 3, 42, 9)
            drums.note(t0 + beat * q, q // 2, 36 if beat % 2 == 0 else 38, 9)
    write(path, [cond, piano, guitar, drums])

def karaoke(path, rnd):
    q = DIV
    bar = 3 * q
    cond = Track("Evening Waltz")
    cond.meta(0, 1, b"@KMIDI KARAOKE FILE")
    cond.time(0, 3, 2); cond.key(0, 1); cond.tempo(0, 96)
    voice = Track("Melody"); voice.program(0, 0, 52)
    words = Track("Words")
    accomp = Track("Accordion"); accomp.program(0, 1, 21)
    verses = [["/When ", "the ", "eve", "ning ", "falls ", "so ", "qui", "et ", "/and ", "the ", "stars ", "are ",
               "shi", "ning ", "bright ", "then "],
              ["\\Come ", "and ", "dance ", "with ", "me ", "my ", "dar", "ling ", "/till ", "the ", "mor", "ning ",
               "light ", "is ", "near ", "now "]]
    keys = scale_keys(67)
    t = 0
    for verse in verses:
        for i, syl in enumerate(verse):
            at = t + i * q
            voice.note(at, q - 20, rnd.choice([k for k in keys if 67 <= k <= 79]), 0)
            words.meta(at, 1, syl.encode())
        for b in range(len(verse) // 3 + 1):
            accomp.note(t + b * bar, q, 43, 1)
            for beat in (1, 2):
                for k in (59, 62, 67):
                    accomp.note(t + b * bar + beat * q, q // 2, k, 1)
        t += (len(verse) // 3 + 1) * bar
    write(path, [cond, voice, words, accomp])

if __name__ == "__main__":
    out = sys.argv[1]
    # --repeat N also writes each piece N times as long (for timing).
    repeat = int(sys.argv[sys.argv.index("--repeat") + 1]) if "--repeat" in sys.argv else 1
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(12)
    jazz(os.path.join(out, "jazz-swing.mid"), rnd)
    march(os.path.join(out, "field-march.mid"), rnd)
    boogie(os.path.join(out, "boogie.mid"), rnd)
    karaoke(os.path.join(out, "evening-waltz.kar"), rnd)
    if repeat > 1:
        jazz(os.path.join(out, "jazz-swing-long.mid"), rnd, repeat)
        boogie(os.path.join(out, "boogie-long.mid"), rnd, repeat)
