#!/usr/bin/env python3
"""Makes every sound of the game from tools/sounds/cues.json into content/sounds/STEM.ogg.

    python3 tools/sounds/make_sounds.py              # make new and changed cues
    python3 tools/sounds/make_sounds.py --all        # make every cue again
    python3 tools/sounds/make_sounds.py --only voice/play_head_shot
    python3 tools/sounds/make_sounds.py --check      # exit 1 if a cue has no up-to-date file

Needs espeak-ng (voices) and sox with its OGG Vorbis format (effects, music, filtering and
encoding); on Debian: apt-get install espeak-ng sox libsox-fmt-all. The OGG files are
committed, so a fresh clone needs none of this. Every program runs from an argument list,
never through a shell. Output is mono, 22050 Hz. content/sounds/manifest.json remembers what
each file was made from, so only new or changed cues are made again.
"""

import argparse
import hashlib
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CUES = Path(__file__).resolve().parent / "cues.json"
OUT = ROOT / "content" / "sounds"
MANIFEST = OUT / "manifest.json"
RATE = "22050"
# Bump when a recipe below changes, so every file is made again.
RECIPES_VERSION = 1


def run(args):
    done = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(map(str, args))}\nfailed: {done.stderr.strip()}")
    return done.stdout


class Work:
    """Temporary WAV files of one cue, and sox calls on them."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.count = 0

    def tmp(self):
        self.count += 1
        return self.folder / f"t{self.count}.wav"

    def synth(self, seconds, *generator, effects=()):
        """A new mono file from sox's synthesiser: synth SECONDS GENERATOR... then EFFECTS..."""
        out = self.tmp()
        run(["sox", "-R", "-n", "-r", RATE, "-c", "1", "-b", "16", out, "synth", f"{seconds:.4f}", *generator, *effects])
        return out

    def chord(self, seconds, tones, kind="sine", effects=()):
        """Several tones (semitones from A440) mixed into one channel."""
        wide = self.tmp()
        generators = []
        for t in tones:
            generators += [kind, f"%{t}"]
        run(["sox", "-R", "-n", "-r", RATE, "-c", str(len(tones)), "-b", "16", wide, "synth", f"{seconds:.4f}",
             *generators])
        return self.apply(wide, ["remix", "-", *effects])

    def silence(self, seconds):
        out = self.tmp()
        run(["sox", "-n", "-r", RATE, "-c", "1", "-b", "16", out, "trim", "0", f"{seconds:.4f}"])
        return out

    def join(self, parts, effects=()):
        out = self.tmp()
        run(["sox", *parts, out, *effects])
        return out

    def mix(self, parts, volumes=None, effects=()):
        out = self.tmp()
        args = ["sox", "-m"]
        for i, p in enumerate(parts):
            if volumes:
                args += ["-v", str(volumes[i])]
            args.append(p)
        run([*args, out, *effects])
        return out

    def apply(self, part, effects):
        out = self.tmp()
        run(["sox", part, out, *effects])
        return out

    @staticmethod
    def seconds(part):
        return float(run(["soxi", "-D", part]).strip())


# ---- voices ---------------------------------------------------------------------------------

def speak(w, voice, text):
    raw = w.tmp()
    run(["espeak-ng", "-v", voice["voice"], "-s", str(voice["speed"]), "-p", str(voice["pitch"]), "-w", raw, text])
    clean = w.apply(raw, ["rate", RATE, "remix", "-", "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02",
                          "0.5%", "reverse"])
    if not voice.get("radio"):
        return w.apply(clean, ["highpass", "80", "pad", "0.02", "0.08", "gain", "-n", "-2"])
    # A field radio: a narrow band, driven a little hard, over a hiss, with a squelch either side.
    band = w.apply(clean, ["highpass", "320", "lowpass", "3200", "overdrive", "8", "compand", "0.01,0.15",
                           "-70,-70,-40,-18,0,-8", "-4", "pad", "0.06", "0.06"])
    hiss = w.synth(w.seconds(band), "pinknoise", effects=["highpass", "500", "lowpass", "4000"])
    voiced = w.mix([band, hiss], [1.0, 0.04])
    squelch = w.synth(0.05, "whitenoise", effects=["bandpass", "2000", "1500", "fade", "q", "0.005", "0.05", "0.02",
                                                   "gain", "-18"])
    return w.join([squelch, voiced, squelch], ["gain", "-n", "-2"])


