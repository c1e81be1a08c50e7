#!/usr/bin/env bash
# Forges the trainer voice (lines.tsv) and the effects (effects.sh) into the package.
#   forge.sh LINES PACKAGE_DIR CACHE_DIR [JOBS]
# Every result is cached under CACHE_DIR by a hash of its input and of the forge files, so editing one line
# synthesises only that line. The voice folder is ours alone: files no longer in the table are removed.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
lines=$1 package=$2 cache=$3 jobs=${4:-$(nproc)}
source "$here/lib.sh"
source "$here/effects.sh"

for tool in festival sox soxi lame sha1sum; do
    command -v "$tool" >/dev/null || { echo "forge.sh: $tool is missing (see scripts/packages.txt)" >&2; exit 1; }
done
[[ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ]] ||
    { echo "forge.sh: the festival voice festvox-us-slt-hts is missing" >&2; exit 1; }

started=$(date +%s.%N)
mkdir -p "$cache"
FORGE_CACHE=$(cd "$cache" && pwd)
FORGE_VOICE_RECIPE=$(recipeHash "$here" job.sh lib.sh lexicon.scm phrases.scm)
FORGE_EFFECT_RECIPE=$(recipeHash "$here" job.sh lib.sh effects.sh)
export FORGE_CACHE FORGE_VOICE_RECIPE FORGE_EFFECT_RECIPE
work=$(mktemp -d "${TMPDIR:-/tmp}/tapdown-forge.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The table: path<TAB>text, '#' comments and blank lines skipped.
declare -A seen=()
paths=() names=()
lineNo=0
while IFS= read -r line || [[ -n $line ]]; do
    lineNo=$((lineNo + 1))
    line=${line%$'\r'}
    [[ -z $line || $line == \#* ]] && continue
    path=${line%%$'\t'*} text=${line#*$'\t'}
    if [[ $line != *$'\t'* || ! $path =~ ^[A-Za-z0-9_/]+\.mp3$ || -z ${text// /} ]]; then
        echo "$lines:$lineNo: expected path.mp3<TAB>text" >&2; exit 1
    fi
    [[ -z ${seen[$path]:-} ]] || { echo "$lines:$lineNo: $path is listed twice" >&2; exit 1; }
    seen[$path]=1
    name=$(voiceCacheName "$text")
    paths+=("$path") names+=("$name")
    [[ -s $FORGE_CACHE/$name.mp3 ]] || printf '%s\t%s\n' "$name" "$text" >>"$work/todo.tsv"
done <"$lines"

# Missing lines go to at most JOBS chunks of about equal text length, one festival process each.
voiceTodo=0
if [[ -s $work/todo.tsv ]]; then
    sort -u "$work/todo.tsv" | awk -F'\t' '{ print length($2) "\t" $0 }' | sort -k1,1nr |
        awk -F'\t' -v n="$jobs" -v dir="$work" '{
            best = 0; for (i = 1; i < n; i++) if (load[i] < load[best]) best = i
            load[best] += $1 + 20; print $2 "\t" $3 > (dir "/chunk" best ".tsv") }'
    voiceTodo=$(sort -u "$work/todo.tsv" | wc -l)
fi
# The long festival jobs go first, the short effects fill in behind them.
for chunk in "$work"/chunk*.tsv; do [[ -e $chunk ]] && echo "voice=$chunk" >>"$work/jobs"; done
effectTodo=0
while IFS=$'\t' read -r name path _; do
    [[ -s $FORGE_CACHE/$(effectCacheName "$name" "$path") ]] && continue
    echo "effect=$name" >>"$work/jobs"
    effectTodo=$((effectTodo + 1))
done <<<"$EFFECTS"
if [[ -s $work/jobs ]]; then
    xargs -P "$jobs" -I{} bash "$here/job.sh" {} <"$work/jobs"
fi

# Install: copy what differs; touch the rest, since the build sees every file as an output of this run.
install1() {
    mkdir -p "$(dirname "$2")"
    if cmp -s "$1" "$2"; then touch "$2"; else cp "$1" "$2.part" && mv "$2.part" "$2"; fi
}
voiceDir=$package/assets/snd/en_US
keep=()
for i in "${!paths[@]}"; do
    install1 "$FORGE_CACHE/${names[$i]}.mp3" "$voiceDir/${paths[$i]}"
    keep+=("${names[$i]}.mp3")
done
while IFS=$'\t' read -r name path _; do
    cacheName=$(effectCacheName "$name" "$path")
    install1 "$FORGE_CACHE/$cacheName" "$package/$path"
    keep+=("$cacheName")
done <<<"$EFFECTS"
(cd "$voiceDir" && find . -type f | sed 's|^\./||' | sort) >"$work/present"
printf '%s\n' "${paths[@]}" | sort >"$work/wanted"
comm -23 "$work/present" "$work/wanted" | while IFS= read -r stale; do rm -f "$voiceDir/$stale"; done
find "$voiceDir" -mindepth 1 -type d -empty -delete
printf '%s\n' "${keep[@]}" | sort -u >"$work/keep"
(cd "$FORGE_CACHE" && find . -type f | sed 's|^\./||' | sort) | comm -23 - "$work/keep" |
    while IFS= read -r old; do rm -f "$FORGE_CACHE/$old"; done

awk -v s="$started" -v e="$(date +%s.%N)" -v n="${#paths[@]}" -v v="$voiceTodo" -v f="$effectTodo" -v j="$jobs" \
    'BEGIN { printf "forge.sh: %d voice lines (%d synthesised), %d effects rendered, %d jobs, %.1f s\n",
             n, v, f, j, e - s }'
