#!/usr/bin/env python3
"""A chat flood through the real program: a room server of our own (zelto-room-server) sends N chat
lines as fast as the socket takes them (plain text, bold, italic, underline, colours and links), and
zelto-host runs a script that waits for the marker line after them and saves the display's text.
For each size and kind of link it prints the total time, the time per 1,000 lines, the lines lost
or changed, the host's peak RSS per line, and, in the same run, the rate of the minimal Qt program
(bench_display_floor_bench) appending the same runs: the floor of this stack.

    bench/flood_bench.py [--build build] [--lines 10000,100000,300000] [--links none,repeated,different]
"""
import argparse
import os
import socket
import subprocess
import sys
import tempfile
import time

MARKER = "FLOOD-DONE-MARKER"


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


def escape(data):
    out = []
    for ch in data:
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\x1b":
            out.append("\\e")
        else:
            out.append(ch)
    return "".join(out)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run_case(build, work, lines, links):
    sent, shown, runs = [], [], []
    for i in range(lines):
        wire, text, line_runs = chat_line(i, links)
        sent.append(wire)
        shown.append(text)
        runs.extend(line_runs)
    script = os.path.join(work, "server.script")
    with open(script, "w") as f:
        f.write("expect <end>\\n\n")
        for at in range(0, lines, 1000):
            f.write("send " + escape("".join(sent[at:at + 1000])) + "\n")
        f.write("send " + escape(MARKER + "\r\n") + "\n")
    runs_file = os.path.join(work, "runs.txt")
    with open(runs_file, "w") as f:
        for flags, colour, text in runs:
            f.write("%s\t%s\t%s\n" % (flags, colour, text.replace("\n", "\\n")))
    port = free_port()
    server = subprocess.Popen([os.path.join(build, "bin", "zelto-room-server"), "--port", str(port),
                               "--script", script], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    document = os.path.join(work, "flood.chat")
    with open(document, "w") as f:
        f.write("type zelto\nserver 127.0.0.1\nport %d\nusername bench\n" % port)
    saved = os.path.join(work, "saved.txt")
    host_script = os.path.join(work, "host.script")
    with open(host_script, "w") as f:
        f.write("wait-text %s 3600\nsave-text %s\nquit\n" % (MARKER, saved))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=work, XDG_DATA_HOME=work)
    start = time.monotonic()
    host = subprocess.run(["/usr/bin/time", "-f", "%M", os.path.join(build, "bin", "zelto-host"), "--script",
                           host_script, document], env=env, capture_output=True, text=True)
    seconds = time.monotonic() - start
    server.kill()
    server.wait()
    peak_kib = int(host.stderr.strip().splitlines()[-1]) if host.stderr.strip() else 0
    try:
        with open(saved, encoding="utf-8", errors="replace") as f:
            display = f.read()
    except OSError:
        display = ""
    begin = display.find(shown[0]) if shown else 0
    got = display[begin:].split("\n") if begin >= 0 else []
    want = "".join(shown).split("\n")[:-1]
    lost = sum(1 for a, b in zip(want, got) if a != b) + max(0, len(want) - len(got))
    floor = subprocess.run([os.path.join(build, "bin", "bench_display_floor_bench"), runs_file],
                           capture_output=True, text=True, env=env)
    floor_bytes, floor_seconds, floor_rate = (float(x) for x in floor.stdout.split()[:3])
    rate = floor_bytes / 1e6 / seconds
    return seconds, lost, peak_kib, floor_seconds, floor_rate, rate


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--lines", default="10000,100000,300000")
    parser.add_argument("--links", default="none,repeated,different")
    args = parser.parse_args()
    print("%-10s %8s %9s %11s %8s %10s %9s %9s %7s" % ("links", "lines", "total s", "s/1000 ln", "lost",
                                                       "KiB/line", "floor s", "floor MB/s", "of floor"))
    for lines in (int(x) for x in args.lines.split(",")):
        for links in args.links.split(","):
            with tempfile.TemporaryDirectory() as work:
                seconds, lost, peak, floor_seconds, floor_rate, rate = run_case(args.build, work, lines, links)
            print("%-10s %8d %9.2f %11.4f %8d %10.3f %9.2f %9.2f %6.0f%%" % (
                links, lines, seconds, seconds / lines * 1000, lost, peak / lines, floor_seconds, floor_rate,
                100 * rate / floor_rate if floor_rate else 0))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
