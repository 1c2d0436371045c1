#!/usr/bin/env bash
# Synthesises every sound effect and the menu music of the game with sox.
#
#   ./tools/make_sounds.sh      (from the repository root, or from anywhere)
#
# Writes assets/Audio/Sounds/*.wav (44.1 kHz, mono, 16-bit) and
# assets/Audio/Music/DarkRed.ogg. Every run writes the same bytes: sox runs in
# repeatable mode (-R, fixed seed for the noise generators) with dither off
# (-D), and nothing depends on the clock.
#
# Needs: sox with Ogg Vorbis support (Debian: sox libsox-fmt-all), awk.

set -euo pipefail
# numbers are written and read with a decimal point, whatever the locale
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sounds="$root/assets/Audio/Sounds"
music="$root/assets/Audio/Music"
mkdir -p "$sounds" "$music"

rate=44100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Intermediate files are 32-bit float so that nothing is rounded or clipped
# before the last step.
F=(-r "$rate" -c 1 -e floating-point -b 32)

sx() { sox -R -D -V2 "$@"; }

# Generators work at a tenth of full scale (a partial of level 1 peaks at
# 0.1), which leaves room to sum many of them before anything could clip.
scale=0.1

# Effects are matched on a short-term loudness: the mean power of the loudest
# 100 ms (a shorter sound counts as padded with silence) of a roughly
# ear-weighted copy (low cut, +4 dB above 1.5 kHz) is brought to $target
# dBFS, unless that would push the peak over $ceiling dBFS.
target=-14
ceiling=-3

# ---------------------------------------------------------------------------
# Building blocks

# hz NOTE...: frequencies of notes in scientific notation (A4 = 440 Hz).
hz() {
  awk -v notes="$*" 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", name, " ")
    for (i = 1; i <= 12; i++) semi[name[i]] = i - 1
    n = split(notes, list, " ")
    for (i = 1; i <= n; i++) {
      m = list[i]; oct = substr(m, length(m)); pc = substr(m, 1, length(m) - 1)
      midi = 12 * (oct + 1) + semi[pc]
      printf "%.4f%s", 440 * 2 ^ ((midi - 69) / 12), (i < n ? " " : "\n")
    }
  }'
}

# decay LEN DB_PER_S: synth arguments for an exponential fade of DB_PER_S
# dB a second. One period of sox's "exp" wave falls by 2 x p2 dB (p2 at most
# 100); the period is kept longer than the sound so that it never starts
# again, so a very fast fade is capped at 200 dB over the sound. 0 = steady.
decay() {
  awk -v len="$1" -v d="$2" 'BEGIN {
    p = len * 1.25
    if (d * p / 2 > 100) p = 200 / d
    if (p < len * 1.001) p = len * 1.001
    p2 = d * p / 2; if (p2 > 100) p2 = 100
    printf "exp amod %.6f 0 0 0 %.6f\n", 1 / p, p2
  }'
}

