#!/usr/bin/env python3
"""A chat flood through the real program. A room server inside this script accepts the client,
reads its login up to "<end>\\n" and sends N chat lines as fast as the socket takes them (plain text,
bold, italic, underline, colours and links), while a reader thread timestamps every line the client
sends. zelto-host runs a script that keeps a tick log (a host timer every 10 ms: the time and the
display's line count), types a line once a tenth of a 100,000-line flood is shown, waits for the
marker line after the flood and saves the display's text.

For each size and kind of link it prints the total time, the time per 1,000 lines at the start (the
first 10% of the lines shown) and at the end (the last 10%) and their ratio, the longest gap between
the host's ticks during the flood, the typed line's latency (the server's arrival time minus the
time it was typed), the lines lost or changed, and the host's peak RSS. In the same run the minimal
Qt program (bench_display_floor_bench) appends the same runs to a bare QTextEdit: the floor of this
stack, with its own start and end times per 1,000 lines. Then it prints the goals beside what was
measured. Times are time.monotonic() in this script and CLOCK_MONOTONIC in the host: one clock.

    bench/flood_bench.py [--build build] [--lines 10000,100000,300000] [--links none,repeated,different]
                         [--repeat N]
"""
import argparse
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

MARKER = "FLOOD-DONE-MARKER"
TYPED = "bench-typed-line"
LOGIN_END = b"<end>\n"
SEND_CHUNK = 64 << 10
TICK_MS = 10
# Floods of at least this many lines get a line typed into them, a tenth of the way in.
TYPE_FROM_LINES = 100000
ACCEPT_SECONDS = 60
LOGIN_LIMIT = 1 << 20
# The host's waits: a minute and 5 ms a line (25 minutes for 300,000 lines), within its longest wait.
HOST_WAIT_BASE_SECONDS = 60
HOST_WAIT_SECONDS_PER_LINE = 0.005
HOST_WAIT_MAX_SECONDS = 3600
HOST_KILL_GRACE_SECONDS = 60
FLOOR_SECONDS = 3600
# what a goal allows
GOAL_LINKS_RATIO = 1.3
GOAL_END_VS_START = 1.5
GOAL_OF_FLOOR = 0.75
GOAL_TICK_GAP = 0.250
GOAL_TYPED_LATENCY = 0.500

CHILDREN = []


def chat_line(i, links):
    """The bytes the server sends, the text the display shows, and the runs of the floor program."""
    kind = i % 4
    if kind == 0:
        name, rest = "user%d" % i, ": a plain message number %d with a few more words\r\n" % i
        return ("<b>%s</b>%s" % (name, rest), name + rest.replace("\r\n", "\n"),
                [("b", "000000", name), ("-", "000000", rest.replace("\r\n", "\n"))])
    if kind == 1:
        name, rest = "user%d" % i, " waves at number %d\r\n" % i
        return ("\x1b[1;32m%s\x1b[0m%s" % (name, rest), name + rest.replace("\r\n", "\n"),
                [("-", "00ff00", name), ("-", "000000", rest.replace("\r\n", "\n"))])
    if kind == 2:
        return ("<i>whisper %d</i> and <u>underlined</u> words\r\n" % i,
                "whisper %d and underlined words\n" % i,
                [("i", "000000", "whisper %d" % i), ("-", "000000", " and "), ("u", "000000", "underlined"),
                 ("-", "000000", " words\n")])
    text = "link %d" % i
    if links == "none":
        return ("see %s now\r\n" % text, "see %s now\n" % text,
                [("-", "000000", "see %s now\n" % text)])
    url = "http://example.org/page/%d" % (i % 16 if links == "repeated" else i)
    return ('see <a href="%s">%s</a> now\r\n' % (url, text), "see %s now\n" % text,
            [("-", "000000", "see "), ("l", "008080", text), ("-", "000000", " now\n")])


