#!/usr/bin/python3
"""Export, a fresh storage, import, the same figures: two headless runs of the real app, driven by
touches on its 1280x720 stage. The first exports its history from the settings screen into the
documents folder; the second, on a storage with only a plan, imports that file through the picker
and the summary. Their history screens must be the same picture, and the command line's export
of both storages the same CSV.

    transfer_drill.py TAPDOWN_BINARY OUT_DIR"""
import json
import os
import shutil
import subprocess
import sys

SETTINGS = "touch 1220 60"
HISTORY = "touch 1115 60"
BACK = "touch 1106 59"
EXPORT_TILE = "touch 960 206"
IMPORT_TILE = "touch 960 411"
BOX_OK = "touch 640 470"       # the message box's single button
BOX_YES = "touch 450 470"      # Yes, left of No
PICKER_OK = "touch 640 607"


def prepare(path, history, next_workout):
    os.makedirs(path)
    with open(os.path.join(path, "WorkoutHistory.his"), "w") as f:
        f.write(history)
    with open(os.path.join(path, "UserPrefs.json"), "w") as f:
        json.dump({"setupDone": "1", "RunCount": "1", "offeredReminders": "1", "maxPushups": "10",
                   "PROPERTY_CURR_WORKOUT": str(next_workout), "Language": "en_US"}, f)


def main():
    binary, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    home = os.path.join(out, "home")
    documents = os.path.join(out, "documents")
    for d in (home, documents):
        os.makedirs(d)
    env = dict(os.environ)
    env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, ".local/share"),
                "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                "TAPDOWN_DOCUMENTS": documents, "SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "dummy"})

    now = 1767268800000  # where a headless run's virtual clock starts (2026-01-01 12:00 UTC)
    day = 86400000
    done = [(0, 60, 12), (-1, 45, 30), (1, 20, 15), (-1, 9, 41), (2, 3, 17), (-1, 1, 8)]
    seeded = "".join(f"{i}%{now - d * day - 3600000}%{p}\n" for i, d, p in done) + "3%0%18\n4%0%18\n5%0%19\n"
    a, b = os.path.join(out, "a"), os.path.join(out, "b")
    prepare(a, seeded, 3)
    # A fresh storage with the same plan ahead: the history screen's chart marks the next planned total.
    prepare(b, "3%0%18\n4%0%18\n5%0%19\n", 3)

    def replay(storage, name, steps):
        script = os.path.join(out, name + ".txt")
        with open(script, "w") as f:
            f.write("\n".join(steps) + "\n")
        done = subprocess.run([binary, "--headless", "--storage", storage, "--script", script], env=env,
                              cwd=out, capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise AssertionError(f"{name}: exit {done.returncode}\n{done.stderr}")

    replay(a, "export", ["wait 2", SETTINGS, "wait 1", EXPORT_TILE, "wait 0.5", "screenshot a-exported.png",
                         BOX_OK, "wait 0.5", BACK, "wait 1", HISTORY, "wait 3", "screenshot a-history.png"])
    files = os.listdir(documents)
    if len(files) != 1 or not files[0].endswith(".csv"):
        raise AssertionError(f"exported: {files}")
    replay(b, "import", ["wait 2", SETTINGS, "wait 1", IMPORT_TILE, "wait 0.5", "screenshot b-picker.png",
                         PICKER_OK, "wait 0.5", "screenshot b-summary.png", BOX_YES, "wait 0.5",
                         "screenshot b-imported.png", BOX_OK, "wait 0.5", BACK, "wait 1", HISTORY, "wait 3",
                         "screenshot b-history.png"])

    pictures = [open(os.path.join(out, n), "rb").read() for n in ("a-history.png", "b-history.png")]
    if pictures[0] != pictures[1]:
        raise AssertionError("the history screens differ: a-history.png, b-history.png")
    if open(os.path.join(out, "b-summary.png"), "rb").read() == open(os.path.join(out, "b-imported.png"), "rb").read():
        raise AssertionError("the summary was not answered")

    csvs = []
    for storage in (a, b):
        target = os.path.join(out, os.path.basename(storage) + ".csv")
        done = subprocess.run([binary, "--export-history", target, "--storage", storage], env=env,
                              capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise AssertionError(done.stderr)
        csvs.append(open(target, "rb").read())
    if csvs[0] != csvs[1]:
        raise AssertionError("the two histories differ")
    if csvs[0].count(b"\r\n") != 7:
        raise AssertionError(f"exported rows: {csvs[0]!r}")
    print("transfer drill: the same figures after export and import")


if __name__ == "__main__":
    main()
