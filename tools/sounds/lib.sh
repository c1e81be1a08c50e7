# shellcheck shell=bash disable=SC2034
# Shared steps of the sound forge: trimming, loudness and encoding. Sourced by job.sh.

VOICE_LEVEL_DB=-17   # gated speech level of every voice line (dBFS RMS over the sounding parts)
PRE_ROLL=0.005       # kept before the first sound so soft onsets ("f", "s") survive; far below 30 ms
EFFECT_TAIL=0.02     # effects end with their own decay
TAIL=0.25            # kept after the last sound: a final "s" dies away, then silence, then a short fade
SENTENCE_GAP=0.35    # from the end of one sentence to the start of the next
SENTENCE_KEEP=0.04   # of a sentence's own decay kept before the pause
# Of the peak: what counts as sound when trimming. Low enough to keep the weak onsets of "h", "f" and "th"
# (at 1 % "Three" lost its "th"), twice the synthesiser's noise floor in its pauses.
SOUND_THRESHOLD=0.2%
GATE_THRESHOLD=1%    # what counts as speech when measuring loudness
OUT_RATE=44100       # MPEG-1: the codec delay lasts half as long as at 22.05 kHz, should a decoder not skip it
MP3_KBPS=80

# soxStat FILE FIELD [EFFECTS...]: one figure from `sox stat` (sox prints it on stderr).
soxStat() {
    local file=$1 field=$2
    shift 2
    sox "$file" -n "$@" stat 2>&1 | awk -v f="$field" 'index($0, f) == 1 { print $NF; exit }'
}

# soundSpan WAV: start and end (seconds) of what rises above SOUND_THRESHOLD of the peak.
soundSpan() {
    local rate total afterLead upToEnd
    rate=$(soxi -r "$1")
    total=$(soxi -s "$1")
    afterLead=$(soxStat "$1" "Samples read" silence 1 0.003 "$SOUND_THRESHOLD")
    upToEnd=$(soxStat "$1" "Samples read" reverse silence 1 0.003 "$SOUND_THRESHOLD")
    awk -v r="$rate" -v n="$total" -v a="$afterLead" -v e="$upToEnd" \
        'BEGIN { printf "%.6f %.6f\n", (n - a) / r, e / r }'
}