# ---- effects --------------------------------------------------------------------------------

def shot(w, seconds, thump=70, bright=3500):
    crack = w.synth(0.06, "whitenoise", effects=["highpass", "900", "fade", "q", "0", "0.06", "0.05", "pad", "0",
                                                 f"{seconds - 0.06:.4f}"])
    body = w.synth(seconds, "brownnoise", effects=["lowpass", str(bright), "fade", "l", "0", f"{seconds:.4f}",
                                                   f"{seconds - 0.01:.4f}"])
    th = min(0.3, seconds)
    boom = w.synth(th, "sine", f"{thump * 2}-{thump}", effects=["fade", "q", "0.001", f"{th:.4f}", f"{th - 0.01:.4f}",
                                                               "pad", "0", f"{seconds - th:.4f}"])
    return w.mix([crack, body, boom], [0.8, 1.0, 0.9], ["overdrive", "12", "reverb", "25", "50", "40", "gain", "-n", "-1"])


def gunshot(w, seconds, thump, bright):
    return shot(w, seconds, thump, bright)


def burst(w, shots, gap):
    one = shot(w, 0.22, 90, 4500)
    parts = []
    for _ in range(shots):
        parts += [one, w.silence(gap)]
    return w.join(parts, ["gain", "-n", "-1"])


def clicks(w, freqs, gap):
    parts = []
    for f in freqs:
        parts.append(w.synth(0.025, "square", str(f), effects=["fade", "q", "0", "0.025", "0.02", "highpass", "400"]))
        if gap:
            parts.append(w.silence(gap))
    return w.join(parts, ["pad", "0", "0.05", "gain", "-n", "-3"])


def slide(w, seconds, **kw):
    s = f"{seconds:.4f}"
    scrape = w.synth(seconds, "sawtooth", f"{kw['from']}-{kw['to']}", effects=["lowpass", "3000", "tremolo", "45", "80"])
    grit = w.synth(seconds, "whitenoise", effects=["bandpass", "2500", "1500"])
    return w.mix([scrape, grit], [0.5, 0.4], ["fade", "q", "0.02", s, "0.06", "gain", "-n", "-3"])


def whoosh(w, seconds, **kw):
    s = f"{seconds:.4f}"
    air = w.synth(seconds, "pinknoise", effects=["bandpass", "900", "800"])
    tone = w.synth(seconds, "sine", f"{kw['from']}-{kw['to']}")
    return w.mix([air, tone], [1.0, 0.3], ["fade", "q", "0.05", s, f"{seconds * 0.7:.4f}", "gain", "-n", "-1"])


def boom(w, seconds, depth):
    s = f"{seconds:.4f}"
    body = w.synth(seconds, "brownnoise", effects=["lowpass", str(depth), "fade", "l", "0.005", s, f"{seconds - 0.02:.4f}"])
    crack = w.synth(0.25, "whitenoise", effects=["lowpass", "3500", "fade", "l", "0", "0.25", "0.24", "pad", "0",
                                                 f"{seconds - 0.25:.4f}"])
    sub = w.synth(0.8, "sine", "60-30", effects=["fade", "q", "0", "0.8", "0.75", "pad", "0", f"{seconds - 0.8:.4f}"])
    return w.mix([body, crack, sub], [1.0, 0.6, 0.9], ["overdrive", "18", "reverb", "60", "50", "80", "gain", "-n", "-1"])


def explosion(w, seconds, depth):
    return boom(w, seconds, depth)


def air_strike(w, seconds):
    s = f"{seconds:.4f}"
    jet = w.mix([w.synth(seconds, "pinknoise", effects=["bandpass", "1300", "1100"]),
                 w.synth(seconds, "sine", "420-230")], [1.0, 0.25],
                ["fade", "h", f"{seconds * 0.4:.4f}", s, f"{seconds * 0.5:.4f}"])
    bombs = w.join([w.silence(seconds * 0.55), boom(w, seconds * 0.45, 600)])
    return w.mix([jet, bombs], [0.8, 1.0], ["gain", "-n", "-1"])


def rotor(w, seconds, beat):
    s = f"{seconds:.4f}"
    chop = w.synth(seconds, "brownnoise", effects=["lowpass", "500", "tremolo", str(beat), "95"])
    whine = w.synth(seconds, "sine", "1150", effects=["tremolo", str(beat), "40", "gain", "-24"])
    return w.mix([chop, whine], [1.0, 1.0], ["gain", "-n", "-2"])


