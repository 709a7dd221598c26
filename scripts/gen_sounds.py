#!/usr/bin/env python3
"""Synthesises every sound the game ships: four seamless music loops and the effects.

Only the standard library is used for the sound itself, and every random choice comes from seeded
generators, so each run writes the same bytes. The music and the long effects are written as Ogg
Vorbis (Debian's oggenc, from vorbis-tools): they are most of the download, and a fourteenth of
the size that way. Short effects stay WAV, decoded at once and sample-exact.
Run from anywhere: python3 scripts/gen_sounds.py [--out DIR] [NAME...]
"""

import argparse
import array
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib

SR = 44100
TWO_PI = 2.0 * math.pi
TABLE_SIZE = 4096
TABLE_MASK = TABLE_SIZE - 1
MUSIC_RMS = 10.0 ** (-20.0 / 20.0)  # -20 dBFS


# ---------------------------------------------------------------------------------------------------
# Small DSP toolkit. Lists of floats throughout; list comprehensions keep pure Python fast enough.
# ---------------------------------------------------------------------------------------------------

def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def secs(t):
    return int(round(t * SR))


def make_table(harmonics):
    """One cycle of a waveform from (harmonic, amplitude) pairs, normalised to peak 1."""
    t = [sum(a * math.sin(TWO_PI * h * i / TABLE_SIZE) for h, a in harmonics) for i in range(TABLE_SIZE)]
    peak = max(abs(v) for v in t)
    return [v / peak for v in t]


SAW_BRIGHT = make_table([(h, 1.0 / h) for h in range(1, 17)])
SAW_DARK = make_table([(h, 1.0 / h ** 1.8) for h in range(1, 6)])
SQUARE_SOFT = make_table([(h, 1.0 / h ** 1.3) for h in range(1, 12, 2)] + [(2, 0.12), (4, 0.05)])
PAD_WAVE = make_table([(h, 1.0 / h ** 1.4) for h in range(1, 11)])
ORGAN = make_table([(1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12), (6, 0.06)])


def table_osc(table, freq, n, phase=0.0):
    k = freq * TABLE_SIZE / SR
    p = phase * TABLE_SIZE
    return [table[int(p + i * k) & TABLE_MASK] for i in range(n)]


def table_osc_vibrato(table, freq, n, depth, rate, delay):
    """Vibrato that fades in after `delay` seconds, as a player would add it on a held note."""
    k = freq * TABLE_SIZE / SR
    out = [0.0] * n
    ph = 0.0
    w = TWO_PI * rate / SR
    d0 = secs(delay)
    ramp = secs(0.25)
    for i in range(n):
        amt = 0.0 if i < d0 else depth * min(1.0, (i - d0) / ramp)
        ph += k * (1.0 + amt * math.sin(w * i))
        out[i] = table[int(ph) & TABLE_MASK]
    return out


def sine(freq, n, phase=0.0):
    w = TWO_PI * freq / SR
    return [math.sin(w * i + phase) for i in range(n)]


def sweep_sine(f_of_t, n):
    """A sine whose frequency follows f_of_t(seconds); the phase is integrated so it never jumps."""
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        ph += TWO_PI * f_of_t(i / SR) / SR
        out[i] = math.sin(ph)
    return out


def adsr(n_on, attack, decay, sustain, release):
    """Envelope for a note held n_on samples: smooth attack, exponential decay to sustain, smooth release.
    attack and release in seconds, decay as a rate per second. Length n_on + release samples."""
    a = max(1, min(secs(attack), n_on))
    env = [0.5 - 0.5 * math.cos(math.pi * i / a) for i in range(a)]
    dk = decay / SR
    env += [sustain + (1.0 - sustain) * math.exp(-dk * i) for i in range(n_on - a)]
    r = max(1, secs(release))
    last = env[-1] if env else 0.0
    env += [last * (0.5 + 0.5 * math.cos(math.pi * i / r)) for i in range(r)]
    return env


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix_into(dst, src, at=0, gain=1.0):
    end = min(len(dst), at + len(src))
    if end > at:
        dst[at:end] = [d + s * gain for d, s in zip(dst[at:end], src)]


def exp_env(n, rate, attack=0.001):
    """Exponential decay that still reaches exactly zero at its end, so a part never stops with a step."""
    a = max(1, secs(attack))
    tail = max(1, min(n, secs(0.005)))
    return [min(1.0, i / a) * math.exp(-rate * i / SR) * min(1.0, (n - i) / tail) for i in range(n)]


