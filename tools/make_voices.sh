#!/usr/bin/env bash
# Speaks the game's words in its six languages: every picture's name (the keys Item<Pack>_<picture>),
# the praises (Praise1, Praise2, ...) and the pack names (OpenMenuButton<Pack>Text), read from the
# language files, so a translator changes a word in one place. A word a voice says wrongly (a
# Russian stress) gets a spelling for the voice alone in tools/voice_hints.tsv.
#
#   ./tools/make_voices.sh           (from the repository root, or from anywhere)
#   ./tools/make_voices.sh --all     (makes every clip again, not only the changed ones)
#
# Writes assets/Audio/Voices/<Language>/<key>.ogg (mono, 16 kHz, Ogg Vorbis) and beside them
# manifest.txt: the voice, the text and the recipe each clip was made from. A clip is made again
# when its line there changes (a new text, another voice, a new recipe) or the clip is missing;
# clips of keys that are gone are removed. The clips are committed: the game and its tests never
# need a speech engine.
#
# Voices (Debian main, free to ship): festival with its HTS voice cmu_us_slt_arctic_hts for
# English and its Russian voice msu_ru_nsh_clunits; espeak-ng for French, German, Spanish and
# (Brazilian, as the language file is) Portuguese. Installs what is missing (as root or through
# sudo): espeak-ng festival festvox-us-slt-hts festvox-ru sox libsox-fmt-all vorbis-tools python3.

set -euo pipefail
# Texts are UTF-8; numbers are written and read with a decimal point.
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
languages="$root/assets/Localisation"
voices="$root/assets/Audio/Voices"

all=0
case "${1-}" in
  --all) all=1 ;;
  "") ;;
  *) echo "usage: $0 [--all]" >&2; exit 2 ;;
esac

# ---------------------------------------------------------------------------
# The engines

packages=(espeak-ng festival festvox-us-slt-hts festvox-ru sox libsox-fmt-all vorbis-tools python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "make_voices: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  echo "make_voices: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# ---------------------------------------------------------------------------
# The voice of each language: "festival:<voice>" or "espeak:<voice>". Festival's HTS voice takes
# a rate (below 1 is slower); espeak-ng a speed in words a minute and a pitch (0-99, 50 its
# default). Small children follow a little slower than adult speech.

voice_of() {
  case "$1" in
    English) echo "festival:cmu_us_slt_arctic_hts" ;;
    Russian) echo "festival:msu_ru_nsh_clunits" ;;
    French) echo "espeak:fr-fr" ;;
    German) echo "espeak:de" ;;
    Spanish) echo "espeak:es" ;;
    Portuguese) echo "espeak:pt-br" ;;
    *) echo "" ;;
  esac
}
hts_rate=0.9
espeak_speed=145
espeak_pitch=55

# Clip recipe (changing any of it makes every clip again): engine settings above, then trimmed to
# the speech with 30 ms of air before and 60 ms after, a low cut, loudness brought to $target dBFS
# (the mean power of the speech) unless the peak would pass $ceiling dBFS, 16 kHz mono, Vorbis
# quality $quality (the smallest whose coding error stays below -37 dB on these voices).
rate=16000
target=-18
ceiling=-1.5
quality=2
recipe="r1 hts$hts_rate es$espeak_speed/$espeak_pitch ${rate}Hz $target/$ceiling q$quality"

# ---------------------------------------------------------------------------

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# lines "key<TAB>text<TAB>what the voice is given" of the words to speak in a language file, in
# file order; the last is the text with the language's hints of tools/voice_hints.tsv applied
words() {
  python3 - "$1" "$2" "$root/tools/voice_hints.tsv" <<'EOF'
import json, re, sys
path, language, hints_path = sys.argv[1:4]
with open(path, encoding="utf-8") as f:
    records = json.load(f)["list"]
hints = {}
with open(hints_path, encoding="utf-8") as f:
    for line in f:
        if line.startswith("#") or not line.strip():
            continue
        lang, word, said = line.rstrip("\n").split("\t")
        if lang == language:
            hints[word] = said
            hints[word[:1].upper() + word[1:]] = said[:1].upper() + said[1:]
spoken = re.compile(r"^(Item[A-Za-z0-9]+_[A-Za-z0-9_-]+|Praise[0-9]+|OpenMenuButton[A-Za-z0-9]+Text)$")
word = re.compile(r"\w+")
for r in records:
    key, text = r.get("Variable", ""), " ".join(str(r.get("Value", "")).split())
    if spoken.match(key) and text:
        said = text
        if language == "English":
            # "the" is said "thee" before a vowel ("thee elephant"); the voice always says "thuh"
            said = re.sub(r"\b([Tt])he (?=[AEIOUaeiou])", r"\1hee ", said)
        said = word.sub(lambda m: hints.get(m.group(0), m.group(0)), said)
        print(key + "\t" + text + "\t" + said)
EOF
}