def crash(w, seconds):
    clang = w.synth(0.9, "square", "190-120", effects=["bandpass", "800", "400", "fade", "l", "0", "0.9", "0.85",
                                                        "pad", "0.3", f"{seconds - 1.2:.4f}"])
    return w.mix([boom(w, seconds, 700), clang], [1.0, 0.5], ["gain", "-n", "-1"])


def engine(w, seconds, hz):
    growl = w.synth(seconds, "sawtooth", str(hz), effects=["lowpass", "320", "tremolo", "8", "30"])
    rumble = w.synth(seconds, "brownnoise", effects=["lowpass", "220"])
    return w.mix([growl, rumble], [0.8, 0.7], ["gain", "-n", "-2"])


def bird(w, seconds, **kw):
    s = f"{seconds:.4f}"
    call = w.synth(seconds, "sine", f"{kw['from']}-{kw['to']}", effects=["tremolo", "28", "70"])
    over = w.synth(seconds, "sine", f"{kw['from'] * 2}-{kw['to'] * 2}", effects=["tremolo", "28", "70", "gain", "-12"])
    return w.mix([call, over], [1.0, 1.0], ["fade", "q", "0.02", s, f"{seconds * 0.4:.4f}", "gain", "-n", "-2"])


def tick(w, hz, seconds):
    s = f"{seconds:.4f}"
    return w.synth(seconds, "square", str(hz), effects=["fade", "q", "0", s, f"{seconds * 0.8:.4f}", "pad", "0",
                                                         "0.02", "gain", "-n", "-6"])


def blip(w, seconds, **kw):
    s = f"{seconds:.4f}"
    return w.synth(seconds, "sine", f"{kw['from']}-{kw['to']}", effects=["fade", "q", "0.005", s, "0.05", "gain", "-n", "-4"])


def servo(w, seconds, **kw):
    s = f"{seconds:.4f}"
    return w.synth(seconds, "sawtooth", f"{kw['from']}-{kw['to']}", effects=["lowpass", "2500", "tremolo", "60", "40",
                                                                            "fade", "q", "0.02", s, "0.05", "gain", "-n", "-8"])


def jingle(w, notes, step, tail):
    parts = [w.chord(step, [n, n - 12], "pluck") for n in notes[:-1]]
    parts.append(w.chord(tail, [notes[-1], notes[-1] - 12, notes[-1] + 7], "pluck"))
    return w.join(parts, ["reverb", "40", "50", "60", "gain", "-n", "-3"])


# ---- music ----------------------------------------------------------------------------------

STYLES = {
    # bass steps per beat (semitones above the root), chord of each bar, drums
    "action": {"bass": [0, 0, 3, 5, 0, 0, 7, 5], "chords": [[0, 3, 7], [-4, 0, 3], [-2, 2, 5], [-5, -2, 2]],
               "drums": True, "pad": "triangle", "arp": False},
    "calm": {"bass": [0, 7, 12, 7], "chords": [[0, 4, 7], [-3, 0, 4], [-7, -3, 0], [-5, -1, 2]],
             "drums": False, "pad": "sine", "arp": True},
    "fanfare": {"bass": [0, 0, 7, 0], "chords": [[0, 4, 7], [5, 9, 12], [7, 11, 14], [0, 4, 7]],
                "drums": True, "pad": "square", "arp": False},
}


def music(w, style, bars, bpm, root):
    plan = STYLES[style]
    beat = 60.0 / bpm
    bar = beat * 4
    bass, pads, drums = [], [], []
    for b in range(bars):
        for k in range(4):
            step = plan["bass"][(b * 4 + k) % len(plan["bass"])]
            bass.append(w.synth(beat, "pluck", f"%{root - 12 + step}", effects=["fade", "q", "0.005", f"{beat:.4f}",
                                                                               f"{beat * 0.3:.4f}"]))
            if plan["drums"]:
                kick = w.synth(beat, "sine", "120-45", effects=["fade", "q", "0", f"{beat:.4f}", f"{beat * 0.85:.4f}"])
                hat = w.synth(beat, "whitenoise", effects=["highpass", "6000", "fade", "q", "0", f"{beat * 0.12:.4f}",
                                                           f"{beat * 0.1:.4f}", "pad", f"{beat * 0.5:.4f}", "0",
                                                           "trim", "0", f"{beat:.4f}"])
                drums.append(w.mix([kick, hat], [1.0 if k % 2 == 0 else 0.0001, 0.5]))
        chord = [root + t for t in plan["chords"][b % len(plan["chords"])]]
        pad = w.chord(bar, chord, plan["pad"], effects=["fade", "q", "0.05", f"{bar:.4f}", "0.1", "gain", "-8"])
        if plan["arp"]:
            notes = [w.synth(beat / 2, "pluck", f"%{chord[i % 3] + 12}") for i in range(8)]
            pad = w.mix([pad, w.join(notes)], [1.0, 0.6])
        pads.append(pad)
    layers = [w.join(bass), w.join(pads)]
    volumes = [0.8, 0.9]
    if drums:
        layers.append(w.join(drums))
        volumes.append(0.9)
    return w.mix(layers, volumes, ["gain", "-n", "-4"])


