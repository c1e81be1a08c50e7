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

# Each line is synthesised whole, in one utterance, at the voice's own pace and pitch: split into sentences,
# slowed down or bent, the voice was harder to understand. Festival's phrasing breaks at every sentence end and
# comma (phrases.scm); the pause after a sentence is then widened to SENTENCE_GAP with silence, cut into the
# middle of the pause the voice made there (its times come from the utterance's segments).
voice() {
    local chunk=$1 key text
    {
        echo '(voice_cmu_us_slt_arctic_hts)'
        printf '(load "%s")\n(load "%s")\n' "$here/lexicon.scm" "$here/phrases.scm"
        while IFS=$'\t' read -r key text; do
            text=${text//\\/\\\\}
            printf '(sayLine "%s" "%s" "%s")\n' "${text//\"/\\\"}" "$work/$key.wav" "$work/$key.pauses"
        done <"$chunk"
    } >"$work/say.scm"
    festival -b "$work/say.scm" >"$work/festival.log" 2>&1 || true
    while IFS=$'\t' read -r key text; do
        if [[ ! -s $work/$key.wav || ! -e $work/$key.pauses ]]; then
            echo "job.sh: festival said nothing for \"$text\":" >&2
            cat "$work/festival.log" >&2
            exit 1
        fi
        voiceTake "$work/$key.wav" "$work/$key.pauses" "$work/$key.take.wav" ||
            { echo "job.sh: cannot shape \"$text\"" >&2; exit 1; }
        level "$work/$key.take.wav" "$work/$key.level.wav" "$VOICE_LEVEL_DB" ||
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
