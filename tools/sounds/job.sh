#!/usr/bin/env bash
# One forge job, run in parallel by forge.sh:
#   job.sh voice=CHUNK   synthesises every "key<TAB>text" line of CHUNK with one festival process
#   job.sh effect=NAME   renders the effect NAME of effects.sh
# Results land in $FORGE_CACHE as <key>.mp3 (voice) or <name-key>.<ext> (effects).
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/effects.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tapdown-sound.XXXXXX")
trap 'rm -rf "$work"' EXIT

voice() {
    local chunk=$1 key text
    {
        echo '(voice_cmu_us_slt_arctic_hts)'
        printf '(load "%s")\n' "$here/lexicon.scm"
        printf '(set! hts_engine_params (append cmu_us_slt_arctic_hts::hts_engine_params (list (list "-r" %s))))\n' \
            "$VOICE_SPEED"
        while IFS=$'\t' read -r key text; do
            text=${text//\\/\\\\}
            printf '(utt.save.wave (utt.synth (Utterance Text "%s")) "%s" (quote riff))\n' "${text//\"/\\\"}" \
                "$work/$key.wav"
        done <"$chunk"
    } >"$work/say.scm"
    festival -b "$work/say.scm" >"$work/festival.log" 2>&1 || true
    while IFS=$'\t' read -r key text; do
        if [[ ! -s $work/$key.wav ]]; then
            echo "job.sh: festival said nothing for \"$text\":" >&2
            cat "$work/festival.log" >&2
            exit 1
        fi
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
    level "$work/$name.raw.wav" "$work/$name.wav" "$levelDb"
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
