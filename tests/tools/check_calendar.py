#!/usr/bin/python3
"""Expands the app's calendar files with a real iCalendar library and holds them against the app's
own reminder schedule: over the next 100 days the occurrences are the same instants, at the same
local times.

    check_calendar.py TESTS_BINARY OUT_DIR
runs the test binary's case writer into OUT_DIR, then checks every case it wrote."""
import datetime
import os
import subprocess
import sys
import zoneinfo

import icalendar
import recurring_ical_events


def check(ics_path, schedule_path):
    lines = open(schedule_path).read().split("\n")
    zone = zoneinfo.ZoneInfo(lines[0].split(" ", 1)[1])
    now = int(lines[1].split(" ", 1)[1])
    expected = sorted(int(line) for line in lines[2:] if line.strip())

    calendar = icalendar.Calendar.from_ical(open(ics_path, "rb").read())
    events = [c for c in calendar.walk("VEVENT")]
    assert len(events) == 1, f"{ics_path}: {len(events)} events"
    assert events[0].walk("VALARM"), f"{ics_path}: no alarm"

    start_local = datetime.datetime.fromtimestamp(now, zone)
    midnight = start_local.replace(hour=0, minute=0, second=0, microsecond=0)
    end = (midnight.replace(tzinfo=None) + datetime.timedelta(days=100)).replace(tzinfo=zone)
    occurrences = recurring_ical_events.of(calendar).between(start_local, end)
    got = []
    local_times = set()
    for event in occurrences:
        start = event["DTSTART"].dt
        stamp = int(start.timestamp())
        if stamp > now:
            got.append(stamp)
            local = datetime.datetime.fromtimestamp(stamp, zone)
            local_times.add((local.hour, local.minute))
    got.sort()
    if got != expected:
        missing = sorted(set(expected) - set(got))[:5]
        extra = sorted(set(got) - set(expected))[:5]
        print(f"{os.path.basename(ics_path)}: {len(got)} occurrences, the app schedules {len(expected)};"
              f" missing {missing}, extra {extra}")
        return False
    if len(local_times) != 1:
        print(f"{os.path.basename(ics_path)}: local times vary: {sorted(local_times)}")
        return False
    print(f"{os.path.basename(ics_path)}: {len(got)} occurrences, all at {local_times.pop()}")
    return True


def main():
    binary, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    env = dict(os.environ, TAPDOWN_CALENDAR_CASES=out)
    subprocess.run([binary, "--gtest_filter=ReminderCalendarCases.*"], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    cases = sorted(n[:-4] for n in os.listdir(out) if n.endswith(".ics"))
    if not cases:
        print("no calendar cases written")
        return 1
    ok = all([check(os.path.join(out, c + ".ics"), os.path.join(out, c + ".schedule")) for c in cases])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
