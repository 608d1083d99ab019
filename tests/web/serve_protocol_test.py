"""orvessa-cli serve at the protocol: every refusal of the office network's
rules is a 4xx that changes nothing, and every answer carries the headers
that keep a browser from misusing it."""
import datetime
import html
import json
import os
import re
import socket
import shutil
import stat
import tempfile
import time
import unittest
import urllib.parse
import zlib

from serve_fixture import Server, VirtualPanel, cli

FORM = "application/x-www-form-urlencoded"


def page_form(body):
    """The fields of the week's form as the page gives them."""
    text = body.decode()
    fields = {}
    for name, value in re.findall(r'<input type="(?:hidden|text|number)" name="([^"]+)"[^>]* value="([^"]*)"', text):
        fields[name] = html.unescape(value)
    fields["speed"] = re.search(r'<option value="([^"]*)" selected>', text).group(1)
    return fields


class ProtocolTest(unittest.TestCase):
    def setUp(self):
        self.server = Server()
        cli("set", "--ini", self.server.ini, "--day", "3", "--line", "2", "原来的")

    def tearDown(self):
        took, status = self.server.stop()
        shutil.rmtree(self.server.folder)
        self.assertLess(took, 2, "serve ended %.1f s after SIGTERM" % took)
        self.assertEqual(status, 0)

    def assertSafeHeaders(self, headers):
        policy = headers.get("content-security-policy", [""])[0]
        self.assertRegex(policy, r"default-src '(none|self)'")
        self.assertIn("frame-ancestors 'none'", policy)
        self.assertEqual(headers.get("x-content-type-options"), ["nosniff"])
        self.assertNotIn("no-referrer", headers.get("referrer-policy", [""])[0])

    def open_page(self):
        status, headers, body = self.server.request("GET", "/", headers={"Host": self.server.host})
        self.assertEqual(status, 200)
        cookie = headers["set-cookie"][0]
        self.assertIn("HttpOnly", cookie)
        self.assertIn("SameSite=Strict", cookie)
        return cookie.split(";")[0], page_form(body)

    def test_each_refusal_is_a_4xx_that_changes_nothing(self):
        cookie, form = self.open_page()
        form["line1"] = "改了"
        good = {"Host": self.server.host, "Cookie": cookie, "Content-Type": FORM}
        without_token = {k: v for k, v in form.items() if k != "token"}
        wrong_token = dict(form, token="0" * 64)
        cases = [
            ("no token", "/save", without_token, good, 403),
            ("a wrong token", "/save", wrong_token, good, 403),
            ("another browser's session", "/save", form, dict(good, Cookie="orvessa_session=" + "1" * 64), 403),
            ("no session", "/send", form, {k: v for k, v in good.items() if k != "Cookie"}, 403),
            ("a foreign Origin", "/save", form, dict(good, Origin="http://evil.example"), 403),
            ("Origin null", "/save", form, dict(good, Origin="null"), 403),
            ("Origin of another port", "/send", form, dict(good, Origin="http://127.0.0.1:1"), 403),
            ("a foreign Host", "/save", form, dict(good, Host="evil.example:%d" % self.server.port), 421),
            ("a Host without the port", "/save", form, dict(good, Host="127.0.0.1"), 421),
        ]
        before = self.server.ini_bytes()
        for what, path, fields, headers, expected in cases:
            with self.subTest(what):
                status, got, body = self.server.request("POST", path, urllib.parse.urlencode(fields), headers)
                self.assertEqual(status, expected)
                self.assertSafeHeaders(got)
                self.assertNotIn("原来的", body.decode(errors="replace"))
                self.assertEqual(self.server.ini_bytes(), before)

        # The same form with its token, its session and its own Origin is taken.
        status, got, body = self.server.request(
            "POST", "/save", urllib.parse.urlencode(form), dict(good, Origin="http://" + self.server.host))
        self.assertEqual(status, 200)
        self.assertSafeHeaders(got)
        self.assertNotEqual(self.server.ini_bytes(), before)

    def test_the_page_shows_each_panel_as_the_send_record_has_it(self):
        # A send by the tool, not by the page: the page reads the record.
        device = os.path.join(self.server.folder, "no-such-tty")
        sent = cli("send", "--ini", self.server.ini, "--device", device, "--wait", "0")
        self.assertEqual(sent.returncode, 1, sent.stderr)
        status, _, body = self.server.request("GET", "/", headers={"Host": self.server.host})
        self.assertEqual(status, 200)
        section = body.decode().split('<section id="status">', 1)[1].split("</section>", 1)[0]
        self.assertIn(html.escape(device) + ": 发送失败（", section)
        self.assertIn("Com error", section)
        self.assertIn("从未发送成功", section)
        # A send to a network server that never said the bytes left its line, as its record line has it.
        fields = ["2", "2027-01-04 00:05:02 +08:00", "cli", "rfc2217://127.0.0.1:2217", "2027-01-04", "sent", "3.1",
                  "", ",".join(["ini"] * 7), ",".join(["61"] * 28), "unconfirmed", ""]
        line = "\t".join(fields)
        with open(self.server.ini + ".sends", "a", encoding="utf-8") as record:
            record.write("%s\t%08x\n" % (line, zlib.crc32(line.encode())))
        body = self.server.request("GET", "/", headers={"Host": self.server.host})[2].decode()
        self.assertIn("rfc2217://127.0.0.1:2217: 已发送 2027-01-04 这一周（2027-01-04 00:05:02 +08:00）"
                      "（网络串口服务器未确认送达）", body)

    def test_a_foreign_host_gets_no_page_content(self):
        for host in ["evil.example:%d" % self.server.port, "", "127.0.0.1.evil.example:%d" % self.server.port]:
            for path in ["/", "/day/1.png", "/login"]:
                with self.subTest(host=host, path=path):
                    status, headers, body = self.server.request("GET", path, headers={"Host": host})
                    self.assertIn(status, (403, 421))
                    self.assertSafeHeaders(headers)
                    self.assertNotIn("set-cookie", headers)
                    self.assertNotIn(b"<", body)
        for host in [self.server.host, "localhost:%d" % self.server.port]:
            with self.subTest(host=host):
                self.assertEqual(self.server.request("GET", "/", headers={"Host": host})[0], 200)

    def test_a_body_over_1_mib_is_refused_quickly_and_the_server_goes_on(self):
        cookie, form = self.open_page()
        before = self.server.ini_bytes()
        start = time.monotonic()
        status, headers, _ = self.server.request(
            "POST", "/save", b"x" * (2 << 20), {"Host": self.server.host, "Cookie": cookie, "Content-Type": FORM})
        self.assertLess(time.monotonic() - start, 2)
        self.assertEqual(status, 413)
        self.assertSafeHeaders(headers)
        self.assertEqual(self.server.ini_bytes(), before)
        self.assertEqual(self.server.request("GET", "/", headers={"Host": self.server.host})[0], 200)

    def test_stalled_clients_do_not_hold_up_a_request(self):
        stalled = []
        try:
            # Half a header, or the header and part of the body.
            halves = ["GET / HTTP/1.1\r\nHo",
                      "POST /save HTTP/1.1\r\nHost: %s\r\nContent-Length: 100\r\n\r\nline1=" % self.server.host]
            for i in range(50):
                s = socket.create_connection(("127.0.0.1", self.server.port), timeout=5)
                s.sendall(halves[i % 2].encode())
                stalled.append(s)
            start = time.monotonic()
            status, headers, _ = self.server.request("GET", "/", headers={"Host": self.server.host})
            self.assertEqual(status, 200)
            self.assertLess(time.monotonic() - start, 2)
            status, _, _ = self.server.request("GET", "/day/4.png", headers={"Host": self.server.host})
            self.assertEqual(status, 200)
            self.assertLess(time.monotonic() - start, 2)
        finally:
            for s in stalled:
                s.close()

    def test_oversized_headers_and_bad_requests_are_refused_with_the_headers(self):
        cases = [
            ("GET / HTTP/1.1\r\nHost: %s\r\nX-Big: %s\r\n\r\n" % (self.server.host, "y" * 20000), 431),
            ("NOT A REQUEST\r\n\r\n", 400),
            ("GET / HTTP/1.1\r\nHost: %s\r\nHost: %s\r\n\r\n" % (self.server.host, self.server.host), 400),
            ("PUT / HTTP/1.1\r\nHost: %s\r\nContent-Length: 0\r\n\r\n" % self.server.host, 405),
        ]
        for raw, expected in cases:
            with self.subTest(expected=expected):
                with socket.create_connection(("127.0.0.1", self.server.port), timeout=5) as s:
                    s.sendall(raw.encode())
                    answer = b""
                    while b"\r\n\r\n" not in answer:
                        chunk = s.recv(4096)
                        if not chunk:
                            break
                        answer += chunk
                head = answer.split(b"\r\n\r\n")[0].decode().lower()
                self.assertTrue(head.startswith("http/1.1 %d" % expected), head)
                self.assertIn("content-security-policy: default-src 'none'", head)
                self.assertIn("x-content-type-options: nosniff", head)

    def test_a_refused_line_is_named_by_day_and_line_and_nothing_is_written(self):
        cookie, form = self.open_page()
        form["line10"] = "한국"
        form["line2"] = "<b>粗</b>"
        before = self.server.ini_bytes()
        status, headers, body = self.server.request(
            "POST", "/save", urllib.parse.urlencode(form), {"Host": self.server.host, "Cookie": cookie, "Content-Type": FORM})
        self.assertEqual(status, 422)
        self.assertIn("星期三 第2行", body.decode())
        self.assertIn("&lt;b&gt;粗&lt;/b&gt;", body.decode())
        self.assertNotIn("<b>粗", body.decode())
        self.assertEqual(self.server.ini_bytes(), before)