# voiceTake IN PAUSES OUT: the synthesised line cut to its sound (PRE_ROLL before, SENTENCE_KEEP of its decay
# after), each sentence pause of PAUSES ("start end" a line, seconds, from festival's segments) made SENTENCE_KEEP of
# the sentence's decay, silence, and PRE_ROLL before the next sentence's onset: SENTENCE_GAP in all. The speech
# itself is left as the voice made it.
voiceTake() {
    local in=$1 pauses=$2 out=$3 work rate first last at start end cut resume i=0
    work=$(mktemp -d "${TMPDIR:-/tmp}/tapdown-take.XXXXXX")
    # Padded, so a line that ends right at the synthesiser's last sample keeps its decay; headroom for level().
    sox -R "$in" -e floating-point -b 32 "$work/p.wav" gain -n -6 pad 0 0.3
    rate=$(soxi -r "$work/p.wav")
    read -r first last < <(soundSpan "$work/p.wav")
    read -r at last < <(awk -v s="$first" -v e="$last" -v pre="$PRE_ROLL" -v keep="$SENTENCE_KEEP" \
        'BEGIN { s -= pre; if (s < 0) s = 0; printf "%.6f %.6f\n", s, e + keep }')
    sox -R -n -r "$rate" -c 1 -e floating-point -b 32 "$work/gap.wav" \
        trim 0 "$(awk -v g="$SENTENCE_GAP" -v k="$SENTENCE_KEEP" -v p="$PRE_ROLL" 'BEGIN { printf "%.4f", g - k - p }')"
    local parts=()
    while read -r start end; do
        read -r cut resume < <(awk -v s="$start" -v e="$end" -v k="$SENTENCE_KEEP" -v p="$PRE_ROLL" 'BEGIN {
            c = s + k; r = e - p; if (r < c) r = c; printf "%.6f %.6f\n", c, r }')
        sox -R "$work/p.wav" "$work/$i.wav" trim "$at" "=$cut"
        parts+=("$work/$i.wav" "$work/gap.wav")
        at=$resume i=$((i + 1))
    done <"$pauses"
    sox -R "$work/p.wav" "$work/$i.wav" trim "$at" "=$last"
    parts+=("$work/$i.wav")
    if ((${#parts[@]} == 1)); then cp "${parts[0]}" "$out"; else sox -R "${parts[@]}" "$out"; fi
    rm -rf "$work"
}

# level IN OUT TARGET_DB [TAIL]: trims the silence around the sound, keeping TAIL seconds after it, sets its gated
# loudness to TARGET_DB and writes 16-bit mono at OUT_RATE. Two passes: measure on a peak-normalised copy, then
# render once.
level() {
    local in=$1 out=$2 target=$3 tail=${4:-$TAIL} work
    work=$(mktemp -d "${TMPDIR:-/tmp}/tapdown-level.XXXXXX")
    sox -R "$in" -e floating-point -b 32 "$work/p.wav" gain -n -1 pad 0 "$tail"
    local rate total afterLead upToEnd rms
    rate=$(soxi -r "$work/p.wav")
    total=$(soxi -s "$work/p.wav")
    afterLead=$(soxStat "$work/p.wav" "Samples read" silence 1 0.003 "$SOUND_THRESHOLD")
    upToEnd=$(soxStat "$work/p.wav" "Samples read" reverse silence 1 0.003 "$SOUND_THRESHOLD")
    rms=$(soxStat "$work/p.wav" "RMS     amplitude" silence 1 0.002 "$GATE_THRESHOLD" -1 0.05 "$GATE_THRESHOLD")
    if [[ -z $rms ]] || ! awk -v r="$rms" 'BEGIN { exit !(r > 0) }'; then
        echo "level: $in holds no sound" >&2
        rm -rf "$work"
        return 1
    fi
    local plan
    plan=$(awk -v r="$rate" -v n="$total" -v a="$afterLead" -v e="$upToEnd" -v rms="$rms" -v t="$target" \
        -v pre="$PRE_ROLL" -v tail="$tail" 'BEGIN {
            start = (n - a) / r - pre; if (start < 0) start = 0
            end = e / r + tail; if (end > n / r) end = n / r
            fadeOut = (end - start) / 4; if (fadeOut > 0.03) fadeOut = 0.03
            if (fadeOut > tail / 4) fadeOut = tail / 4
            gain = t - 20 * log(rms) / log(10)
            printf "%.6f %.6f %.6f %.2f\n", start, end - start, fadeOut, gain }')
    local start length fadeOut gain
    read -r start length fadeOut gain <<<"$plan"
    # Peaks sit at -1 dBFS after the first pass, so a positive gain needs the limiter to stay clean.
    local gainFx=(gain "$gain")
    if awk -v g="$gain" 'BEGIN { exit !(g > 0) }'; then gainFx=(gain -l "$gain" gain -1); fi
    sox -R "$work/p.wav" -b 16 "$out" trim "$start" "$length" "${gainFx[@]}" rate -v "$OUT_RATE" \
        fade q 0.002 -0 "$fadeOut"
    rm -rf "$work"
}

# encode WAV MP3: constant bit rate mono; lame's Info tag carries the encoder delay so decoders start on the sound.
# No ID3 tag and no replay-gain scan: the same input gives the same bytes.
encode() {
    lame --quiet --noreplaygain -m m -b "$MP3_KBPS" -q 2 "$1" "$2.part"
    mv "$2.part" "$2"
}

# Cache names: a hash of the forge files that shape the result (so a recipe change redoes what it touches) and of
# the line's own input.
recipeHash() { (cd "$1" && cat "${@:2}" | sha1sum | cut -c1-16); }
voiceCacheName() { printf 'voice\n%s\n%s' "$FORGE_VOICE_RECIPE" "$1" | sha1sum | cut -c1-24; }
effectCacheName() {
    printf '%s.%s' "$(printf 'effect\n%s\n%s' "$FORGE_EFFECT_RECIPE" "$1" | sha1sum | cut -c1-24)" "${2##*.}"
}