class FloodServer:
    """One client: a reader thread that timestamps every line it sends, and a sender thread that
    waits for the end of the login, then sends the flood."""

    def __init__(self, flood):
        self.flood = flood
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.listener.settimeout(ACCEPT_SECONDS)
        self.port = self.listener.getsockname()[1]
        self.connection = None
        self.logged_in = threading.Event()
        self.closed = threading.Event()
        self.lines = []  # (monotonic seconds, line) as they arrived
        self.send_start = None
        self.send_end = None
        self.error = None
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        try:
            self.connection, _ = self.listener.accept()
        except OSError as error:
            self.error = "no client came: %s" % error
            self.closed.set()
            return
        threading.Thread(target=self.send, daemon=True).start()
        self.read()

    def read(self):
        pending = b""
        seen = b""
        try:
            while True:
                data = self.connection.recv(65536)
                if not data:
                    break
                now = time.monotonic()
                if not self.logged_in.is_set():
                    seen = (seen + data)[-LOGIN_LIMIT:]
                    if LOGIN_END in seen:
                        self.logged_in.set()
                pending += data
                *complete, pending = pending.split(b"\n")
                for line in complete:
                    self.lines.append((now, line.rstrip(b"\r").decode("utf-8", "replace")))
        except OSError:
            pass
        self.closed.set()

    def send(self):
        if not self.logged_in.wait(ACCEPT_SECONDS):
            self.error = "the client sent no login"
            return
        self.send_start = time.monotonic()
        try:
            view = memoryview(self.flood)
            for at in range(0, len(view), SEND_CHUNK):
                self.connection.sendall(view[at:at + SEND_CHUNK])
        except OSError as error:
            self.error = "sending failed: %s" % error
        self.send_end = time.monotonic()

    def arrival_of(self, text):
        return next((at for at, line in self.lines if text in line), None)

    def close(self):
        for s in (self.connection, self.listener):
            if s is not None:
                try:
                    s.close()
                except OSError:
                    pass


def start_child(command, **kwargs):
    child = subprocess.Popen(command, **kwargs)
    CHILDREN.append(child)
    return child


def wait_child(child, seconds, give_up=lambda: False):
    """Waits (bounded) for a child; returns its exit status and peak RSS in KiB, or kills it when the
    time is up or give_up() says there is no point waiting."""
    deadline = time.monotonic() + seconds
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid == child.pid:
            child.returncode = os.waitstatus_to_exitcode(status)
            CHILDREN.remove(child)
            return child.returncode, usage.ru_maxrss
        if time.monotonic() > deadline or give_up():
            child.kill()
            child.wait()
            CHILDREN.remove(child)
            return None, 0
        time.sleep(0.05)


def kill_children(*_):
    for child in list(CHILDREN):
        if child.poll() is None:
            child.kill()
            child.wait()
    if _:
        sys.exit(1)


def read_ticks(path):
    ticks = []
    try:
        with open(path) as f:
            for line in f:
                words = line.split()
                if len(words) == 2:
                    ticks.append((float(words[0]), int(words[1])))
    except OSError:
        pass
    return ticks


def read_times(path):
    times = {}
    try:
        with open(path) as f:
            for line in f:
                words = line.split()
                if len(words) == 2:
                    times[words[0]] = float(words[1])
    except OSError:
        pass
    return times


def time_reaching(ticks, count):
    """When the display's line count passed count: between the tick before and the first tick that
    shows it, in proportion to the lines between them (as the floor program measures it too)."""
    for i, (at, lines) in enumerate(ticks):
        if lines < count:
            continue
        if i == 0:
            return at
        before, before_lines = ticks[i - 1]
        return before + (at - before) * (count - before_lines) / (lines - before_lines)
    return None


def longest_gap(ticks, start, end):
    during = [at for at, _ in ticks if start <= at <= end]
    # the first tick after the end closes the last gap
    after = next((at for at, _ in ticks if at > end), None)
    if after is not None:
        during.append(after)
    return max((b - a for a, b in zip(during, during[1:])), default=None)


def compare(display, shown):
    """Lines of the flood missing from the display or shown otherwise."""
    got = [line for line in display.split("\n") if TYPED not in line]
    want = "".join(shown).split("\n")[:-1]
    if not want:
        return 0
    begin = next((i for i, line in enumerate(got) if line == want[0]), None)
    if begin is None:
        return len(want)
    got = got[begin:begin + len(want)]
    return sum(1 for a, b in zip(want, got) if a != b) + len(want) - len(got)


