"""Starts orvessa-cli serve on 127.0.0.1 and stops it again, for the web tests."""
import http.client
import os
import re
import select
import signal
import subprocess
import tempfile
import time

CLI = os.environ.get("ORVESSA_CLI", "orvessa-cli")


class Server:
    """orvessa-cli serve with `args`, in a folder of its own holding zhiban.ini."""

    def __init__(self, *args, folder=None, command=None):
        self.folder = folder or tempfile.mkdtemp(prefix="orvessa-web-")
        self.ini = os.path.join(self.folder, "zhiban.ini")
        self.process = subprocess.Popen(
            [*(command or [CLI]), "serve", "--ini", "zhiban.ini", "--listen", "127.0.0.1:0", *args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.folder)
        ready, _, _ = select.select([self.process.stdout], [], [], 60)
        line = self.process.stdout.readline().decode() if ready else ""
        match = re.fullmatch(r"serving http://127\.0\.0\.1:(\d+)/\r?\n", line)
        if not match:
            self.process.kill()
            raise AssertionError("serve printed %r; stderr %r" % (line, self.process.stderr.read()))
        self.port = int(match.group(1))
        self.host = "127.0.0.1:%d" % self.port

    def connection(self, timeout=10):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def request(self, method, path, body=None, headers=None):
        """(status, headers as a dict of lists, body bytes) on a new connection."""
        connection = self.connection()
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        got = {}
        for name, value in response.getheaders():
            got.setdefault(name.lower(), []).append(value)
        data = response.read()
        connection.close()
        return response.status, got, data

    def stop(self):
        """SIGTERM; the seconds it took to end and its exit status. What it
        wrote on stderr is then in `errors`."""
        start = time.monotonic()
        self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = self.process.wait()
        self.errors = self.process.stderr.read().decode(errors="replace")
        self.process.stdout.close()
        self.process.stderr.close()
        return time.monotonic() - start, status

    def ini_bytes(self):
        with open(self.ini, "rb") as f:
            return f.read()


class VirtualPanel:
    """orvessa-cli panel on a pseudo-terminal of its own, for `count` uploads,
    their pages into `out`."""

    def __init__(self, count, out):
        self.process = subprocess.Popen([CLI, "panel", "--count", str(count), "--out", out],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.device = self.next_line()
        if not self.device.startswith("/dev/pts/"):
            self.stop()
            raise AssertionError("panel printed %r" % self.device)

    def next_line(self, timeout=30):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        return self.process.stdout.readline().decode().strip() if ready else ""

    def next_upload(self):
        """The clock of the next upload it decoded, "2027-01-06 10:00:00"."""
        line = self.next_line()
        clock = re.match(r"upload \d+: (\d{4}-\d\d-\d\d) \(weekday \d\) (\d\d:\d\d:\d\d)", line)
        if not clock:
            raise AssertionError("panel printed %r" % line)
        return clock.group(1) + " " + clock.group(2)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()


def cli(*args, cwd=None, input=None):
    return subprocess.run([CLI, *args], cwd=cwd, input=input, capture_output=True, timeout=60)
