#!/usr/bin/env bash
# Listens to the voice with an offline recogniser (pocketsphinx, US English), as the sound check's measure of
# intelligibility:
#   listen.sh LINES PACKAGE_DIR CACHE_DIR OUT [JOBS]
# For every line of LINES, OUT gets "path<TAB>heard<TAB>heard in the plain voice<TAB>heard as a number": what the
# recogniser makes of the packaged file (decoded back from MP3), of festival's plain output of the same text (one
# utterance, the voice as it comes) and, for numbers/, of the packaged file with a grammar of the numbers 1-100
# only ("-" for other lines). Results are cached under CACHE_DIR by the hash of the file heard, so only a changed
# file is listened to again.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
model=/usr/share/pocketsphinx/model/en-us
# One file: recognise WAV (16 kHz mono 16-bit) with the full language model, or with GRAMMAR when given.
if [[ $1 == --one ]]; then
    wav=$2 result=$3 grammar=${4:-}
    lm=(-lm "$model/en-us.lm.bin")
    [[ -n $grammar ]] && lm=(-jsgf "$grammar")
    # A fresh process per file: the recogniser's running mean would otherwise carry from one file to the next.
    pocketsphinx_continuous -infile "$wav" "${lm[@]}" -dict "$model/cmudict-en-us.dict" -hmm "$model/en-us" \
        -logfn /dev/null | tr '\n' ' ' | sed 's/ *$//' >"$result.part"
    mv "$result.part" "$result"
    exit 0
fi

lines=$1 package=$2 cache=$3 out=$4 jobs=${5:-$(nproc)}

for tool in pocketsphinx_continuous festival sox sha1sum; do
    command -v "$tool" >/dev/null || { echo "listen.sh: $tool is missing (see scripts/packages.txt)" >&2; exit 1; }
done
[[ -d $model/en-us ]] || { echo "listen.sh: the recogniser's model pocketsphinx-en-us is missing" >&2; exit 1; }

started=$(date +%s.%N)
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tapdown-listen.XXXXXX")
trap 'rm -rf "$work"' EXIT
recipe=$( (cd "$here" && cat listen.sh numbers.gram) | sha1sum | cut -c1-16)
plainRecipe=$( (cd "$here" && cat listen.sh lexicon.scm) | sha1sum | cut -c1-16)
key() { printf '%s\n%s\n' "$1" "$2" | cat - "${3:-/dev/null}" | sha1sum | cut -c1-24; }

# The plain voice of every text not yet cached, synthesised by one festival process.
paths=() heard=() plain=() number=()
plainTodo=0
while IFS=$'\t' read -r path text; do
    [[ -z $path || $path == \#* || -z $text ]] && continue
    file=$package/assets/snd/en_US/$path
    [[ -s $file ]] || { echo "listen.sh: $file is missing" >&2; exit 1; }
    paths+=("$path")
    heard+=("$(key heard "$recipe" "$file")")
    plainKey=$(printf 'plain\n%s\n%s' "$plainRecipe" "$text" | sha1sum | cut -c1-24)
    plain+=("$plainKey")
    if [[ ! -s $cache/$plainKey.wav && ! -e $work/$plainKey.todo ]]; then
        touch "$work/$plainKey.todo"
        text=${text//\\/\\\\}
        printf '(utt.save.wave (utt.synth (Utterance Text "%s")) "%s" (quote riff))\n' "${text//\"/\\\"}" \
            "$work/$plainKey.wav" >>"$work/plain.scm"
        plainTodo=$((plainTodo + 1))
    fi
    if [[ $path == numbers/* ]]; then number+=("$(key number "$recipe" "$file")"); else number+=(-); fi
done <"$lines"
if [[ -s $work/plain.scm ]]; then
    { echo '(voice_cmu_us_slt_arctic_hts)'; printf '(load "%s")\n' "$here/lexicon.scm"; cat "$work/plain.scm"; } \
        >"$work/say.scm"
    festival -b "$work/say.scm" >"$work/festival.log" 2>&1 || true
    for todo in "$work"/*.todo; do
        name=$(basename "$todo" .todo)
        if [[ ! -s $work/$name.wav ]]; then
            echo "listen.sh: festival said nothing:" >&2
            cat "$work/festival.log" >&2
            exit 1
        fi
        sox -R "$work/$name.wav" -r 16000 -c 1 -b 16 -t wav "$cache/$name.wav.part"
        mv "$cache/$name.wav.part" "$cache/$name.wav"
    done
fi

# Every result not cached becomes one recogniser job: "wav<TAB>result<TAB>grammar".
for i in "${!paths[@]}"; do
    file=$package/assets/snd/en_US/${paths[$i]}
    wav=$work/${heard[$i]}.wav
    if [[ ! -e $cache/${heard[$i]}.txt || (${number[$i]} != - && ! -e $cache/${number[$i]}.txt) ]]; then
        sox -R "$file" -r 16000 -c 1 -b 16 "$wav"
        [[ -e $cache/${heard[$i]}.txt ]] || printf '%s\t%s\t\n' "$wav" "$cache/${heard[$i]}.txt"
        [[ ${number[$i]} == - || -e $cache/${number[$i]}.txt ]] ||
            printf '%s\t%s\t%s\n' "$wav" "$cache/${number[$i]}.txt" "$here/numbers.gram"
    fi
    [[ -e $cache/${plain[$i]}.txt ]] || printf '%s\t%s\t\n' "$cache/${plain[$i]}.wav" "$cache/${plain[$i]}.txt"
done | sort -u >"$work/jobs"
heardTodo=$(grep -c . "$work/jobs" || true)
# shellcheck disable=SC2016
xargs -P "$jobs" -d '\n' -I{} bash -c 'IFS=$'"'\t'"' read -r w r g <<<"$1"; bash "$0" --one "$w" "$r" $g' \
    "$here/listen.sh" {} <"$work/jobs"

for i in "${!paths[@]}"; do
    n=-
    [[ ${number[$i]} == - ]] || n=$(cat "$cache/${number[$i]}.txt")
    printf '%s\t%s\t%s\t%s\n' "${paths[$i]}" "$(cat "$cache/${heard[$i]}.txt")" "$(cat "$cache/${plain[$i]}.txt")" "$n"
done >"$out.part"
mv "$out.part" "$out"

# Whatever no line refers to any more goes.
{ printf '%s.txt\n' "${heard[@]}" "${plain[@]}"; printf '%s.wav\n' "${plain[@]}"
  for n in "${number[@]}"; do [[ $n == - ]] || echo "$n.txt"; done; } | sort -u >"$work/keep"
(cd "$cache" && find . -type f | sed 's|^\./||' | sort) | comm -23 - "$work/keep" |
    while IFS= read -r old; do rm -f "$cache/$old"; done

awk -v s="$started" -v e="$(date +%s.%N)" -v n="${#paths[@]}" -v p="$plainTodo" -v h="$heardTodo" -v j="$jobs" \
    'BEGIN { printf "listen.sh: %d voice lines, %d plain takes synthesised, %d recognised, %d jobs, %.1f s\n",
             n, p, h, j, e - s }'