def host_wait_seconds(lines):
    return int(min(HOST_WAIT_BASE_SECONDS + lines * HOST_WAIT_SECONDS_PER_LINE, HOST_WAIT_MAX_SECONDS))


def run_host(build, work, server, steps, timeout):
    document = os.path.join(work, "flood.chat")
    with open(document, "w") as f:
        f.write("type zelto\nserver 127.0.0.1\nport %d\nusername bench\n" % server.port)
    script = os.path.join(work, "host.script")
    with open(script, "w") as f:
        f.write("\n".join(steps) + "\n")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=work, XDG_DATA_HOME=work,
               XDG_CACHE_HOME=work, XDG_RUNTIME_DIR=work, TMPDIR=work)
    errors = os.path.join(work, "host.err")
    with open(errors, "w") as err:
        host = start_child([os.path.join(build, "bin", "zelto-host"), "--script", script, document], env=env,
                           stdout=subprocess.DEVNULL, stderr=err)
        # a client that never came or a server that could not send: the host waits for nothing
        status, peak_kib = wait_child(host, timeout, lambda: server.error is not None)
    with open(errors) as f:
        error_text = f.read().strip()
    return status, peak_kib, error_text


def run_case(build, work, lines, links, base_lines):
    """One flood; base_lines is what the display shows before it (learnt from an empty flood)."""
    sent, shown, runs = [], [], []
    for i in range(lines):
        wire, text, line_runs = chat_line(i, links)
        sent.append(wire)
        shown.append(text)
        runs.extend(line_runs)
    server = FloodServer(("".join(sent) + MARKER + "\r\n").encode())
    ticks_file = os.path.join(work, "ticks.txt")
    times_file = os.path.join(work, "times.txt")
    saved = os.path.join(work, "saved.txt")
    steps = ["tick-log %s %d" % (ticks_file, TICK_MS)]
    typed = lines >= TYPE_FROM_LINES
    if typed:
        steps += ["wait-lines %d %d" % (base_lines + lines // 10, host_wait_seconds(lines)),
                  "log-time %s typed" % times_file, "type %s" % TYPED, "key Return"]
    steps += ['wait-text "%s" %d' % (MARKER, host_wait_seconds(lines)), "log-time %s done" % times_file,
              "save-text %s" % saved, "quit"]
    try:
        status, peak_kib, error_text = run_host(build, work, server, steps,
                                                2 * host_wait_seconds(lines) + HOST_KILL_GRACE_SECONDS)
        server.closed.wait(10)
    finally:
        server.close()
    ticks = read_ticks(ticks_file)
    times = read_times(times_file)
    try:
        with open(saved, encoding="utf-8", errors="replace") as f:
            display = f.read()
    except OSError:
        display = ""
    result = {"lines": lines, "links": links, "status": status, "error": server.error or error_text,
              "peak_kib": peak_kib, "lost": compare(display, shown), "shown_text": "".join(shown),
              "runs": runs}
    start = server.send_start
    reach = lambda k: time_reaching(ticks, base_lines + k)
    at_tenth, at_nine_tenths, at_end = reach(lines // 10), reach(lines - lines // 10), reach(lines)
    if at_end is None:
        at_end = times.get("done")
    if start is not None and at_end is not None:
        result["total"] = at_end - start
        tenth = lines / 10 / 1000
        if at_tenth is not None and tenth > 0:
            result["start_per_1000"] = (at_tenth - start) / tenth
        if at_nine_tenths is not None and tenth > 0:
            result["end_per_1000"] = (at_end - at_nine_tenths) / tenth
        result["tick_gap"] = longest_gap(ticks, start, at_end)
    if typed and "typed" in times:
        arrived = server.arrival_of(TYPED)
        result["typed_latency"] = arrived - times["typed"] if arrived is not None else None
        result["typed_latency_missing"] = arrived is None
        shown_then = [lines_then for at, lines_then in ticks if at <= times["typed"]]
        result["typed_at_line"] = shown_then[-1] - base_lines if shown_then else None
    return result


def calibrate(build, work):
    """What the display shows before a flood, and the host's peak RSS without one."""
    server = FloodServer((MARKER + "\r\n").encode())
    ticks_file = os.path.join(work, "ticks.txt")
    steps = ["tick-log %s %d" % (ticks_file, TICK_MS), 'wait-text "%s" 60' % MARKER, "quit"]
    try:
        status, peak_kib, error_text = run_host(build, work, server, steps, 180)
    finally:
        server.close()
    ticks = read_ticks(ticks_file)
    if status != 0 or not ticks:
        sys.exit("flood_bench: the host did not show an empty flood's marker (status %s): %s"
                 % (status, error_text))
    # the marker is the flood's last line: what came before it is the display's own
    return ticks[-1][1] - 1, peak_kib


def run_floor(build, work, runs, lines):
    runs_file = os.path.join(work, "runs.txt")
    with open(runs_file, "w") as f:
        for flags, colour, text in runs:
            f.write("%s\t%s\t%s\n" % (flags, colour, text.replace("\n", "\\n")))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = os.path.join(work, "floor.out")
    with open(out, "w") as f:
        floor = start_child([os.path.join(build, "bin", "bench_display_floor_bench"), runs_file], env=env,
                            stdout=f, stderr=subprocess.DEVNULL)
        status, _ = wait_child(floor, FLOOR_SECONDS)
    with open(out) as f:
        words = f.read().split()
    if status != 0 or len(words) < 5:
        return None
    return {"bytes": int(words[0]), "seconds": float(words[1]), "rate": float(words[2]),
            "start_per_1000": float(words[3]), "end_per_1000": float(words[4])}


def number(value, form):
    return form % value if value is not None else "-"


def ratio(a, b):
    return a / b if a is not None and b else None


def print_row(r):
    floor = r.get("floor") or {}
    of_floor = ratio(floor.get("seconds"), r.get("total"))
    print("%-9s %7d %8s %6s %8s %8s %6s %8s %8s %7s %7s %8s %8s %6s %7s %6s" % (
        r["links"], r["lines"], number(r.get("total"), "%.2f"),
        number(ratio(floor.get("bytes"), r.get("total")) and floor["bytes"] / r["total"] / 1e6, "%.2f"), number(r.get("start_per_1000"), "%.4f"),
        number(r.get("end_per_1000"), "%.4f"), number(ratio(r.get("end_per_1000"), r.get("start_per_1000")),
                                                       "%.2f"),
        number(r.get("tick_gap") and r["tick_gap"] * 1000, "%.0f"),
        number(r.get("typed_latency") and r["typed_latency"] * 1000, "%.0f") if "typed_latency" in r else "",
        r["lost"], number(r["peak_kib"] / 1024, "%.0f"), number(r.get("rss_per_line"), "%.0f"),
        number(floor.get("seconds"), "%.2f"), number(floor.get("rate"), "%.2f"),
        number(ratio(floor.get("end_per_1000"), floor.get("start_per_1000")), "%.2f"),
        number(of_floor and of_floor * 100, "%.0f%%")))
    if r.get("status") != 0:
        print("          host status %s: %s" % (r.get("status"), r.get("error") or "-"))
    if r.get("typed_latency_missing"):
        print("          the typed line never reached the server")
    sys.stdout.flush()


def verdict(value, goal, below=True):
    if value is None:
        return "not measured"
    return "met" if (value <= goal if below else value >= goal) else "MISSED"


def median(values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return None
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2


def median_result(runs):
    """A case's runs as one: the median of each time, the worst of the losses and of the status."""
    merged = dict(runs[0])
    for key in ("total", "start_per_1000", "end_per_1000", "tick_gap", "typed_latency", "typed_at_line",
                "peak_kib", "rss_per_line"):
        if any(key in r for r in runs):
            merged[key] = median(r.get(key) for r in runs)
    merged["lost"] = max(r["lost"] for r in runs)
    floors = [r["floor"] for r in runs if r.get("floor")]
    merged["floor"] = {key: median(f[key] for f in floors) for key in floors[0]} if floors else None
    return merged


def print_goals(results, repeat):
    print("\ngoals (measured in this run%s):" % (", the median of %d runs a case" % repeat if repeat > 1 else ""))
    by = {(r["lines"], r["links"]): r for r in results}
    for lines in sorted({r["lines"] for r in results}):
        none, different = by.get((lines, "none")), by.get((lines, "different"))
        if none and different:
            value = ratio(different.get("total"), none.get("total"))
            floors = ratio((different.get("floor") or {}).get("seconds"), (none.get("floor") or {}).get("seconds"))
            print("  %7d lines: links different / none = %s (goal <= %.1f at 300,000: %s; the floor's %s)" % (
                lines, number(value, "%.2f"), GOAL_LINKS_RATIO,
                verdict(value, GOAL_LINKS_RATIO) if lines >= 300000 else "-", number(floors, "%.2f")))
    for r in results:
        floor = r.get("floor") or {}
        ours = ratio(r.get("end_per_1000"), r.get("start_per_1000"))
        theirs = ratio(floor.get("end_per_1000"), floor.get("start_per_1000"))
        of_floor = ratio(floor.get("seconds"), r.get("total"))
        line = "  %7d %-9s end/start %s (goal <= %.1f: %s; floor's %s: %s)  of floor %s (goal >= %d%%: %s)" % (
            r["lines"], r["links"], number(ours, "%.2f"), GOAL_END_VS_START, verdict(ours, GOAL_END_VS_START),
            number(theirs, "%.2f"), verdict(ours, theirs) if theirs is not None else "not measured",
            number(of_floor and of_floor * 100, "%.0f%%"), GOAL_OF_FLOOR * 100,
            verdict(of_floor, GOAL_OF_FLOOR, below=False))
        if r["lines"] == 100000:
            line += "  tick gap %s ms (goal < %d: %s)  typed %s ms (goal < %d: %s)" % (
                number(r.get("tick_gap") and r["tick_gap"] * 1000, "%.0f"), GOAL_TICK_GAP * 1000,
                verdict(r.get("tick_gap"), GOAL_TICK_GAP), number(
                    r.get("typed_latency") and r["typed_latency"] * 1000, "%.0f"), GOAL_TYPED_LATENCY * 1000,
                verdict(r.get("typed_latency"), GOAL_TYPED_LATENCY))
            line += " (typed with %s of its lines shown)" % number(r.get("typed_at_line"), "%d")
        line += "  lost %d (goal 0: %s)" % (r["lost"], "met" if r["lost"] == 0 else "MISSED")
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    parser.add_argument("--lines", default="10000,100000,300000")
    parser.add_argument("--links", default="none,repeated,different")
    parser.add_argument("--repeat", type=int, default=1, help="runs of each case; the goals take their median")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, kill_children)
    signal.signal(signal.SIGINT, kill_children)
    results = []
    try:
        with tempfile.TemporaryDirectory() as work:
            base_lines, idle_kib = calibrate(args.build, work)
        print("the display shows %d lines before a flood; the host's peak RSS without one is %.0f MiB"
              % (base_lines, idle_kib / 1024))
        print("%-9s %7s %8s %6s %8s %8s %6s %8s %8s %7s %7s %8s %8s %6s %7s %6s" % (
            "links", "lines", "total s", "MB/s", "s/1k beg", "s/1k end", "end/b", "gap ms", "typed ms", "lost",
            "RSS MiB", "B/line", "floor s", "fl MB/s", "fl e/b", "ours"))
        for lines in (int(x) for x in args.lines.split(",")):
            for links in args.links.split(","):
                runs = []
                for _ in range(max(args.repeat, 1)):
                    with tempfile.TemporaryDirectory() as work:
                        r = run_case(args.build, work, lines, links, base_lines)
                        r["rss_per_line"] = (r["peak_kib"] - idle_kib) * 1024 / lines if r["peak_kib"] else None
                        r["floor"] = run_floor(args.build, work, r.pop("runs"), lines)
                    r.pop("shown_text")
                    runs.append(r)
                    print_row(r)
                results.append(median_result(runs))
        print_goals(results, args.repeat)
    finally:
        kill_children()


if __name__ == "__main__":
    main()
