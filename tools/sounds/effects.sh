# shellcheck shell=bash disable=SC2034
# The synthesised effects. Sourced by job.sh and forge.sh.
# EFFECTS: name <TAB> path under the package <TAB> gated level in dBFS (the voice sits at -17: effects lie
# under it; the tap at -20, with its energy where small speakers are loudest, 1-3 kHz).
EFFECTS=$'touch\tassets/snd/touch.mp3\t-20
camera\tassets/snd/camera.mp3\t-19
posBeep\tassets/posBeep.mp3\t-23
click\tassets/click.mp3\t-23
woosh1Fast\tassets/woosh1Fast.mp3\t-22
wave\tassets/wave.wav\t-20'

# Every recipe writes a 44.1 kHz mono float WAV to $1, using $2 as scratch space. sox -R keeps noise repeatable.
gen() { sox -R -n -r 44100 -c 1 -e floating-point -b 32 "$@"; }

# The push-up tap: a short bright transient, a falling ping over a band-passed click, all within 1-3 kHz so a
# phone speaker plays it loud and it cuts through the counting.
fx_touch() {
    gen "$2/ping.wav" synth 0.05 sine 2400-1800 fade q 0.0008 0.05 0.046
    gen "$2/knock.wav" synth 0.03 sine 1500-1150 fade q 0.0008 0.03 0.028
    gen "$2/click.wav" synth 0.006 whitenoise bandpass 2000 0.7q bandpass 2000 0.7q fade q 0.0004 0.006 0.005
    sox -R -m -v 0.7 "$2/ping.wav" -v 0.5 "$2/knock.wav" -v 0.15 "$2/click.wav" "$1"
}

# A camera shutter: two band-passed clacks 85 ms apart, the second lower, in a small room.
fx_camera() {
    gen "$2/snap.wav" synth 0.025 whitenoise bandpass 3500 1.2q fade q 0.001 0.025 0.02
    gen "$2/body.wav" synth 0.02 sine 700-300 fade q 0.001 0.02 0.018
    sox -R -m "$2/snap.wav" "$2/body.wav" "$2/open.wav"
    sox -R "$2/open.wav" "$2/close.wav" pitch -300 pad 0.085 0
    sox -R -m -v 0.8 "$2/open.wav" -v 0.6 "$2/close.wav" "$1" reverb 20 50 30 pad 0 0.1
}

# A positive beep: a short bright upward chirp; short because a counting score plays it on every step.
fx_posBeep() {
    gen "$2/base.wav" synth 0.08 sine 1200-1600 fade q 0.003 0.08 0.06
    gen "$2/over.wav" synth 0.08 sine 2400-3200 fade q 0.003 0.08 0.06
    sox -R -m -v 1 "$2/base.wav" -v 0.25 "$2/over.wav" "$1"
}

# A UI click: a crisp falling tick with a breath of noise.
fx_click() {
    gen "$2/tone.wav" synth 0.02 sine 2200-1200 fade q 0.0005 0.02 0.018
    gen "$2/air.wav" synth 0.004 whitenoise highpass 3000 fade q 0.0003 0.004 0.0035 pad 0 0.016
    sox -R -m -v 0.7 "$2/tone.wav" -v 0.4 "$2/air.wav" "$1"
}

# A fast whoosh: narrow-band noise shifted by a rising carrier (a smooth filter sweep), with some air on top.
fx_woosh1Fast() {
    gen "$2/band.wav" synth 0.34 whitenoise lowpass 700 lowpass 700 gain 6
    sox -R "$2/band.wav" "$2/sweep.wav" synth 0.34 sine amod 900-3200 highpass 500
    gen "$2/air.wav" synth 0.34 pinknoise highpass 4000 gain -18
    sox -R -m "$2/sweep.wav" "$2/air.wav" "$1" fade h 0.12 0.34 0.2 reverb 10
}

# A gentle wave chime for reminders: a soft surf swell under a rising, mellowed E-major pluck arpeggio.
fx_wave() {
    gen "$2/surf.wav" synth 1.8 brownnoise lowpass 700 fade h 0.7 1.8 1.0 gain -10
    gen "$2/n1.wav" synth 1.6 pluck E5 gain -8
    gen "$2/n2.wav" synth 1.5 pluck G#5 gain -8 pad 0.16 0
    gen "$2/n3.wav" synth 1.4 pluck B5 gain -8 pad 0.32 0
    sox -R -m "$2/surf.wav" "$2/n1.wav" "$2/n2.wav" "$2/n3.wav" "$1" lowpass 6000 reverb 35 50 70 pad 0 0.2 \
        fade q 0.005 2.0 0.6
}
