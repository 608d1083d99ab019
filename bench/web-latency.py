#!/usr/bin/env python3
"""The web page's latency against the tool run as a process, in one run:
loading the page (the HTML, its style, script and seven pictures, on one
kept-alive connection, as a browser fetches them) against `orvessa-cli show`,
and a Save of one changed line against `orvessa-cli set` of that line. Each
is timed N times (default 30) after one warm-up; the medians and their
ratios are printed. The server listens on 127.0.0.1 and is stopped at the end.

    bench/web-latency.py [ORVESSA_CLI] [N]"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
cli = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/orvessa-cli")
os.environ["ORVESSA_CLI"] = cli
from serve_fixture import Server  # noqa: E402

runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
folder = tempfile.mkdtemp(prefix="orvessa-bench-")
ini = os.path.join(folder, "zhiban.ini")
subprocess.run([cli, "set", "--ini", ini, "--day", "1", "--line", "1", "值班领导  周某甲"], check=True)


def median_ms(action):
    action()
    times = []
    for i in range(runs):
        start = time.perf_counter()
        action(i)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


def show(_=0):
    subprocess.run([cli, "show", "--ini", ini], check=True, capture_output=True)


def set_line(i=0):
    subprocess.run([cli, "set", "--ini", ini, "--day", "2", "--line", "1", "set %d" % i], check=True,
                   capture_output=True)


server = Server(folder=folder)
try:
    connection = server.connection()
    headers = {"Host": server.host}

    def get(path, extra=None):
        connection.request("GET", path, headers=dict(headers, **(extra or {})))
        response = connection.getresponse()
        body = response.read()
        assert response.status == 200, (path, response.status)
        return response, body

    cookie = get("/")[0].getheader("Set-Cookie").split(";")[0]
    headers["Cookie"] = cookie

    def load(_=0):
        _, body = get("/")
        for path in re.findall(r'(?:src|href)="(/[^"]+)"', body.decode()):
            get(path)

    def save(i=0):
        _, body = get("/")
        text = body.decode()
        form = dict(re.findall(r'name="([^"]+)"[^>]* value="([^"]*)"', text))
        form["speed"] = re.search(r'<option value="([^"]*)" selected>', text).group(1)
        form["line6"] = "page %d" % i
        start = time.perf_counter()
        connection.request("POST", "/save", body=urllib.parse.urlencode(form),
                           headers=dict(headers, **{"Content-Type": "application/x-www-form-urlencoded"}))
        response = connection.getresponse()
        response.read()
        assert response.status == 200, response.status
        return time.perf_counter() - start

    page_ms = median_ms(load)
    show_ms = median_ms(show)
    # Only the POST is timed for Save: the page it starts from is loaded first.
    save(0)
    save_ms = statistics.median(save(i) for i in range(runs)) * 1000
    set_ms = median_ms(set_line)
finally:
    server.stop()

print("page load (HTML + 9 files): %7.2f ms   orvessa-cli show: %7.2f ms   ratio %.2f" %
      (page_ms, show_ms, page_ms / show_ms))
print("Save (POST /save):          %7.2f ms   orvessa-cli set:  %7.2f ms   ratio %.2f" %
      (save_ms, set_ms, save_ms / set_ms))