class RotaTest(unittest.TestCase):
    """serve --rota sends the week as send --rota does: a send takes the
    rota's days into zhiban.ini, and a day a person changed on the page since
    keeps the person's lines while the rota drives the others."""

    # This week's Monday to Friday, rows 2 to 6; Saturday and Sunday are zhiban.ini's.
    ROTA_DAYS = 5

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvessa-web-")
        self.ini = os.path.join(self.folder, "zhiban.ini")
        for day, text in [(3, "原来的"), (6, "周六 本周")]:
            done = cli("set", "--ini", self.ini, "--day", str(day), "--line", "1", text)
            self.assertEqual(done.returncode, 0, done.stderr)
        today = datetime.date.today()
        self.week = [today + datetime.timedelta(days=n - today.weekday()) for n in range(7)]
        self.rota = [["%s 第%d行" % ("一二三四五"[day], line) for line in range(1, 5)]
                     for day in range(self.ROTA_DAYS)]
        with open(os.path.join(self.folder, "rota.csv"), "w", encoding="utf-8") as f:
            f.write("date,line1,line2,line3,line4\n")
            for day, lines in enumerate(self.rota):
                f.write(",".join([self.week[day].isoformat(), *lines]) + "\n")
        self.pages = os.path.join(self.folder, "received")
        self.panel = VirtualPanel(2, self.pages)
        self.server = Server("--rota", "rota.csv", "--device", self.panel.device, folder=self.folder)

    def tearDown(self):
        if self.server.process.poll() is None:
            self.server.stop()
        self.panel.stop()
        shutil.rmtree(self.folder)

    def send(self, changes):
        """The page's Send with its form as served, `changes` made; the form sent."""
        status, headers, body = self.server.request("GET", "/", headers={"Host": self.server.host})
        self.assertEqual(status, 200)
        form = dict(page_form(body), **changes)
        status, _, body = self.server.request(
            "POST", "/send", urllib.parse.urlencode(form),
            {"Host": self.server.host, "Cookie": headers["set-cookie"][0].split(";")[0], "Content-Type": FORM})
        self.assertEqual(status, 200)
        self.assertIn(self.panel.device + ": 已发送", body.decode())
        return form

    def ini_days(self, *rota):
        done = cli("show", "--ini", self.ini, "--json", *rota)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)["days"]

    def render(self, day, at, scale):
        drawn = os.path.join(self.folder, "expected.png")
        done = cli("render", "--ini", self.ini, "--day", str(day), "--scale", str(scale), "--at", at, "--out", drawn)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(drawn, "rb") as f:
            return f.read()

    def test_a_day_changed_on_the_page_keeps_its_lines_and_the_rota_drives_the_rest(self):
        # The first send takes every listed day from the rota, Wednesday's
        # "原来的" too (no send took it before), and writes them into zhiban.ini.
        form = self.send({})
        self.panel.next_upload()
        days = self.ini_days()
        for day in range(self.ROTA_DAYS):
            self.assertEqual(days[day]["lines"], self.rota[day], days[day]["name"])
        self.assertEqual(days[5]["lines"][0], "周六 本周")

        # Wednesday's officer calls in sick: the office changes the line on the page and presses Send.
        form = self.send({"line10": "替班 王某"})
        self.assertEqual(form["line9"], self.rota[2][0], "the page shows the week the send wrote")
        at = self.panel.next_upload()
        wednesday = [self.rota[2][0], "替班 王某", *self.rota[2][2:]]
        days = self.ini_days()
        self.assertEqual(days[2]["lines"], wednesday)
        for day in [0, 1, 3, 4]:
            self.assertEqual(days[day]["lines"], self.rota[day], days[day]["name"])
        # The upload is that week: each page as render draws zhiban.ini at the upload's clock.
        for day in range(1, 8):
            with open(os.path.join(self.pages, "upload-2", "day-%d.png" % day), "rb") as f:
                self.assertTrue(f.read() == self.render(day, at, 4), "day %d is not zhiban.ini's" % day)

        # show --rota sees what the send saw: Wednesday changed over its row, the rest as they were.
        days = self.ini_days("--rota", os.path.join(self.folder, "rota.csv"), "--at", at)
        self.assertEqual([d["from"] for d in days], ["rota", "rota", "changed", "rota", "rota", "zhiban.ini", "zhiban.ini"])
        self.assertEqual((days[2]["row"], days[2]["rota_lines"], days[2]["rota_changed"]), (4, self.rota[2], False))

        # Wednesday's picture on the page is the person's week, at the moment it was drawn.
        before = int(time.time())
        status, _, png = self.server.request("GET", "/day/3.png", headers={"Host": self.server.host})
        after = int(time.time()) + 1
        self.assertEqual(status, 200)
        moments = [time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(t)) for t in range(before, after + 1)]
        self.assertTrue(any(png == self.render(3, moment, 1) for moment in moments), "not the person's Wednesday")

        # Only the second send kept a day, and serve said so as send says it.
        self.server.stop()
        self.assertEqual(self.server.errors,
                         "orvessa-cli serve: 星期三 %s: zhiban.ini's lines were changed since the last send and stand; "
                         "rota.csv row 4 was not used\n" % self.week[2].isoformat())

    def write_rota(self, extra=""):
        with open(os.path.join(self.folder, "rota.csv"), "w", encoding="utf-8") as f:
            f.write("date,line1,line2,line3,line4\n")
            for day, lines in enumerate(self.rota):
                f.write(",".join([self.week[day].isoformat(), *lines]) + "\n")
            f.write(extra)

    def test_the_rota_as_it_is_at_each_send_not_as_it_was_when_serve_started(self):
        self.send({})
        self.panel.next_upload()
        # The planner changes Thursday while serve runs: the next Send takes it.
        self.rota[3][0] = "四 改了"
        self.write_rota()
        self.send({})
        self.panel.next_upload()
        self.assertEqual(self.ini_days()[3]["lines"], self.rota[3])
        # A rota that cannot be read now fails the Send, saying why, with nothing sent or written.
        self.write_rota("%s,a,b,c,d\n" % self.week[0].isoformat())
        before = self.server.ini_bytes()
        status, headers, body = self.server.request("GET", "/", headers={"Host": self.server.host})
        form = page_form(body)
        status, _, body = self.server.request(
            "POST", "/send", urllib.parse.urlencode(form),
            {"Host": self.server.host, "Cookie": headers["set-cookie"][0].split(";")[0], "Content-Type": FORM})
        self.assertEqual(status, 200)
        page = body.decode().split('<section id="status">', 1)[0]
        self.assertIn("发送失败：rota.csv: row 7, column 1: ", page)
        self.assertNotIn(self.panel.device + ": 已发送", page)
        self.assertEqual(self.server.ini_bytes(), before)

    def test_a_base_that_cannot_be_kept_is_said_on_stderr_and_the_send_stands(self):
        os.mkdir(self.ini + ".rota-base")
        self.send({})
        self.panel.next_upload()
        self.assertEqual(self.ini_days()[0]["lines"], self.rota[0])
        # A picture reads the base too, and leaves the telling to the send.
        self.assertEqual(self.server.request("GET", "/day/1.png", headers={"Host": self.server.host})[0], 200)
        self.server.stop()
        self.assertEqual(self.server.errors,
                         "orvessa-cli serve: cannot read zhiban.ini.rota-base: a directory, not a file; taken as "
                         "none: every day the rota lists is taken from it\n"
                         "orvessa-cli serve: the week was sent, but cannot write zhiban.ini.rota-base: Is a directory\n")