def taper(x, length=0.005):
    tail = max(1, min(len(x), secs(length)))
    return [v * min(1.0, (len(x) - i) / tail) for i, v in enumerate(x)]


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz (a number or a per-sample list)."""
    out = [0.0] * len(x)
    y = 0.0
    if isinstance(cutoff, (int, float)):
        a = 1.0 - math.exp(-TWO_PI * cutoff / SR)
        for i, v in enumerate(x):
            y += a * (v - y)
            out[i] = y
    else:
        for i, v in enumerate(x):
            a = 1.0 - math.exp(-TWO_PI * cutoff[i] / SR)
            y += a * (v - y)
            out[i] = y
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, lp)]


def bandpass(x, freq, q):
    """State-variable band-pass; freq a number or a per-sample list of Hz."""
    out = [0.0] * len(x)
    low = band = 0.0
    damp = 1.0 / q
    const = isinstance(freq, (int, float))
    f = 2.0 * math.sin(math.pi * min(freq, SR / 6) / SR) if const else 0.0
    for i, v in enumerate(x):
        if not const:
            f = 2.0 * math.sin(math.pi * min(freq[i], SR / 6) / SR)
        low += f * band
        high = v - low - damp * band
        band += f * high
        out[i] = band
    return out


def soft_clip(x, drive):
    norm = math.tanh(drive)
    return [math.tanh(v * drive) / norm for v in x]


def remove_dc(x):
    mean = sum(x) / len(x)
    return [v - mean for v in x]


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0


def normalise(x, peak):
    m = max(abs(v) for v in x) or 1.0
    return [v * peak / m for v in x]


def fade_edges(x, fade_in=0.002, fade_out=0.02):
    """Raised-cosine fades so a one-shot never starts or stops with a click."""
    x = list(x)
    fi, fo = secs(fade_in), secs(fade_out)
    for i in range(min(fi, len(x))):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, len(x))):
        x[len(x) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return x


# ---------------------------------------------------------------------------------------------------
# Circular effects for the music: the loop is processed twice so that echoes and reverb tails leaving
# the end come back in at the start, exactly as they do when the loop repeats.
# ---------------------------------------------------------------------------------------------------

def comb_circular(x, delay, feedback, damp):
    n = len(x)
    xx = x + x
    y = [0.0] * (2 * n)
    a, b = 1.0 - damp, damp
    for s in range(0, 2 * n, delay):
        e = min(s + delay, 2 * n)
        # Every y read lies at least `delay` back, so a whole block is computed from finished values.
        y[s:e] = [xx[j] + feedback * (a * y[j - delay] + b * y[j - delay - 1]) for j in range(s, e)]
    return y[n:]


def allpass_circular(x, delay, g):
    n = len(x)
    xx = x + x
    y = [0.0] * (2 * n)
    for s in range(0, 2 * n, delay):
        e = min(s + delay, 2 * n)
        y[s:e] = [-g * xx[j] + xx[j - delay] + g * y[j - delay] for j in range(s, e)]
    return y[n:]


def reverb_circular(left, right, size=1.0):
    """A small Schroeder room: parallel damped combs into series all-passes, spread for stereo."""
    outs = []
    for src, spread in ((left, 0), (right, 23)):
        acc = [0.0] * len(src)
        for d, fb in ((1557, 0.80), (1617, 0.79), (1491, 0.81), (1422, 0.78)):
            c = comb_circular(src, int((d + spread) * size), fb, 0.35)
            acc = [a + v * 0.25 for a, v in zip(acc, c)]
        for d in (556, 441):
            acc = allpass_circular(acc, d + spread, 0.5)
        outs.append(acc)
    return outs[0], outs[1]


def pingpong_circular(left, right, delay, feedback):
    """Echoes that bounce between the speakers: left echoes into right and back."""
    n = len(left)
    xl, xr = left + left, right + right
    yl = [0.0] * (2 * n)
    yr = [0.0] * (2 * n)
    for s in range(0, 2 * n, delay):
        e = min(s + delay, 2 * n)
        yl[s:e] = [xl[j] + feedback * yr[j - delay] for j in range(s, e)]
        yr[s:e] = [xr[j] + feedback * yl[j - delay] for j in range(s, e)]
    # Only the echoes: the dry signal is already in the mix.
    return [w - d for w, d in zip(yl[n:], left)], [w - d for w, d in zip(yr[n:], right)]


# ---------------------------------------------------------------------------------------------------
# Instruments. Each returns a mono list (or a stereo pair), cached per pitch and length because the
# arrangements repeat them a lot.
# ---------------------------------------------------------------------------------------------------

_cache = {}


def cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def epiano(note, n_on):
    def make():
        f = midi_hz(note)
        w = TWO_PI * f / SR
        env = adsr(n_on, 0.004, 1.6, 0.22, 0.18)
        n = len(env)
        # FM with a decaying index: a bright tine at the strike that mellows as the note rings.
        idx = [0.25 + 1.6 * math.exp(-4.0 * i / SR) for i in range(n)]
        tone = [math.sin(w * i + idx[i] * math.sin(w * i)) for i in range(n)]
        tine = [0.2 * math.sin(w * 7.0 * i) * math.exp(-25.0 * i / SR) for i in range(n)]
        return [(t + k) * e for t, k, e in zip(tone, tine, env)]

    return cached(("epiano", note, n_on), make)


def bell(note, n_on, ring=0.9):
    def make():
        f = midi_hz(note)
        n = n_on + secs(ring)
        out = [0.0] * n
        for ratio, amp, decay in ((1.0, 1.0, 2.2), (2.0, 0.4, 3.5), (3.0, 0.22, 5.0), (4.16, 0.12, 7.0),
                                  (5.43, 0.08, 9.0)):
            if f * ratio > SR * 0.45:
                continue
            w = TWO_PI * f * ratio / SR
            dk = decay / SR
            out = [o + amp * math.sin(w * i) * math.exp(-dk * i) for i, o in enumerate(out)]
        env = adsr(n_on, 0.002, 0.0, 1.0, ring)
        return mul(out, env)

    return cached(("bell", note, n_on, ring), make)


def pluck(note, n_on, brightness=0.5, seed=0):
    """Plucked string: a burst of filtered noise recirculating through a delay line one period long."""

    def make():
        rng = random.Random(1000 + note * 7 + seed)
        period = max(2, int(round(SR / midi_hz(note))))
        burst = lowpass(noise(period, rng), 800 + 9000 * brightness)
        n = n_on + secs(0.08)
        y = burst + [0.0] * (n - period) if n > period else burst[:n]
        damp = 0.996 - 0.004 * (1.0 - brightness)
        if n > period:
            y[period] = damp * 0.5 * (y[0] + y[period - 1])
        for s in range(period + 1, n, period):
            e = min(s + period, n)
            y[s:e] = [damp * 0.5 * (y[j - period] + y[j - period - 1]) for j in range(s, e)]
        env = adsr(n_on, 0.002, 0.0, 1.0, 0.08)
        return mul(y[:len(env)], env)

    return cached(("pluck", note, n_on, brightness, seed), make)


def synth_bass(note, n_on):
    def make():
        f = midi_hz(note)
        env = adsr(n_on, 0.005, 2.5, 0.55, 0.06)
        n = len(env)
        bright = table_osc(SAW_BRIGHT, f, n)
        dark = table_osc(SAW_DARK, f, n)
        sub = sine(f, n)
        # The filter closes after the attack: a round, plucky bass rather than a buzz.
        out = [d + (b - d) * (0.15 + 0.85 * math.exp(-9.0 * i / SR)) for i, (b, d) in enumerate(zip(bright, dark))]
        return [(o * 0.8 + s * 0.5) * e for o, s, e in zip(out, sub, env)]

    return cached(("bass", note, n_on), make)


def lead(note, n_on):
    def make():
        f = midi_hz(note)
        env = adsr(n_on, 0.012, 1.2, 0.7, 0.1)
        n = len(env)
        tone = table_osc_vibrato(SQUARE_SOFT, f, n, 0.006, 5.5, 0.18)
        tone = lowpass(tone, 5200)
        return mul(tone, env)

    return cached(("lead", note, n_on), make)


def brass(note, n_on):
    """Brass-like: brightness follows the breath, so the attack blares and the hold warms."""

    def make():
        f = midi_hz(note)
        env = adsr(n_on, 0.045, 1.5, 0.8, 0.14)
        n = len(env)
        bright = table_osc_vibrato(SAW_BRIGHT, f, n, 0.004, 5.0, 0.3)
        dark = table_osc_vibrato(SAW_DARK, f, n, 0.004, 5.0, 0.3)
        return [(d + (b - d) * (0.25 + 0.6 * e)) * e for b, d, e in zip(bright, dark, env)]

    return cached(("brass", note, n_on), make)


def pad(note, n_on):
    """Two slightly detuned voices, one per side: a wide, gentle bed for the chords."""

    def make():
        f = midi_hz(note)
        env = adsr(n_on, 0.35, 0.0, 1.0, 0.6)
        n = len(env)
        cents = 2.0 ** (7.0 / 1200.0)
        left = table_osc(PAD_WAVE, f / cents, n)
        right = table_osc(PAD_WAVE, f * cents, n, 0.37)
        left = lowpass(left, 1800)
        right = lowpass(right, 1800)
        return mul(left, env), mul(right, env)

    return cached(("pad", note, n_on), make)


def organ(note, n_on):
    def make():
        env = adsr(n_on, 0.02, 0.0, 1.0, 0.15)
        return mul(table_osc(ORGAN, midi_hz(note), len(env)), env)

    return cached(("organ", note, n_on), make)


# Drums: one render each, reused for every hit.
_drum_rng = random.Random(77)


def _kick():
    n = secs(0.42)
    body = sweep_sine(lambda t: 46.0 + 105.0 * math.exp(-t * 32.0), n)
    env = exp_env(n, 7.0, 0.0015)
    click = mul(lowpass(noise(n, _drum_rng), 3500), exp_env(n, 260.0, 0.0005))
    return fade_edges(soft_clip([b * e + c * 0.35 for b, e, c in zip(body, env, click)], 1.4), 0.0005, 0.03)


def _snare():
    n = secs(0.3)
    tone = [0.6 * a + 0.3 * b for a, b in zip(sine(185.0, n), sine(330.0, n))]
    tone = mul(tone, exp_env(n, 20.0, 0.001))
    rattle = lowpass(highpass(noise(n, _drum_rng), 1200), 9000)
    rattle = mul(rattle, exp_env(n, 14.0, 0.001))
    return fade_edges([t + r * 0.9 for t, r in zip(tone, rattle)], 0.0005, 0.03)


def _hat(decay, length):
    n = secs(length)
    x = highpass(highpass(noise(n, _drum_rng), 6500), 6500)
    return fade_edges(mul(x, exp_env(n, decay, 0.0005)), 0.0005, 0.01)


def _clap():
    n = secs(0.28)
    src = bandpass(noise(n, _drum_rng), 1300.0, 1.4)
    env = [0.0] * n
    for start in (0.0, 0.009, 0.019):
        s = secs(start)
        for i in range(s, min(n, s + secs(0.008))):
            env[i] = max(env[i], 1.0 - (i - s) / secs(0.008))
    s = secs(0.026)
    for i in range(s, n):
        env[i] = max(env[i], math.exp(-(i - s) / SR * 16.0))
    return fade_edges(mul(src, env), 0.0005, 0.02)


def _tom(f0, f1):
    n = secs(0.5)
    body = sweep_sine(lambda t: f1 + (f0 - f1) * math.exp(-t * 14.0), n)
    return fade_edges(mul(body, exp_env(n, 7.5, 0.001)), 0.0005, 0.03)


def _rim():
    n = secs(0.07)
    x = [0.7 * s + 0.5 * b for s, b in zip(sine(1700.0, n), bandpass(noise(n, _drum_rng), 2500.0, 3.0))]
    return fade_edges(mul(x, exp_env(n, 90.0, 0.0003)), 0.0003, 0.01)


def _shaker():
    n = secs(0.09)
    x = highpass(noise(n, _drum_rng), 4500)
    env = [math.sin(math.pi * min(1.0, i / n)) ** 2 * math.exp(-i / SR * 25.0) for i in range(n)]
    return mul(x, env)


# Each normalised to peak 1, so the arrangements' gains compare directly.
DRUMS = {name: normalise(sig, 1.0) for name, sig in (
    ("kick", _kick()), ("snare", _snare()), ("hat", _hat(65.0, 0.09)), ("ohat", _hat(9.0, 0.35)),
    ("clap", _clap()), ("tom", _tom(150.0, 100.0)), ("ltom", _tom(110.0, 72.0)), ("rim", _rim()),
    ("shaker", _shaker()))}


# ---------------------------------------------------------------------------------------------------
# Arrangement: a stereo loop buffer; everything added wraps round its end.
# ---------------------------------------------------------------------------------------------------

class Loop:
    def __init__(self, bpm, bars):
        spb = SR * 60.0 / bpm
        self.beat = spb
        self.n = int(round(spb * 4 * bars))
        self.bars = bars
        self.left = [0.0] * self.n
        self.right = [0.0] * self.n
        self.verb_l = [0.0] * self.n
        self.verb_r = [0.0] * self.n
        self.echo_l = [0.0] * self.n
        self.echo_r = [0.0] * self.n

    def at(self, beat):
        return int(round(beat * self.beat)) % self.n

    def beats(self, b):
        return max(1, int(round(b * self.beat)))

    def _add(self, buf, sig, start, gain):
        n = self.n
        pos = 0
        start %= n
        while pos < len(sig):
            take = min(len(sig) - pos, n - start)
            seg = sig[pos:pos + take]
            buf[start:start + take] = [b + s * gain for b, s in zip(buf[start:start + take], seg)]
            pos += take
            start = 0

    def add(self, sig, beat, gain, pan=0.0, verb=0.0, echo=0.0):
        """Places a mono (or (left, right)) signal; `pan` -1..1 with equal power; sends to reverb/echo."""
        if isinstance(sig, tuple):
            sl, sr = sig
            gl = gr = gain
        else:
            sl = sr = sig
            angle = (pan + 1.0) * math.pi / 4.0
            gl, gr = gain * math.cos(angle) * math.sqrt(2.0), gain * math.sin(angle) * math.sqrt(2.0)
        start = self.at(beat)
        self._add(self.left, sl, start, gl)
        self._add(self.right, sr, start, gr)
        if verb:
            self._add(self.verb_l, sl, start, gl * verb)
            self._add(self.verb_r, sr, start, gr * verb)
        if echo:
            self._add(self.echo_l, sl, start, gl * echo)
            self._add(self.echo_r, sr, start, gr * echo)

    def drums(self, pattern, bars, gains, rng):
        """pattern: name -> 16-step string per bar ('x' hit, 'o' soft hit, '.' rest)."""
        for bar in bars:
            for name, steps in pattern.items():
                for step, ch in enumerate(steps):
                    if ch == ".":
                        continue
                    g = gains[name] * (1.0 if ch == "x" else 0.55) * rng.uniform(0.9, 1.0)
                    pan = {"hat": 0.25, "ohat": 0.25, "shaker": -0.3, "tom": -0.25, "ltom": 0.2,
                           "rim": -0.15}.get(name, 0.0)
                    verb = {"snare": 0.25, "clap": 0.3, "rim": 0.2, "tom": 0.25, "ltom": 0.25}.get(name, 0.0)
                    self.add(DRUMS[name], bar * 4 + step / 4.0, g, pan, verb)

    def render(self, verb_level=0.35, echo_beats=0.75, echo_feedback=0.35):
        wl, wr = reverb_circular(self.verb_l, self.verb_r)
        el, er = pingpong_circular(self.echo_l, self.echo_r, int(round(self.beat * echo_beats)), echo_feedback)
        left = [d + v * verb_level + e for d, v, e in zip(self.left, wl, el)]
        right = [d + v * verb_level + e for d, v, e in zip(self.right, wr, er)]
        # A gentle saturating master: the loudest hits are rounded off instead of setting the level.
        peak = max(max(abs(v) for v in left), max(abs(v) for v in right)) or 1.0
        drive = 1.3
        left = [math.tanh(drive * v / peak) for v in left]
        right = [math.tanh(drive * v / peak) for v in right]
        # Loudness, not the peak, sets the level: every loop sits at the same RMS, low enough that the
        # engine, the click and the stings play on top of it without crowding it.
        k = MUSIC_RMS / rms(left + right)
        return [v * k for v in left], [v * k for v in right]


# Chords as pitch classes above a root; voiced into a comfortable middle range.
CHORDS = {"maj": (0, 4, 7), "min": (0, 3, 7), "maj7": (0, 4, 7, 11), "min7": (0, 3, 7, 10),
          "dom7": (0, 4, 7, 10), "sus4": (0, 5, 7), "six": (0, 4, 7, 9), "add9": (0, 4, 7, 14)}
NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "Eb": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "Ab": 8, "A": 9,
        "Bb": 10, "B": 11}


def chord_notes(root, kind, low=53):
    """Chord tones placed from `low` upward, each within one octave of it."""
    r = NOTE[root]
    out = []
    for iv in CHORDS[kind]:
        pc = (r + iv) % 12
        n = low + ((pc - low) % 12)
        out.append(n)
    return sorted(out)


def bass_root(root, octave_base=36):
    return octave_base + NOTE[root]


def place_melody(loop, notes, instrument, gain, pan=0.0, verb=0.3, echo=0.25, legato=0.95):
    for beat, dur, note in notes:
        sig = instrument(note, loop.beats(dur * legato))
        loop.add(sig, beat, gain, pan, verb, echo)


# ---------------------------------------------------------------------------------------------------
# The four music loops.
# ---------------------------------------------------------------------------------------------------

def music_menu():
    """Relaxed and bright: electric piano melody, glassy arpeggios, warm pads, laid-back groove."""
    rng = random.Random(11)
    loop = Loop(100, 8)  # 19.2 s
    prog = [("C", "maj7"), ("A", "min7"), ("F", "maj7"), ("G", "six"),
            ("C", "maj7"), ("E", "min7"), ("F", "maj7"), ("G", "sus4")]
    for bar, (root, kind) in enumerate(prog):
        for note in chord_notes(root, kind, 55):
            loop.add(pad(note, loop.beats(4.0)), bar * 4, 0.055, verb=0.5)
        # Arpeggio: up and down the chord in eighths, an octave up, alternating sides.
        tones = chord_notes(root, kind, 67)
        order = tones + tones[-2:0:-1]
        for k in range(8):
            note = order[k % len(order)]
            loop.add(bell(note, loop.beats(0.4), 0.5), bar * 4 + k * 0.5, 0.09 * rng.uniform(0.8, 1.0),
                     pan=0.45 if k % 2 else -0.45, verb=0.4, echo=0.2)
        r = bass_root(root, 36)
        for beat, dur, iv in ((0, 1.4, 0), (1.5, 0.9, 7), (2.5, 0.45, 12), (3, 0.9, 7), (3.5, 0.45, 10 if bar == 7 else 12)):
            loop.add(synth_bass(r + iv, loop.beats(dur)), bar * 4 + beat, 0.30 if iv == 0 else 0.22)
    # Resolve the last bar's sus4 into a plain G for the second half.
    for note in chord_notes("G", "maj", 67):
        loop.add(bell(note, loop.beats(0.4), 0.6), 7 * 4 + 3.5, 0.04, 0.2, 0.4)

    melody = [(0, 1.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 67),
              (4, 1.5, 69), (5.5, 0.5, 72), (6, 2, 76),
              (8, 1, 77), (9, 0.5, 76), (9.5, 0.5, 74), (10, 1.5, 72), (11.5, 0.5, 69),
              (12, 2, 74), (14, 1, 71), (15, 1, 67),
              (16, 1.5, 76), (17.5, 0.5, 79), (18, 1, 81), (19, 1, 79),
              (20, 1.5, 76), (21.5, 0.5, 74), (22, 2, 71),
              (24, 1, 72), (25, 1, 74), (26, 1, 76), (27, 1, 77),
              (28, 2, 79), (30, 1, 77), (31, 1, 74)]
    place_melody(loop, melody, epiano, 0.32, pan=-0.1, verb=0.35, echo=0.3)

    groove = {"kick": "x.....x...x.....", "rim": "....x.......x...", "hat": "o.x.o.x.o.x.o.x.",
              "shaker": "..o...o...o...o."}
    gains = {"kick": 0.45, "rim": 0.17, "hat": 0.14, "shaker": 0.1}
    loop.drums(groove, range(7), gains, rng)
    fill = {"kick": "x.....x...x.....", "rim": "....x.......x.xx", "hat": "o.x.o.x.o.x.o.x.",
            "shaker": "..o...o...o...o."}
    loop.drums(fill, [7], gains, rng)
    return loop.render(verb_level=0.4, echo_beats=0.75, echo_feedback=0.3)


def music_loading():
    """Short and light: a glockenspiel tune over plucked chords and a soft pulse."""
    rng = random.Random(12)
    loop = Loop(120, 8)  # 16 s
    prog = [("G", "maj"), ("E", "min"), ("C", "add9"), ("D", "maj")] * 2
    for bar, (root, kind) in enumerate(prog):
        tones = chord_notes(root, kind, 59)
        for k in range(8):
            note = tones[k % len(tones)] if k % 4 != 3 else tones[-1] + 12
            loop.add(pluck(note, loop.beats(0.45), 0.6, k), bar * 4 + k * 0.5, 0.16,
                     pan=-0.35 if k % 2 else 0.35, verb=0.3)
        for note in chord_notes(root, "maj" if kind == "add9" else kind, 55):
            loop.add(pad(note, loop.beats(4.0)), bar * 4, 0.05, verb=0.5)
        r = bass_root(root, 36)
        for beat, dur, iv in ((0, 0.9, 0), (1.5, 0.4, 0), (2, 0.9, 7), (3.5, 0.4, 12)):
            loop.add(synth_bass(r + iv, loop.beats(dur)), bar * 4 + beat, 0.24)
    melody = [(0, 1, 74), (1, 1, 79), (2, 1, 78), (3, 1, 74),
              (4, 1, 76), (5, 1, 79), (6, 2, 83),
              (8, 1, 81), (9, 1, 79), (10, 1, 76), (11, 1, 72),
              (12, 2, 74), (14, 1, 78), (15, 1, 81),
              (16, 1, 83), (17, 1, 81), (18, 1, 79), (19, 1, 74),
              (20, 1, 76), (21, 0.5, 79), (21.5, 0.5, 81), (22, 2, 79),
              (24, 1, 76), (25, 1, 72), (26, 1, 74), (27, 1, 76),
              (28, 3, 78), (31, 1, 81)]
    place_melody(loop, melody, lambda n, d: bell(n, d, 0.7), 0.26, pan=0.1, verb=0.35, echo=0.3)
    groove = {"kick": "x.......x.......", "rim": "....o.......o...", "hat": "..x...x...x...x.",
              "shaker": "o.o.o.o.o.o.o.o."}
    loop.drums(groove, range(8), {"kick": 0.35, "rim": 0.13, "hat": 0.13, "shaker": 0.09}, rng)
    return loop.render(verb_level=0.4, echo_beats=0.75, echo_feedback=0.3)


def music_gameplay():
    """Driving and upbeat: four-on-the-floor, a pumping octave bass, offbeat stabs and a singing lead."""
    rng = random.Random(13)
    loop = Loop(126, 12)  # 22.9 s
    prog = [("A", "min"), ("F", "maj"), ("C", "maj"), ("G", "maj")] * 2 + \
           [("F", "maj"), ("G", "maj"), ("A", "min"), ("G", "maj")]
    for bar, (root, kind) in enumerate(prog):
        tones = chord_notes(root, kind, 60)
        for k in range(4):
            for note in tones:
                loop.add(pluck(note, loop.beats(0.28), 0.8, k), bar * 4 + k + 0.5, 0.085,
                         pan=0.3 if note == tones[0] else -0.3, verb=0.25)
        for note in chord_notes(root, kind, 52):
            loop.add(pad(note, loop.beats(4.0)), bar * 4, 0.045, verb=0.4)
        r = 33 + (NOTE[root] - 9) % 12  # from A1 up to G#2
        for k, iv in enumerate((0, 0, 12, 0, 0, 12, 0, 7)):
            loop.add(synth_bass(r + iv, loop.beats(0.42)), bar * 4 + k * 0.5, 0.27 if k % 2 == 0 else 0.21)
    a_part = [(0, 0.5, 76), (0.5, 0.5, 76), (1, 0.5, 79), (1.5, 1, 81), (2.5, 0.5, 79), (3, 1, 76),
              (4, 0.5, 77), (4.5, 0.5, 77), (5, 0.5, 76), (5.5, 1, 72), (6.5, 0.5, 74), (7, 1, 76)]
    melody = a_part + [
        (8, 0.5, 79), (8.5, 0.5, 79), (9, 0.5, 81), (9.5, 1, 84), (10.5, 0.5, 81), (11, 1, 79),
        (12, 1.5, 74), (13.5, 0.5, 76), (14, 1, 79), (15, 1, 71)]
    melody += [(b + 16, d, n) for b, d, n in a_part] + [
        (24, 0.5, 79), (24.5, 0.5, 81), (25, 0.5, 84), (25.5, 1, 88), (26.5, 0.5, 86), (27, 1, 84),
        (28, 2, 83), (30, 1, 79), (31, 1, 74),
        (32, 2, 81), (34, 1, 77), (35, 1, 72),
        (36, 2, 79), (38, 1, 74), (39, 1, 71),
        (40, 1.5, 76), (41.5, 0.5, 74), (42, 1, 72), (43, 1, 76),
        (44, 2, 74), (46, 1, 71), (47, 1, 74)]
    place_melody(loop, melody, lead, 0.2, pan=0.05, verb=0.3, echo=0.28, legato=0.9)
    groove = {"kick": "x...x...x...x...", "snare": "....x.......x...", "clap": "....x.......x...",
              "hat": "xoxoxoxoxoxoxoxo", "ohat": "..x...x...x...x."}
    fill = {"kick": "x...x...x...x.x.", "snare": "....x.......xxxx", "clap": "....x.......x...",
            "hat": "xoxoxoxoxoxo....", "ohat": "..x...x...x....."}
    gains = {"kick": 0.55, "snare": 0.28, "clap": 0.13, "hat": 0.14, "ohat": 0.12}
    loop.drums(groove, [b for b in range(12) if b not in (7, 11)], gains, rng)
    loop.drums(fill, [7, 11], gains, rng)
    return loop.render(verb_level=0.3, echo_beats=0.75, echo_feedback=0.3)


def music_td():
    """Tense: a minor-key ostinato, low drones, toms and a brass line that keeps building."""
    rng = random.Random(14)
    loop = Loop(105, 12)  # 27.4 s
    prog = [("D", "min"), ("D", "min"), ("Bb", "maj"), ("A", "maj"),
            ("D", "min"), ("D", "min"), ("G", "min"), ("A", "maj"),
            ("Bb", "maj"), ("C", "maj"), ("A", "maj"), ("A", "dom7")]
    for bar, (root, kind) in enumerate(prog):
        tones = chord_notes(root, kind, 62)
        r = 38 + (NOTE[root] - 2) % 12
        if r > 44:
            r -= 12
        # Sixteenth-note ostinato: root, fifth, root, third - the restless engine of the piece.
        figure = [r + 24, r + 31, r + 24, tones[1] if len(tones) > 1 else r + 27]
        for k in range(16):
            note = figure[k % 4] + (12 if k in (6, 14) else 0)
            g = 0.11 if k % 4 == 0 else 0.075
            loop.add(pluck(note, loop.beats(0.22), 0.45, k % 3), bar * 4 + k * 0.25, g,
                     pan=-0.4 if k % 2 else 0.2, verb=0.2)
        for note in chord_notes(root, "maj" if kind == "dom7" else kind, 50):
            loop.add(pad(note, loop.beats(4.0)), bar * 4, 0.06, verb=0.5)
        for k in range(8):
            loop.add(synth_bass(r, loop.beats(0.35)), bar * 4 + k * 0.5, 0.28 if k % 2 == 0 else 0.18)
    melody = [(0, 3, 74), (3, 1, 76), (4, 2, 77), (6, 2, 76),
              (8, 3, 74), (11, 1, 72),
              (12, 4, 73),
              (16, 3, 81), (19, 1, 79), (20, 2, 77), (22, 2, 76),
              (24, 2, 74), (26, 1, 77), (27, 1, 79),
              (28, 3, 76), (31, 1, 73),
              (32, 2, 77), (34, 2, 74),
              (36, 2, 79), (38, 2, 76),
              (40, 4, 81),
              (44, 2, 79), (46, 2, 76)]
    place_melody(loop, melody, lambda n, d: brass(n - 12, d), 0.2, pan=0.1, verb=0.4, echo=0.15)
    place_melody(loop, [(b, d, n) for b, d, n in melody if b >= 16], organ, 0.05, pan=-0.3, verb=0.4, echo=0.0)
    groove = {"kick": "x..x..x...x..x..", "snare": "........x.......", "hat": "o.o.o.o.o.o.o.o.",
              "tom": "..............x.", "ltom": "...............x"}
    build = {"kick": "x..x..x...x..x..", "snare": "........x...o.o.", "hat": "o.o.o.o.o.o.o.o.",
             "tom": "..........x.x...", "ltom": "...........x.xxx"}
    gains = {"kick": 0.55, "snare": 0.3, "hat": 0.11, "tom": 0.3, "ltom": 0.32}
    loop.drums(groove, [b for b in range(12) if b not in (3, 7, 11)], gains, rng)
    loop.drums(build, [3, 7, 11], gains, rng)
    return loop.render(verb_level=0.45, echo_beats=0.5, echo_feedback=0.25)


# ---------------------------------------------------------------------------------------------------
# Effects (mono).
# ---------------------------------------------------------------------------------------------------

def fx_click():
    """A crisp tap: a bright snap over a short wooden "tock", loud and over in 40 ms."""
    n = secs(0.04)
    rng = random.Random(21)
    tick = mul(sine(2600.0, n), exp_env(n, 120.0, 0.0002))
    body = mul(sweep_sine(lambda t: 1100.0 - 3000.0 * t, n), exp_env(n, 75.0, 0.0003))
    snap = mul(highpass(noise(n, rng), 4000), exp_env(n, 600.0, 0.0001))
    out = [0.55 * t + 0.6 * b + 0.45 * s for t, b, s in zip(tick, body, snap)]
    # Rounded a little so the level comes from the whole tap rather than its first sample.
    return normalise(fade_edges(soft_clip(normalise(out, 1.0), 2.2), 0.0002, 0.008), 0.8)


def fx_coin():
    out = [0.0] * secs(0.55)
    # The classic two-step pickup: a short low note, then the high one ringing out.
    for start, note, held, decay, release in ((0.0, 83, 0.065, 0.0, 0.01), (0.07, 88, 0.3, 4.0, 0.15)):
        env = adsr(secs(held), 0.002, decay, 0.0 if decay else 1.0, release)
        n = len(env)
        f = midi_hz(note)
        tone = [0.7 * a + 0.3 * b for a, b in zip(table_osc(SQUARE_SOFT, f, n), sine(f * 2, n))]
        mix_into(out, mul(tone, env), secs(start))
    sparkle = bell(100, secs(0.05), 0.35)
    mix_into(out, sparkle, secs(0.07), 0.25)
    return normalise(fade_edges(out, 0.001, 0.08), 0.6)


def fx_cash():
    rng = random.Random(22)
    out = [0.0] * secs(1.1)
    # The drawer's mechanical "ka": a knock and a rattle.
    n = secs(0.06)
    knock = mul(bandpass(noise(n, rng), 900.0, 2.0), exp_env(n, 60.0, 0.0005))
    mix_into(out, knock, 0, 0.8)
    # The "ching": an inharmonic bell, as struck metal.
    n = secs(1.0)
    f = 1320.0
    ching = [0.0] * n
    for ratio, amp, decay in ((1.0, 1.0, 3.0), (2.76, 0.5, 4.5), (5.40, 0.3, 7.0), (8.93, 0.15, 10.0)):
        w = TWO_PI * f * ratio / SR
        ching = [c + amp * math.sin(w * i) * math.exp(-decay * i / SR) for i, c in enumerate(ching)]
    mix_into(out, taper(ching, 0.05), secs(0.07), 0.6)
    # Coins settling in the tray.
    for _ in range(9):
        t = rng.uniform(0.1, 0.55)
        mix_into(out, bell(rng.choice((96, 98, 100, 103)), secs(0.02), 0.12), secs(t), rng.uniform(0.08, 0.16))
    return normalise(fade_edges(out, 0.0005, 0.1), 0.7)


def fx_level_pass():
    out = [0.0] * secs(2.6)
    # Rising triplet call, then a held major chord with a cymbal swell.
    call = ((0.0, 72, 0.14), (0.15, 76, 0.14), (0.30, 79, 0.14), (0.45, 84, 0.5))
    for start, note, dur in call:
        mix_into(out, brass(note - 12, secs(dur)), secs(start), 0.5)
        mix_into(out, brass(note, secs(dur)), secs(start), 0.25)
    for note in (72, 76, 79, 84):
        mix_into(out, brass(note - 12, secs(1.3)), secs(1.0), 0.28)
    mix_into(out, bell(96, secs(0.2), 1.0), secs(1.0), 0.12)
    mix_into(out, bell(91, secs(0.2), 1.0), secs(1.0), 0.12)
    rng = random.Random(23)
    n = secs(1.6)
    cym = mul(highpass(noise(n, rng), 5000), [min(1.0, i / secs(0.02)) * math.exp(-2.2 * i / SR) for i in range(n)])
    mix_into(out, cym, secs(1.0), 0.12)
    for t in (0.0, 0.15, 0.3, 0.45, 1.0):
        mix_into(out, DRUMS["snare"], secs(t), 0.18)
    mix_into(out, DRUMS["kick"], secs(1.0), 0.4)
    return normalise(fade_edges(out, 0.001, 0.25), 0.8)


def fx_level_fail():
    out = [0.0] * secs(2.2)
    # The sad trombone: three steps down and a long, wobbling last note.
    for start, note, dur in ((0.0, 67, 0.3), (0.33, 66, 0.3), (0.66, 65, 0.3)):
        mix_into(out, brass(note - 12, secs(dur)), secs(start), 0.6)
    n = secs(1.1)
    last = table_osc_vibrato(SAW_BRIGHT, midi_hz(52), n + secs(0.2), 0.02, 6.0, 0.05)
    last = lowpass(last, [1800.0 - 1300.0 * min(1.0, i / n) for i in range(len(last))])
    mix_into(out, mul(last, adsr(n, 0.04, 0.8, 0.7, 0.2)), secs(1.0), 0.7)
    return normalise(fade_edges(out, 0.001, 0.2), 0.75)


def fx_engine_loop():
    """One second holding exactly 40 firing pulses: loops seamlessly and shifts pitch cleanly."""
    rng = random.Random(24)
    n = SR
    firing = 40
    out = [0.0] * n
    # Each firing is a short damped resonance of the block; slight per-cylinder variation gives the burble.
    for k in range(firing):
        amp = (0.85, 1.0, 0.9, 0.95)[k % 4] * rng.uniform(0.93, 1.0)
        m = secs(0.06)
        w1, w2 = TWO_PI * 118.0 / SR, TWO_PI * 290.0 / SR
        pulse = [(math.sin(w1 * i) + 0.35 * math.sin(w2 * i)) * math.exp(-i / SR * 70.0) * min(1.0, i / 30.0)
                 for i in range(m)]
        start = (k * n) // firing
        for i, v in enumerate(taper(pulse)):
            out[(start + i) % n] += v * amp
    hum = [0.5 * a + 0.25 * b for a, b in zip(sine(40.0, n), sine(80.0, n, 0.4))]
    # Intake noise, filtered around the loop twice so its state matches at the seam.
    raw = noise(n, rng)
    rumble = lowpass(raw + raw, 350)[n:]
    rumble = [r * (0.6 + 0.4 * math.sin(TWO_PI * 40.0 * i / SR)) for i, r in enumerate(rumble)]
    out = [o + h + 1.2 * r for o, h, r in zip(out, hum, rumble)]
    out = soft_clip(normalise(out, 1.0), 1.2)
    # Quiet enough that full throttle sits just over the music and idle well under it.
    return normalise(remove_dc(out), 0.3)


def fx_horn():
    n = secs(0.65)
    out = [0.0] * n
    for f in (415.0, 520.0):
        tone = table_osc(SQUARE_SOFT, f, n)
        out = [o + t for o, t in zip(out, tone)]
    # Through a tin trumpet: a resonant body around 1.2 kHz and some saturation.
    out = [0.6 * o + 0.4 * b for o, b in zip(out, bandpass(out, 1250.0, 2.0))]
    out = remove_dc(soft_clip(normalise(out, 1.0), 2.0))
    env = adsr(n - secs(0.06), 0.012, 0.0, 1.0, 0.06)
    return normalise(mul(out, env[:n]), 0.7)


def fx_crash():
    rng = random.Random(25)
    n = secs(1.5)
    out = [0.0] * n
    thump = mul(sweep_sine(lambda t: 40.0 + 60.0 * math.exp(-t * 20.0), n), exp_env(n, 9.0, 0.001))
    mix_into(out, thump, 0, 1.0)
    burst = lowpass(noise(n, rng), [300.0 + 6000.0 * math.exp(-t / SR * 6.0) for t in range(n)])
    mix_into(out, mul(burst, exp_env(n, 5.0, 0.001)), 0, 1.2)
    # Bent panels: clusters of inharmonic partials struck a few times.
    for hit in (0.0, 0.05, 0.16, 0.31):
        m = secs(0.7)
        clang = [0.0] * m
        for _ in range(5):
            f = rng.uniform(280.0, 2400.0)
            d = rng.uniform(6.0, 14.0)
            w = TWO_PI * f / SR
            clang = [c + math.sin(w * i) * math.exp(-d * i / SR) for i, c in enumerate(clang)]
        mix_into(out, taper(clang), secs(hit), 0.16 * rng.uniform(0.6, 1.0))
    # Glass and small debris.
    for _ in range(16):
        t = rng.uniform(0.08, 0.9)
        mix_into(out, bell(rng.randint(94, 106), secs(0.01), 0.08), secs(t), rng.uniform(0.05, 0.12))
    return normalise(fade_edges(soft_clip(normalise(out, 1.0), 1.5), 0.0005, 0.3), 0.9)


def fx_turret_shot():
    rng = random.Random(26)
    n = secs(0.35)
    blast = lowpass(noise(n, rng), [500.0 + 7000.0 * math.exp(-t / SR * 40.0) for t in range(n)])
    blast = mul(blast, exp_env(n, 16.0, 0.0005))
    body = mul(sweep_sine(lambda t: 90.0 + 500.0 * math.exp(-t * 45.0), n), exp_env(n, 14.0, 0.0005))
    out = [0.8 * b + 0.9 * s for b, s in zip(blast, body)]
    return normalise(fade_edges(soft_clip(normalise(out, 1.0), 1.8), 0.0003, 0.05), 0.8)


def fx_missile():
    rng = random.Random(27)
    n = secs(1.3)
    # Ignition, then a whoosh sweeping up as it leaves, and a dwindling roar.
    centre = [600.0 + 2600.0 * math.sin(math.pi * min(1.0, t / n * 1.15)) ** 1.5 for t in range(n)]
    whoosh = bandpass(noise(n, rng), centre, 2.5)
    roar = lowpass(noise(n, rng), 400)
    env = [min(1.0, t / secs(0.05)) * (1.0 - t / n) ** 1.3 for t in range(n)]
    out = [(1.3 * w + 2.0 * r) * e for w, r, e in zip(whoosh, roar, env)]
    m = secs(0.08)
    pop = mul(lowpass(noise(m, rng), 2500), exp_env(m, 50.0, 0.0005))
    mix_into(out, pop, 0, 0.8)
    return normalise(fade_edges(out, 0.0005, 0.2), 0.75)


def fx_laser_loop():
    """Half a second of humming beam; every component completes whole cycles, so it loops seamlessly."""
    n = SR // 2
    buzz = [0.5 * a + 0.3 * b for a, b in zip(table_osc(SAW_BRIGHT, 220.0, n), table_osc(SAW_BRIGHT, 330.0, n, 0.2))]
    buzz = [v * (0.75 + 0.25 * math.sin(TWO_PI * 24.0 * i / SR)) for i, v in enumerate(buzz)]
    whine = [0.0] * n
    ph = 0.0
    for i in range(n):
        # 8 Hz wobble: four whole cycles in the loop, and the phase returns to a whole number of turns.
        ph += TWO_PI * (1760.0 + 40.0 * math.cos(TWO_PI * 8.0 * i / SR)) / SR
        whine[i] = math.sin(ph)
    out = [b + 0.25 * w for b, w in zip(buzz, whine)]
    # Circular low-pass so the filter state matches at the seam.
    out = lowpass(out + out, 4000)[n:]
    return normalise(out, 0.55)


def fx_explosion():
    rng = random.Random(28)
    n = secs(2.2)
    boom = lowpass(noise(n, rng), [120.0 + 4000.0 * math.exp(-t / SR * 5.0) for t in range(n)])
    boom = lowpass(boom, 2500)
    env = [min(1.0, t / secs(0.004)) * math.exp(-t / SR * 2.2) for t in range(n)]
    out = [b * e for b, e in zip(boom, env)]
    sub = mul(sweep_sine(lambda t: 28.0 + 40.0 * math.exp(-t * 6.0), n), exp_env(n, 3.0, 0.003))
    out = [o * 3.0 + s * 0.6 for o, s in zip(out, sub)]
    # Crackle of debris.
    for _ in range(40):
        t = rng.uniform(0.05, 1.4)
        m = secs(0.006)
        crack = mul(highpass(noise(m, rng), 2000), exp_env(m, 500.0, 0.0002))
        mix_into(out, crack, secs(t), rng.uniform(0.05, 0.2) * math.exp(-t * 1.5))
    return normalise(fade_edges(soft_clip(normalise(out, 1.0), 2.0), 0.0005, 0.4), 0.95)


def fx_enemy_death():
    rng = random.Random(29)
    n = secs(0.5)
    # A falling FM squelch: the modulator at 1.5x the carrier gives a hollow, gurgling tone.
    squelch = [0.0] * n
    ph = 0.0
    for i in range(n):
        ph += TWO_PI * (620.0 * math.exp(-i / SR * 5.5) + 70.0) / SR
        squelch[i] = math.sin(ph + 2.0 * math.sin(1.5 * ph))
    out = mul(squelch, adsr(n - secs(0.1), 0.003, 2.0, 0.5, 0.1))
    m = secs(0.05)
    pop = mul(bandpass(noise(m, rng), 1500.0, 1.5), exp_env(m, 60.0, 0.0005))
    mix_into(out, pop, 0, 0.8)
    return normalise(fade_edges(out, 0.0005, 0.05), 0.7)


def fx_build():
    rng = random.Random(30)
    out = [0.0] * secs(0.8)
    for t in (0.0, 0.14):
        n = secs(0.12)
        knock = [0.8 * a + 0.5 * b for a, b in zip(sine(190.0, n), bandpass(noise(n, rng), 700.0, 3.0))]
        mix_into(out, mul(knock, exp_env(n, 35.0, 0.0005)), secs(t), 0.8)
    for k, note in enumerate((79, 84, 88)):
        mix_into(out, bell(note, secs(0.06), 0.35), secs(0.3 + k * 0.07), 0.35)
    return normalise(fade_edges(out, 0.0005, 0.1), 0.7)


def fx_sell():
    rng = random.Random(31)
    out = [0.0] * secs(0.75)
    for k, note in enumerate((88, 84, 79)):
        mix_into(out, bell(note, secs(0.05), 0.4), secs(k * 0.08), 0.4)
    for _ in range(6):
        mix_into(out, bell(rng.choice((96, 98, 101)), secs(0.015), 0.1), secs(rng.uniform(0.02, 0.3)), 0.1)
    return normalise(fade_edges(out, 0.0005, 0.1), 0.65)


def fx_countdown_tick():
    n = secs(0.12)
    tone = [0.8 * a + 0.3 * b + 0.15 * c for a, b, c in zip(sine(1000.0, n), sine(2000.0, n), sine(3010.0, n))]
    return normalise(fade_edges(mul(tone, exp_env(n, 38.0, 0.001)), 0.0005, 0.02), 0.55)


def fx_door():
    rng = random.Random(32)
    out = [0.0] * secs(1.0)
    # Hinge creak: fast irregular stick-slip pulses through the door's resonance.
    n = secs(0.42)
    pulses = [0.0] * n
    t = 0.0
    while t < 0.4:
        i = secs(t)
        if i < n:
            pulses[i] = rng.uniform(0.5, 1.0)
        t += 1.0 / (180.0 + 90.0 * math.sin(t * 9.0)) * rng.uniform(0.85, 1.15)
    creak = bandpass(pulses, 1100.0, 8.0)
    creak = [c + 0.5 * v for c, v in zip(creak, bandpass(pulses, 2300.0, 10.0))]
    env = [math.sin(math.pi * i / n) for i in range(n)]
    mix_into(out, mul(creak, env), 0, 0.5)
    # The slam: a low thud of the panel, a rattle and the latch's click.
    m = secs(0.45)
    thud = mul(sweep_sine(lambda s: 70.0 + 60.0 * math.exp(-s * 30.0), m), exp_env(m, 11.0, 0.001))
    rattle = mul(lowpass(noise(m, rng), 1200), exp_env(m, 25.0, 0.0005))
    mix_into(out, [a + 0.6 * b for a, b in zip(thud, rattle)], secs(0.47), 1.0)
    c = secs(0.02)
    latch = mul(bandpass(noise(c, rng), 3500.0, 4.0), exp_env(c, 250.0, 0.0002))
    mix_into(out, latch, secs(0.5), 0.5)
    return normalise(fade_edges(out, 0.002, 0.15), 0.8)


def fx_forklift_hydraulic():
    rng = random.Random(33)
    n = secs(1.7)
    # Pump motor: a whine that rises as the pressure builds, over the hiss of oil through a valve.
    motor = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = 160.0 + 40.0 * min(1.0, i / secs(0.4))
        ph += TWO_PI * f / SR
        motor[i] = math.sin(ph) + 0.45 * math.sin(2.0 * ph) + 0.25 * math.sin(3.0 * ph) + 0.12 * math.sin(5.0 * ph)
    hiss = bandpass(noise(n, rng), 2800.0, 1.2)
    flow = bandpass(noise(n, rng), [500.0 + 150.0 * math.sin(i / SR * 7.0) for i in range(n)], 6.0)
    out = [0.45 * m + 0.5 * h + 0.8 * f for m, h, f in zip(motor, hiss, flow)]
    env = [min(1.0, i / secs(0.12)) * min(1.0, (n - i) / secs(0.3)) for i in range(n)]
    return normalise(mul(out, env), 0.6)


# ---------------------------------------------------------------------------------------------------

def to_pcm16(samples):
    data = array.array("h", (max(-32768, min(32767, int(round(v * 32767.0)))) for v in samples))
    if sys.byteorder == "big":
        data.byteswap()  # WAV is little-endian
    return data.tobytes()


def write_wav(path, channels, frames):
    """frames: a mono list, or (left, right)."""
    if channels == 2:
        left, right = frames
        inter = [0.0] * (2 * len(left))
        inter[0::2] = left
        inter[1::2] = right
    else:
        inter = frames
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(to_pcm16(inter))


# Ogg Vorbis quality (oggenc's -q): 3 is about 110 kbit/s for stereo, transparent for this synthesised
# music on phone speakers and headphones alike.
VORBIS_QUALITY = 3
# Effects at least this long are Ogg too; shorter ones, and the loops an engine or a laser holds
# (which must join sample-exact), stay WAV.
LONG_EFFECT_SECONDS = 1.5
LOOPS = {"engine_loop", "laser_loop"}


# Lossy coding overshoots sharp peaks by a fraction of a decibel: what goes in as Ogg keeps its peak
# this far under full scale (-1.5 dBFS), so that the decoded sound never clips.
OGG_PEAK = 10.0 ** (-1.5 / 20.0)


def write_ogg(path, channels, frames):
    """The sound as Ogg Vorbis at VORBIS_QUALITY. The stream's serial number comes from the file's
    name, so that the same sound gives the same bytes."""
    oggenc = shutil.which("oggenc")
    if not oggenc:
        sys.exit("gen_sounds: oggenc is missing (apt-get install vorbis-tools)")
    chans = frames if channels == 2 else (frames,)
    peak = max(max(abs(v) for v in c) for c in chans)
    if peak > OGG_PEAK:
        k = OGG_PEAK / peak
        chans = tuple([v * k for v in c] for c in chans)
        frames = chans if channels == 2 else chans[0]
    serial = zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, channels, frames)
        subprocess.run([oggenc, "-Q", "-q", str(VORBIS_QUALITY), "--serial", str(serial), "-o", path, wav],
                       check=True)


def write_sound(out, name, channels, frames, ogg):
    """NAME.ogg or NAME.wav in `out`; the other one, left from an earlier choice, is removed (the
    game loads whichever is there, the Ogg first)."""
    ext, other = (".ogg", ".wav") if ogg else (".wav", ".ogg")
    (write_ogg if ogg else write_wav)(os.path.join(out, name + ext), channels, frames)
    stale = os.path.join(out, name + other)
    if os.path.exists(stale):
        os.remove(stale)
    print("wrote", name + ext)


MUSIC = {"music_menu": music_menu, "music_loading": music_loading, "music_gameplay": music_gameplay,
         "music_td": music_td}
EFFECTS = {"click": fx_click, "coin": fx_coin, "cash": fx_cash, "level_pass": fx_level_pass,
           "level_fail": fx_level_fail, "engine_loop": fx_engine_loop, "horn": fx_horn, "crash": fx_crash,
           "turret_shot": fx_turret_shot, "missile": fx_missile, "laser_loop": fx_laser_loop,
           "explosion": fx_explosion, "enemy_death": fx_enemy_death, "build": fx_build, "sell": fx_sell,
           "countdown_tick": fx_countdown_tick, "door": fx_door, "forklift_hydraulic": fx_forklift_hydraulic}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "sounds"))
    parser.add_argument("only", nargs="*", help="names to generate (default: all)")
    parser.add_argument("--list", action="store_true", help="print the names it makes, one a line, and stop")
    args = parser.parse_args()
    if args.list:
        print("\n".join(list(EFFECTS) + list(MUSIC)))
        return
    os.makedirs(args.out, exist_ok=True)
    wanted = set(args.only)
    for name, make in EFFECTS.items():
        if not wanted or name in wanted:
            frames = make()
            long_effect = len(frames) >= LONG_EFFECT_SECONDS * SR and name not in LOOPS
            write_sound(args.out, name, 1, frames, long_effect)
    for name, make in MUSIC.items():
        if not wanted or name in wanted:
            write_sound(args.out, name, 2, make(), True)


if __name__ == "__main__":
    main()
