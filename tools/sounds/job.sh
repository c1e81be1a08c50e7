#!/usr/bin/env bash
# One forge job, run in parallel by forge.sh:
#   job.sh voice=CHUNK   synthesises every "key<TAB>speed<TAB>text" line of CHUNK with one festival process
#   job.sh effect=NAME   renders the effect NAME of effects.sh
# Results land in $FORGE_CACHE as <key>.mp3 (voice) or <name-key>.<ext> (effects).
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/effects.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tapdown-sound.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Sentences are synthesised one by one and joined with a pause of SENTENCE_GAP: the voice's own pauses
# between sentences are too short for a coach. Exclamations get a rise and fall of pitch (bendExclamation).
voice() {
    local chunk=$1 key speed text i n
    {
        echo '(voice_cmu_us_slt_arctic_hts)'
        printf '(load "%s")\n' "$here/lexicon.scm"
        while IFS=$'\t' read -r key speed text; do
            printf '(set! hts_engine_params (append cmu_us_slt_arctic_hts::hts_engine_params (list (list "-r" %s))))\n' \
                "$speed"
            i=0
            while IFS= read -r sentence; do
                sentence=${sentence//\\/\\\\}
                printf '(utt.save.wave (utt.synth (Utterance Text "%s")) "%s" (quote riff))\n' \
                    "${sentence//\"/\\\"}" "$work/$key.$i.wav"
                i=$((i + 1))
            done < <(sentences "$text")
        done <"$chunk"
    } >"$work/say.scm"
    festival -b "$work/say.scm" >"$work/festival.log" 2>&1 || true
    while IFS=$'\t' read -r key speed text; do
        mapfile -t parts < <(sentences "$text")
        n=${#parts[@]}
        local joined=()
        for ((i = 0; i < n; i++)); do
            if [[ ! -s $work/$key.$i.wav ]]; then
                echo "job.sh: festival said nothing for \"${parts[$i]}\":" >&2
                cat "$work/festival.log" >&2
                exit 1
            fi
            sentenceTake "$work/$key.$i.wav" "$work/$key.$i.take.wav" "${parts[$i]}" ||
                { echo "job.sh: cannot shape \"${parts[$i]}\"" >&2; exit 1; }
        done
        local spoken=0 tempo
        for ((i = 0; i < n; i++)); do spoken=$(awk -v a="$spoken" -v b="$(soxi -D "$work/$key.$i.take.wav")" 'BEGIN { print a + b }'); done
        tempo=$(lineTempo "$text" "$spoken" "$(awk -v n="$n" -v g="$SENTENCE_GAP" 'BEGIN { print (n - 1) * g }')")
        for ((i = 0; i < n; i++)); do
            ((i > 0)) && joined+=("$work/gap.wav")
            if [[ $tempo == 1.0000 ]]; then
                joined+=("$work/$key.$i.take.wav")
            else
                sox -R "$work/$key.$i.take.wav" "$work/$key.$i.paced.wav" tempo -s "$tempo"
                joined+=("$work/$key.$i.paced.wav")
            fi
        done
        [[ -s $work/gap.wav ]] ||
            sox -R -n -r "$(soxi -r "$work/$key.0.take.wav")" -c 1 -e floating-point -b 32 "$work/gap.wav" \
                trim 0 "$(awk -v g="$SENTENCE_GAP" -v k="$SENTENCE_KEEP" 'BEGIN { printf "%.4f", g - k }')"
        if ((${#joined[@]} == 1)); then cp "${joined[0]}" "$work/$key.wav"; else sox -R "${joined[@]}" "$work/$key.wav"; fi
        level "$work/$key.wav" "$work/$key.level.wav" "$VOICE_LEVEL_DB" ||
            { echo "job.sh: cannot level \"$text\"" >&2; exit 1; }
        encode "$work/$key.level.wav" "$FORGE_CACHE/$key.mp3"
    done <"$chunk"
}

effect() {
    local name=$1 path levelDb cacheName
    IFS=$'\t' read -r _ path levelDb < <(grep -P "^$name\t" <<<"$EFFECTS")
    cacheName=$(effectCacheName "$name" "$path")
    mkdir -p "$work/$name"
    "fx_$name" "$work/$name.raw.wav" "$work/$name"
    level "$work/$name.raw.wav" "$work/$name.wav" "$levelDb" "$EFFECT_TAIL"
    if [[ $path == *.mp3 ]]; then
        encode "$work/$name.wav" "$FORGE_CACHE/$cacheName"
    else
        mv "$work/$name.wav" "$FORGE_CACHE/$cacheName"
    fi
}

case $1 in
voice=*) voice "${1#voice=}" ;;
effect=*) effect "${1#effect=}" ;;
*) echo "job.sh: unknown job $1" >&2; exit 2 ;;
esac
