#!/usr/bin/python3
"""The history's command line against the real binary, in temporary storage folders with HOME and
the XDG folders pointed at a temporary home: the exported CSV read back by Python's csv module
(RFC 4180), the same moments, kinds and push-ups as the stored history; export never over a file;
import with and without --yes, twice, a file with nothing to take, bad usage, and the refusal while
the storage lock is held (the flock the app takes on tapdown.lock).

    check_history_cli.py TAPDOWN_BINARY OUT_DIR"""
import csv
import datetime
import fcntl
import os
import shutil
import subprocess
import sys
import zoneinfo

ZONE = "Europe/Berlin"

# The stored history: done workouts of both kinds (one across summer time, one with milliseconds),
# then the plan.
DONE = [
    (0, 1740816000000, 12),  # 2025-03-01 09:00 +01:00
    (-1, 1751371200123, 40),  # 2025-07-01 14:00:00.123 +02:00
    (1, 1764576000000, 15),
    (999999999, 1764662400000, 9),  # an imported planned one
]
PLAN = [(2, 0, 16), (3, 0, 16), (4, 0, 17)]


def his(records):
    return "".join(f"{i}%{d}%{p}\n" for i, d, p in records)


class Runner:
    def __init__(self, binary, out):
        self.binary = binary
        self.out = out
        home = os.path.join(out, "home")
        self.env = dict(os.environ)
        self.env.update({
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local/state"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "TZ": ZONE,
            "SDL_AUDIODRIVER": "dummy",
            "SDL_VIDEODRIVER": "dummy",
        })
        for key in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
            os.makedirs(self.env[key], mode=0o700, exist_ok=True)

    def run(self, *args):
        done = subprocess.run([self.binary, *args], env=self.env, capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout, done.stderr


def storage(out, name, records=None):
    path = os.path.join(out, name)
    os.makedirs(path)
    if records is not None:
        with open(os.path.join(path, "WorkoutHistory.his"), "w") as f:
            f.write(his(records))
    return path


def stored(path):
    try:
        return open(os.path.join(path, "WorkoutHistory.his")).read()
    except FileNotFoundError:
        return None


def expect(cond, what):
    if not cond:
        raise AssertionError(what)


def check_csv(path):
    """The rows of an exported file, checked against the stored done workouts."""
    raw = open(path, "rb").read()
    expect(raw.startswith(b"date,kind,pushups\r\n"), "header and CRLF")
    with open(path, newline="") as f:
        rows = list(csv.reader(f, strict=True))
    expect(rows[0] == ["date", "kind", "pushups"], f"header {rows[0]}")
    body = rows[1:]
    expect(len(body) == len(DONE), f"{len(body)} rows")
    zone = zoneinfo.ZoneInfo(ZONE)
    for (ident, ms, pushups), row in zip(DONE, body):
        expect(len(row) == 3, f"row {row}")
        when = datetime.datetime.fromisoformat(row[0])
        expect(when.utcoffset() is not None, f"offset in {row[0]}")
        expect(round(when.timestamp() * 1000) == ms, f"{row[0]} is not {ms}")
        # The offset is the local one at that moment, and the wall time is the local wall time.
        local = datetime.datetime.fromtimestamp(ms / 1000, zone)
        expect(when.utcoffset() == local.utcoffset(), f"{row[0]}: offset {local.utcoffset()}")
        expect(when.replace(tzinfo=None) == local.replace(tzinfo=None), f"{row[0]}: wall time {local}")
        expect(row[1] == ("freestyle" if ident == -1 else "planned"), f"kind {row[1]}")
        expect(int(row[2]) == pushups, f"pushups {row[2]}")
    return raw


def main():
    binary, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    r = Runner(binary, out)

    # Export: the CSV reads back; a second export onto the same file is refused and changes nothing.
    source = storage(out, "source", DONE + PLAN)
    exported = os.path.join(out, "history.csv")
    code, stdout, stderr = r.run("--export-history", exported, "--storage", source)
    expect(code == 0, f"export: {code} {stderr}")
    expect("4 workouts" in stdout, stdout)
    first = check_csv(exported)
    code, _, stderr = r.run("--export-history", exported, "--storage", source)
    expect(code == 1 and "exists" in stderr, f"export over a file: {code} {stderr}")
    expect(open(exported, "rb").read() == first, "the existing file was changed")
    expect(stored(source) == his(DONE + PLAN), "export changed the history")

    # Import without --yes: the summary, nothing changed.
    target = storage(out, "target", PLAN)
    code, stdout, stderr = r.run("--import-history", exported, "--storage", target)
    expect(code == 0, f"dry import: {code} {stderr}")
    expect("4 new workouts from 2025-03-01 to 2025-12-02" in stdout, stdout)
    expect(stored(target) == his(PLAN), "a dry import changed the history")
    # With --yes: taken, the plan kept behind; the export of it is the same file.
    code, stdout, stderr = r.run("--import-history", exported, "--storage", target, "--yes")
    expect(code == 0 and "4 workouts imported" in stdout, f"import: {code} {stdout} {stderr}")
    expected = [(-1 if i == -1 else 999999999, d, p) for i, d, p in DONE] + PLAN
    expect(stored(target) == his(expected), f"imported history:\n{stored(target)}")
    again = os.path.join(out, "again.csv")
    code, _, stderr = r.run("--export-history", again, "--storage", target)
    expect(code == 0 and open(again, "rb").read() == first, f"re-export differs: {stderr}")
    # Twice: nothing new, nothing written.
    code, stdout, _ = r.run("--import-history", exported, "--storage", target, "--yes")
    expect(code == 0 and "no new workouts" in stdout and "0 workouts imported" in stdout, stdout)
    expect(stored(target) == his(expected), "a second import changed the history")

    # Bad rows are listed by line; a file with nothing to take ends with 1.
    bad = os.path.join(out, "bad.csv")
    with open(bad, "w", newline="") as f:
        f.write("date,kind,pushups\r\n2025-01-01T10:00:00+01:00,jogging,5\r\n2099-01-01T10:00:00Z,planned,5\r\n")
    code, stdout, _ = r.run("--import-history", bad, "--storage", target, "--yes")
    expect(code == 1 and "2 rows skipped: lines 2, 3" in stdout, f"bad file: {code} {stdout}")
    code, _, stderr = r.run("--import-history", os.path.join(out, "missing.csv"), "--storage", target)
    expect(code == 1, f"missing file: {code} {stderr}")
    expect(stored(target) == his(expected), "a refused import changed the history")

    # Bad usage.
    for args in (["--yes"], ["--import-history", bad, "--export-history", again], ["--export-history"],
                 ["--import-history", bad, "--yes=no"]):
        code, _, _ = r.run(*args, "--storage", target)
        expect(code == 2, f"{args}: {code}")

    # The storage held as a running app holds it: both refused, nothing written.
    with open(os.path.join(target, "tapdown.lock"), "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        code, _, stderr = r.run("--import-history", exported, "--storage", target, "--yes")
        expect(code == 1 and "running" in stderr, f"import while locked: {code} {stderr}")
        locked_export = os.path.join(out, "locked.csv")
        code, _, stderr = r.run("--export-history", locked_export, "--storage", target)
        expect(code == 1 and not os.path.exists(locked_export), f"export while locked: {code} {stderr}")
    expect(stored(target) == his(expected), "a locked import changed the history")
    # Nothing reached the real home: the default storage was never made.
    expect(not os.path.exists(os.path.join(r.env["XDG_DATA_HOME"], "tapdown")), "the default storage was used")
    print("history command line: all checks passed")


if __name__ == "__main__":
    main()
