"""orvessa-cli serve at the protocol: every refusal of the office network's
rules is a 4xx that changes nothing, and every answer carries the headers
that keep a browser from misusing it."""
import html
import os
import re
import socket
import shutil
import stat
import tempfile
import time
import unittest
import urllib.parse

from serve_fixture import Server, cli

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