# bank OUT LEN PARTIAL...: a sum of sine partials, each "freq,amp,decay":
# freq in Hz (a sox sweep such as 800:600 or 800/600 is allowed), amp a
# linear factor, decay in dB a second. Extra sox effects may follow "--".
bank() {
  local out=$1 len=$2; shift 2
  local gen=() env=() mix="" c=0 f a d
  while (($#)) && [[ $1 != -- ]]; do
    IFS=, read -r f a d <<<"$1"; shift
    c=$((c + 1))
    gen+=(sine "$f")
    # shellcheck disable=SC2207
    env+=($(decay "$len" "$d"))
    mix+="${mix:+,}${c}v$(awk -v a="$a" -v s="$scale" 'BEGIN { print a * s }')"
  done
  [[ ${1-} == -- ]] && shift
  sx -r "$rate" -c "$c" -n "${F[@]}" "$out" \
    synth "$len" "${gen[@]}" synth "$len" "${env[@]}" remix "$mix" "$@"
}

# curve LEN STEP EXPR: the pitch contour EXPR (an awk expression in t, in Hz)
# as straight segments of about STEP seconds, printed as "samples:f1:f2 ...".
# The segments add up to exactly LEN seconds.
curve() {
  awk -v len="$1" -v step="$2" -v r="$rate" "BEGIN {
    pi = atan2(0, -1); total = int(len * r + 0.5); n = int(len / step + 0.5)
    for (i = 0; i < n; i++) {
      s0 = int(total * i / n + 0.5); s1 = int(total * (i + 1) / n + 0.5)
      t = s0 / r; a = $3; t = s1 / r; b = $3
      printf \"%d:%.4f:%.4f \", s1 - s0, a, b
    }
  }"
}

# contour OUT HARMONICS SEGMENTS: a tone that follows a pitch contour.
# HARMONICS is "k:amp ..." (multiples of the fundamental and their levels),
# SEGMENTS the output of curve. Each segment is a linear sweep that starts at
# the phase where the one before ended, so the joins are seamless.
contour() {
  local out=$1 harm=$2 segs=$3 nh mix line i=0 pieces=()
  nh=$(wc -w <<<"$harm")
  mix=$(awk -v h="$harm" -v s="$scale" 'BEGIN {
    n = split(h, a, " ")
    for (i = 1; i <= n; i++) { split(a[i], p, ":"); printf "%s%dv%g", (i > 1 ? "," : ""), i, p[2] * s }
  }')
  while read -r line; do
    # shellcheck disable=SC2086
    sx -r "$rate" -c "$nh" -n "${F[@]}" "$work/seg$i.wav" synth $line remix "$mix"
    pieces+=("$work/seg$i.wav")
    i=$((i + 1))
  done < <(awk -v h="$harm" -v r="$rate" -v segs="$segs" 'BEGIN {
    nh = split(h, a, " ")
    for (j = 1; j <= nh; j++) { split(a[j], p, ":"); k[j] = p[1]; ph[j] = 0 }
    ns = split(segs, s, " ")
    for (i = 1; i <= ns; i++) {
      split(s[i], q, ":"); n = q[1]; line = n "s"
      for (j = 1; j <= nh; j++) {
        f1 = sprintf("%.4f", k[j] * q[2]); f2 = sprintf("%.4f", k[j] * q[3])
        line = line sprintf(" sine %s:%s 0 %.6f", f1, f2, ph[j] * 100)
        c = ph[j] + n / r * (f1 + f2) / 2; ph[j] = c - int(c)
      }
      print line
    }
  }')
  sx "${pieces[@]}" "$out"
  rm -f "${pieces[@]}"
}

# noise OUT LEN COLOUR DB_PER_S [EFFECT...]: a decaying burst of noise.
noise() {
  local out=$1 len=$2 colour=$3 d=$4; shift 4
  # shellcheck disable=SC2046
  sx -r "$rate" -c 1 -n "${F[@]}" "$out" synth "$len" "$colour" synth "$len" $(decay "$len" "$d") \
    vol "$scale" "$@"
}

# mix OUT IN...: the inputs summed at their own levels (shorter ones end early).
mix() {
  local out=$1 args=() f; shift
  if (($# == 1)); then cp "$1" "$out"; return; fi
  for f; do args+=(-v 1 "$f"); done
  sx -m "${args[@]}" "${F[@]}" "$out"
}

# finish IN NAME FADE_IN FADE_OUT [EFFECT...]: soft edges, loudness match,
# 16-bit output.
finish() {
  local in=$1 name=$2 fin=$3 fout=$4 pk rms gain; shift 4
  sx "$in" "${F[@]}" "$work/final.wav" "$@" fade q "$fin" -0 "$fout"
  pk=$(sox "$work/final.wav" -n stats 2>&1 | awk '$1 == "Pk" && $2 == "lev" { print $4 }')
  rms=$(sox "$work/final.wav" -t dat - gain -20 highpass 40 treble 4 1500 | awk -v r="$rate" '
    $1 !~ /^;/ { n++; e[n] = e[n - 1] + $2 * $2 }
    END {
      w = int(r / 10); best = 0
      for (i = 0; i < n || i == 0; i += int(w / 10)) {
        j = i + w; if (j > n) j = n
        if (e[j] - e[i] > best) best = e[j] - e[i]
      }
      printf "%.3f\n", 10 * log(best / w) / log(10) + 20
    }')
  gain=$(awk -v p="$pk" -v r="$rms" -v t="$target" -v c="$ceiling" \
    'BEGIN { g = t - r; if (p + g > c) g = c - p; printf "%.2f", g }')
  sx "$work/final.wav" -r "$rate" -c 1 -b 16 -e signed-integer "$sounds/$name.wav" gain "$gain"
}

# ---------------------------------------------------------------------------
# Effects

# Button or key: a soft click, a small plastic tap with a breath of noise.
make_pick() {
  bank "$work/a.wav" 0.08 1150,1,800 2700,0.3,1100 4300,0.08,1500
  noise "$work/b.wav" 0.08 pinknoise 1500 sinc 600-3500 vol 0.15
  mix "$work/c.wav" "$work/a.wav" "$work/b.wav"
  finish "$work/c.wav" pickItem003 0.001 0.012 lowpass 5000
}

# A picture snaps home: a warm wooden tock, a hollow body under a short knock.
make_wood() {
  bank "$work/a.wav" 0.2 690/640,1,250 1720/1660,0.3,420 345/330,0.45,200 2900,0.06,700
  noise "$work/b.wav" 0.2 brownnoise 900 sinc 400-2500 vol 0.5
  mix "$work/c.wav" "$work/a.wav" "$work/b.wav"
  finish "$work/c.wav" detailPut01 0.001 0.04 lowpass 4500
}

# A wrong drop: a gentle low boing that sags in pitch with a soft wobble.
make_wrong() {
  contour "$work/a.wav" "1:1 2:0.45 3:0.16 4:0.06" \
    "$(curve 0.4 0.005 '250 * exp(-1.4 * t) * (1 + 0.12 * exp(-2 * t) * sin(2 * pi * 11 * t))')"
  # shellcheck disable=SC2046
  sx "$work/a.wav" "${F[@]}" "$work/b.wav" synth 0.4 $(decay 0.4 45)
  finish "$work/b.wav" carWheel01 0.006 0.08 lowpass 3000
}

# A pack is chosen: a bright bell, slightly detuned pairs give it a shimmer.
make_bell() {
  bank "$work/a.wav" 1.0 880,1,24 882.2,0.45,26 1760,0.4,38 2429,0.3,52 \
    3582,0.13,75 4752,0.07,100 6420,0.03,180
  finish "$work/a.wav" bell03 0.002 0.2
}

# A music-box note: fundamental with a few fast-fading overtones.
# chime OUT FREQ LEN DECAY [AMP]
chime() {
  local out=$1 f=$2 len=$3 d=$4 a=${5:-1}
  local f2 f3 f4
  read -r f2 f3 f4 < <(awk -v f="$f" 'BEGIN { printf "%.4f %.4f %.4f\n", 2 * f, 3 * f, 4.02 * f }')
  bank "$out" "$len" "$f,$a,$d" "$f2,$(awk -v a="$a" 'BEGIN{print a*0.28}'),$((d * 2 + 6))" \
    "$f3,$(awk -v a="$a" 'BEGIN{print a*0.08}'),$((d * 3 + 10))" \
    "$f4,$(awk -v a="$a" 'BEGIN{print a*0.03}'),$((d * 4 + 20))" -- fade q 0.008 -0 0.05
}

# The level is done: a rising C major arpeggio that blooms into a chord.
make_win() {
  local notes=(C5 E5 G5 C6) starts=(0 0.11 0.22 0.33) i parts=() f
  for i in 0 1 2 3; do
    f=$(hz "${notes[$i]}")
    chime "$work/n$i.wav" "$f" 1.5 12 0.8
    sx "$work/n$i.wav" "${F[@]}" "$work/p$i.wav" pad "${starts[$i]}" trim 0 1.5
    parts+=("$work/p$i.wav")
  done
  i=4
  for f in $(hz C5 G5 E6); do
    chime "$work/n$i.wav" "$f" 1.02 6 0.45
    sx "$work/n$i.wav" "${F[@]}" "$work/p$i.wav" pad 0.48
    parts+=("$work/p$i.wav")
    i=$((i + 1))
  done
  mix "$work/w.wav" "${parts[@]}"
  finish "$work/w.wav" win001_Mixdown 0.002 0.35 trim 0 1.5
}

# A balloon pops: a soft "pop", a quick falling tone inside a puff of noise.
make_pop() {
  bank "$work/a.wav" 0.1 900/220,1,450 1800/440,0.25,600
  noise "$work/b.wav" 0.1 pinknoise 550 sinc 300-3200 vol 1.6
  mix "$work/c.wav" "$work/a.wav" "$work/b.wav"
  finish "$work/c.wav" pop 0.001 0.02 lowpass 4000
}

# Fun animation 1: a slide whistle, up and a little way back down.
make_slide_whistle() {
  contour "$work/a.wav" "1:1 2:0.06 3:0.015" \
    "$(curve 0.7 0.005 '(t < 0.45 ? 650 * exp(log(2.6) * t / 0.45) : 1690 * exp(log(1250 / 1690) * (t - 0.45) / 0.25)) * (1 + 0.012 * sin(2 * pi * 6 * t) * (t < 0.3 ? t / 0.3 : 1))')"
  noise "$work/b.wav" 0.7 pinknoise 0 sinc 1500-5000 vol 0.015
  mix "$work/c.wav" "$work/a.wav" "$work/b.wav"
  finish "$work/c.wav" cartoon_5 0.04 0.12 lowpass 6000
}

# Fun animation 2: a springy boing that shoots up and wobbles out.
make_boing() {
  contour "$work/a.wav" "1:1 2:0.4 3:0.22 4:0.1 5:0.04" \
    "$(curve 0.6 0.004 '300 * (1 + 0.6 * (1 - exp(-10 * t))) * (1 + 0.16 * exp(-3.5 * t) * sin(2 * pi * 17 * t))')"
  # shellcheck disable=SC2046
  sx "$work/a.wav" "${F[@]}" "$work/b.wav" synth 0.6 $(decay 0.6 24)
  finish "$work/b.wav" cartoon_4 0.004 0.12 lowpass 4000
}

# Fun animation 3: two rubber-toy squeaks, the second one higher.
make_squeak() {
  contour "$work/a.wav" "1:1 2:0.3 3:0.1" \
    "$(curve 0.14 0.002 '(1250 + 600 * t / 0.14) * (1 + 0.03 * sin(2 * pi * 28 * t))')"
  contour "$work/b.wav" "1:1 2:0.3 3:0.1" \
    "$(curve 0.18 0.002 '(t < 0.11 ? 1400 + 700 * t / 0.11 : 2100 - 450 * (t - 0.11) / 0.07) * (1 + 0.03 * sin(2 * pi * 28 * t))')"
  sx "$work/a.wav" "${F[@]}" "$work/a2.wav" fade q 0.015 -0 0.04
  sx "$work/b.wav" "${F[@]}" "$work/b2.wav" fade q 0.015 -0 0.05
  sx "$work/a2.wav" "${F[@]}" "$work/c.wav" pad 0.01 0.05
  sx "$work/c.wav" "$work/b2.wav" "${F[@]}" "$work/d.wav" pad 0 0.02
  finish "$work/d.wav" cartoon_2 0.002 0.01 lowpass 5000
}

# Fun animation 4: a little bird, tweet-tweet-tweeoo.
make_chirp() {
  contour "$work/a.wav" "1:1 2:0.05" "$(curve 0.09 0.002 '1700 + 1500 * (1 - exp(-t / 0.03))')"
  contour "$work/b.wav" "1:1 2:0.05" \
    "$(curve 0.16 0.002 '(t < 0.05 ? 1900 + 1200 * t / 0.05 : 3100 - 900 * (t - 0.05) / 0.11) * (1 + 0.02 * sin(2 * pi * 30 * t))')"
  sx "$work/a.wav" "${F[@]}" "$work/a2.wav" fade q 0.008 -0 0.035
  sx "$work/b.wav" "${F[@]}" "$work/b2.wav" fade q 0.008 -0 0.07
  sx "$work/a2.wav" "${F[@]}" "$work/a3.wav" pad 0 0.05
  sx "$work/a3.wav" "$work/a3.wav" "$work/b2.wav" "${F[@]}" "$work/c.wav" pad 0 0.06
  finish "$work/c.wav" cartoon_7 0.002 0.01 lowpass 5500
}

# Fun animation 5: a wobbly wah-wah tone drifting down.
make_wobble() {
  contour "$work/a.wav" "1:1 2:0.5 3:0.28 4:0.14 5:0.07" \
    "$(curve 0.8 0.005 '330 * (1 - 0.25 * t) * (1 + 0.1 * sin(2 * pi * 6 * t))')"
  sx "$work/a.wav" "${F[@]}" "$work/b.wav" tremolo 6 35
  finish "$work/b.wav" cartoon_8 0.03 0.15 lowpass 3000
}

# ---------------------------------------------------------------------------
# Menu music: a slow waltz (90 beats a minute, 3/4) of 16 bars in C, a
# pentatonic music-box tune over soft pad chords, a bass note on each
# downbeat and light chord chimes on beats two and three. It lasts exactly
# 32 s; whatever rings past the end is folded back onto the start, so the
# last sample leads straight into the first when the music loops.

beat=29400            # samples in one beat at 90 beats a minute
bar=$((3 * beat))
bars=16

# bar: chord voicing | bass | melody as NOTE:BEATS ...
score=(
  "G3 C4 E4|C3|E5:2 G5:1"
  "A3 C4 E4|A2|A5:2 E5:1"
  "A3 C4 F4|F2|G5:1 A5:1 G5:1"
  "G3 B3 D4|G2|D5:3"
  "G3 C4 E4|C3|E5:2 G5:1"
  "A3 C4 E4|A2|A5:1 C6:1 A5:1"
  "A3 D4 F4|D3|G5:1 E5:1 D5:1"
  "G3 B3 D4|G2|D5:2 G4:1"
  "A3 C4 F4|F2|A4:1 C5:1 A5:1"
  "G3 B3 D4|G2|G5:2 D5:1"
  "G3 B3 E4|E3|E5:1 G5:1 E5:1"
  "A3 C4 E4|A2|A5:2 C6:1"
  "A3 C4 F4|F2|C6:1 A5:1 G5:1"
  "G3 B3 D4|G2|A5:1 G5:1 D5:1"
  "G3 C4 E4|C3|E5:1 D5:1 C5:1"
  "G3 B3 D4|G2|D5:3"
)

# pad_note OUT FREQ LEN: a soft, slowly swelling tone with a slow beat.
pad_note() {
  local f=$2 fd f2
  read -r fd f2 < <(awk -v f="$f" 'BEGIN { printf "%.4f %.4f\n", f * 1.0035, 2 * f }')
  bank "$1" "$3" "$f,1,0" "$fd,0.7,0" "$f2,0.12,0" -- fade q 0.6 -0 0.9
}

make_music() {
  local b chord bass tune parts n=0 tok note beats pos f i
  for ((b = 0; b < bars; b++)); do
    IFS='|' read -r chord bass tune <<<"${score[$b]}"
    parts=()
    # melody
    pos=0
    for tok in $tune; do
      note=${tok%%:*}; beats=${tok#*:}
      chime "$work/m$n.wav" "$(hz "$note")" 1.8 7 1
      sx "$work/m$n.wav" "${F[@]}" "$work/mp$n.wav" pad "$((pos * beat))s"
      parts+=("$work/mp$n.wav"); n=$((n + 1))
      pos=$((pos + beats))
    done
    # pad chord, swelling over the bar and fading into the next
    for f in $(hz "$chord"); do
      pad_note "$work/m$n.wav" "$f" 2.8
      sx "$work/m$n.wav" "${F[@]}" "$work/mp$n.wav" vol 0.12
      parts+=("$work/mp$n.wav"); n=$((n + 1))
    done
    # bass on the downbeat
    chime "$work/m$n.wav" "$(hz "$bass")" 1.9 5 0.55
    parts+=("$work/m$n.wav"); n=$((n + 1))
    # light chord chimes on beats two and three (the upper two chord notes)
    for i in 1 2; do
      for f in $(hz "$chord" | cut -d' ' -f2-); do
        chime "$work/m$n.wav" "$f" 0.9 16 0.13
        sx "$work/m$n.wav" "${F[@]}" "$work/mp$n.wav" pad "$((i * beat))s"
        parts+=("$work/mp$n.wav"); n=$((n + 1))
      done
    done
    mix "$work/bar$b.wav" "${parts[@]}"
    rm -f "$work"/m*.wav
  done

  # lay the bars end to end (each rings on into the next), add a little room
  local args=()
  for ((b = 0; b < bars; b++)); do
    args+=(-v 1 "|sox -R -D -V2 $work/bar$b.wav -t sox - pad $((b * bar))s")
  done
  sx -m "${args[@]}" "${F[@]}" "$work/tune.wav" pad 0 2 reverb 35 50 60

  # fold the tail that rings past the end of the last bar back onto the start
  local len=$((bars * bar))
  sx "$work/tune.wav" "${F[@]}" "$work/body.wav" trim 0 "${len}s"
  sx "$work/tune.wav" "${F[@]}" "$work/tail.wav" trim "${len}s"
  mix "$work/loop.wav" "$work/body.wav" "$work/tail.wav"
  sx "$work/loop.wav" -r "$rate" -c 1 -C 4 "$music/DarkRed.ogg" gain -n -12
}

make_pick
make_wood
make_wrong
make_bell
make_win
make_pop
make_slide_whistle
make_boing
make_squeak
make_chirp
make_wobble
make_music