# scheme string literal
scheme_string() { local s=${1//\\/\\\\}; printf '"%s"' "${s//\"/\\\"}"; }

# finish RAW OUT KEY: trim, clean, level, encode
finish() {
  local raw=$1 out=$2 key=$3 pk rms gain serial
  sox -R -D -V1 "$raw" -c 1 -b 32 -e floating-point "$work/t.wav" \
    highpass 70 silence 1 0.01 -50d reverse silence 1 0.01 -50d reverse rate -v "$rate" pad 0.03 0.06
  read -r pk rms < <(sox "$work/t.wav" -n stats 2>&1 |
    awk '$1 == "Pk" && $2 == "lev" { p = $4 } $1 == "RMS" && $2 == "lev" { r = $4 } END { print p, r }')
  gain=$(awk -v p="$pk" -v r="$rms" -v t="$target" -v c="$ceiling" \
    'BEGIN { g = t - r; if (p + g > c) g = c - p; printf "%.2f", g }')
  sox -R -D -V1 "$work/t.wav" -b 16 -e signed-integer "$work/f.wav" gain "$gain" fade q 0.01 -0 0.04
  # a fixed stream serial per key: the same input always gives the same bytes
  serial=$(printf '%s' "$key" | cksum | cut -d' ' -f1)
  oggenc -Q -q "$quality" --serial "$serial" -o "$out.tmp" "$work/f.wav"
  mv "$out.tmp" "$out"
}

made=0 kept=0 removed=0
for file in "$languages"/*.json; do
  lang=$(basename "$file" .json)
  voice=$(voice_of "$lang")
  [ -n "$voice" ] || { echo "make_voices: no voice chosen for $lang - skipped" >&2; continue; }
  dir="$voices/$lang"
  mkdir -p "$dir"
  manifest="$dir/manifest.txt"
  words "$file" "$lang" >"$work/words.tsv"

  # what each clip is to be made from, and which of them are not made yet
  : >"$work/todo.tsv"
  : >"$work/manifest.new"
  while IFS=$'\t' read -r key text said; do
    line="$key"$'\t'"$voice $recipe"$'\t'"$text"
    [ "$said" = "$text" ] || line+=" (said: $said)"
    printf '%s\n' "$line" >>"$work/manifest.new"
    if ((all)) || [ ! -s "$dir/$key.ogg" ] || ! grep -qxF -- "$line" "$manifest" 2>/dev/null; then
      printf '%s\t%s\n' "$key" "$said" >>"$work/todo.tsv"
    else
      kept=$((kept + 1))
    fi
  done <"$work/words.tsv"

  if [ -s "$work/todo.tsv" ]; then
    engine=${voice%%:*} name=${voice#*:}
    rm -rf "$work/raw" && mkdir -p "$work/raw"
    if [ "$engine" = festival ]; then
      # one festival run for the whole language
      {
        echo "(voice_$name)"
        [[ $name == *_hts ]] && echo "(set! hts_engine_params (append hts_engine_params '((\"-r\" $hts_rate))))"
        while IFS=$'\t' read -r key text; do
          echo "(utt.save.wave (utt.synth (Utterance Text $(scheme_string "$text"))) \"$work/raw/$key.wav\" 'riff)"
        done <"$work/todo.tsv"
      } >"$work/speak.scm"
      festival -b "$work/speak.scm" >/dev/null
    else
      while IFS=$'\t' read -r key text; do
        espeak-ng -v "$name" -s "$espeak_speed" -p "$espeak_pitch" -w "$work/raw/$key.wav" -- "$text"
      done <"$work/todo.tsv"
    fi
    while IFS=$'\t' read -r key text; do
      [ -s "$work/raw/$key.wav" ] || { echo "make_voices: $lang: no speech for $key (\"$text\")" >&2; exit 1; }
      finish "$work/raw/$key.wav" "$dir/$key.ogg" "$key"
      made=$((made + 1))
    done <"$work/todo.tsv"
  fi

  # clips whose key is gone
  for clip in "$dir"/*.ogg; do
    [ -e "$clip" ] || continue
    key=$(basename "$clip" .ogg)
    if ! cut -f1 "$work/words.tsv" | grep -qxF -- "$key"; then
      rm -f "$clip"
      removed=$((removed + 1))
    fi
  done
  { echo "# key	voice and recipe	text - written by tools/make_voices.sh"; cat "$work/manifest.new"; } >"$manifest"
done

size=$(du -cb "$voices"/*/*.ogg 2>/dev/null | tail -1 | cut -f1)
echo "make_voices: $made made, $kept unchanged, $removed removed; $(find "$voices" -name '*.ogg' | wc -l) clips, $((size / 1024)) KiB"