RECIPES = {"gunshot": gunshot, "burst": burst, "clicks": clicks, "slide": slide, "whoosh": whoosh,
           "explosion": explosion, "air_strike": air_strike, "rotor": rotor, "crash": crash, "engine": engine,
           "bird": bird, "tick": tick, "blip": blip, "servo": servo, "jingle": jingle, "music": music}

# ---- the cue list ---------------------------------------------------------------------------


def jobs(cues):
    """(stem, description, maker) for every file the cue list asks for."""
    voices = cues["voices"]
    for cue in cues["cues"]:
        stem = cue["stem"]
        if "text" in cue:
            voice = voices[cue["voice"]]
            texts = cue["text"] if isinstance(cue["text"], list) else [cue["text"]]
            for i, text in enumerate(texts):
                name = stem if i == 0 else f"{stem}_{i + 1}"
                desc = {"voice": voice, "text": text}
                yield name, desc, (lambda w, v=voice, t=text: speak(w, v, t))
        else:
            recipe = RECIPES.get(cue["recipe"])
            if recipe is None:
                raise SystemExit(f"{stem}: no recipe {cue['recipe']!r} (have {', '.join(sorted(RECIPES))})")
            args = cue.get("args", {})
            desc = {"recipe": cue["recipe"], "args": args}
            yield stem, desc, (lambda w, r=recipe, a=args: r(w, **a))


def fingerprint(desc):
    text = json.dumps({"v": RECIPES_VERSION, **desc}, sort_keys=True)
    return hashlib.sha1(text.encode()).hexdigest()[:16]


def missing_tools():
    need = []
    if not shutil.which("espeak-ng"):
        need.append("espeak-ng")
    if not shutil.which("sox") or not shutil.which("soxi"):
        need.append("sox")
    elif "vorbis" not in run(["sox", "-h"]):
        need.append("libsox-fmt-all (sox's OGG Vorbis format)")
    return need


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--all", action="store_true", help="make every cue again")
    ap.add_argument("--only", nargs="*", default=[], help="stems to make (again)")
    ap.add_argument("--check", action="store_true", help="only report cues whose file is missing or stale")
    args = ap.parse_args()

    cues = json.loads(CUES.read_text())
    manifest = json.loads(MANIFEST.read_text()) if MANIFEST.exists() else {}
    todo = []
    for stem, desc, make in jobs(cues):
        fp = fingerprint(desc)
        target = OUT / f"{stem}.ogg"
        wanted = args.all or stem in args.only or (not args.only and (manifest.get(stem) != fp or not target.exists()))
        if wanted:
            todo.append((stem, fp, make, target))
    if args.check:
        for stem, *_ in todo:
            print("out of date:", stem)
        return 1 if todo else 0
    if not todo:
        print("every sound is up to date")
        return 0
    need = missing_tools()
    if need:
        print("make_sounds.py needs: " + ", ".join(need) + ".\n"
              "On Debian: apt-get install espeak-ng sox libsox-fmt-all", file=sys.stderr)
        return 2
    for stem, fp, make, target in todo:
        with tempfile.TemporaryDirectory() as folder:
            w = Work(folder)
            made = make(w)
            target.parent.mkdir(parents=True, exist_ok=True)
            quality = "1" if stem.startswith("music/") else "2"
            run(["sox", made, "-r", RATE, "-c", "1", "-C", quality, target])
        manifest[stem] = fp
        # Kept after every file, so a failure later on does not lose what was made.
        MANIFEST.write_text(json.dumps(dict(sorted(manifest.items())), indent=1) + "\n")
        print(f"made {target.relative_to(ROOT)} ({Work.seconds(target):.2f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