class ListenTest(unittest.TestCase):
    def test_beyond_loopback_needs_a_password_file(self):
        for address in ["0.0.0.0:0", "[::]:0", "192.0.2.1:0"]:
            with self.subTest(address):
                start = time.monotonic()
                done = cli("serve", "--listen", address)
                self.assertLess(time.monotonic() - start, 5)
                self.assertEqual(done.returncode, 2)
                self.assertIn(b"--password-file", done.stderr)


class LoginTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orvessa-web-")
        self.password_file = os.path.join(self.dir, "web.password")
        done = cli("serve", "--set-password", self.password_file, input="值班 secret\n".encode())
        self.assertEqual(done.returncode, 0, done.stderr)
        self.server = Server("--password-file", self.password_file, folder=self.dir)

    def tearDown(self):
        self.server.stop()
        shutil.rmtree(self.dir)

    def test_the_password_file_is_a_slow_salted_hash_for_the_owner_only(self):
        mode = stat.S_IMODE(os.stat(self.password_file).st_mode)
        self.assertEqual(mode, 0o600)
        with open(self.password_file, "rb") as f:
            line = f.read()
        self.assertNotIn("secret".encode(), line)
        self.assertRegex(line, rb"^pbkdf2-sha256\$600000\$[0-9a-f]{32}\$[0-9a-f]{64}\n$")

    def login_form(self):
        status, headers, body = self.server.request("GET", "/login", headers={"Host": self.server.host})
        self.assertEqual(status, 200)
        cookie = headers["set-cookie"][0]
        self.assertIn("HttpOnly", cookie)
        self.assertIn("SameSite=Strict", cookie)
        token = re.search(r'name="token" value="([0-9a-f]+)"', body.decode()).group(1)
        return cookie.split(";")[0], token

    def test_every_page_waits_for_the_password_and_wrong_ones_are_slowed(self):
        for path in ["/", "/day/1.png"]:
            status, headers, _ = self.server.request("GET", path, headers={"Host": self.server.host})
            self.assertEqual(status, 303)
            self.assertEqual(headers["location"], ["/login"])
            self.assertIn("content-security-policy", headers)
        cookie, token = self.login_form()
        headers = {"Host": self.server.host, "Cookie": cookie, "Content-Type": FORM}
        # A POST to the page before logging in goes to the login form too.
        status, got, _ = self.server.request("POST", "/save", "token=" + token, headers)
        self.assertEqual(status, 303)

        for attempt in range(1, 7):
            start = time.monotonic()
            status, got, body = self.server.request(
                "POST", "/login", urllib.parse.urlencode({"token": token, "password": "wrong %d" % attempt}), headers)
            took = time.monotonic() - start
            self.assertEqual(status, 403)
            self.assertIn("密码错误", body.decode())
            if attempt >= 5:
                self.assertGreaterEqual(took, 1.0, "wrong password %d answered in %.2f s" % (attempt, took))
        # Without the login form's token nothing is tried.
        status, _, _ = self.server.request("POST", "/login", urllib.parse.urlencode({"password": "值班 secret"}), headers)
        self.assertEqual(status, 403)

        status, got, _ = self.server.request(
            "POST", "/login", urllib.parse.urlencode({"token": token, "password": "值班 secret"}), headers)
        self.assertEqual(status, 303)
        self.assertEqual(got["location"], ["/"])
        session = got["set-cookie"][0]
        self.assertIn("HttpOnly", session)
        self.assertIn("SameSite=Strict", session)
        self.assertNotEqual(session.split(";")[0], cookie)
        status, _, body = self.server.request("GET", "/", headers={"Host": self.server.host, "Cookie": session.split(";")[0]})
        self.assertEqual(status, 200)
        self.assertIn("星期日", body.decode())
        # The session from before the login leads nowhere.
        status, _, _ = self.server.request("GET", "/", headers={"Host": self.server.host, "Cookie": cookie})
        self.assertEqual(status, 303)


if __name__ == "__main__":
    unittest.main()
