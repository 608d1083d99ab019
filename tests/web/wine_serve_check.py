"""orvessa-cli.exe serve under Wine: it answers on loopback, and its Save
writes what orvessa-cli set on Linux writes.

    wine_serve_check.py WINDOWS_CLI LINUX_CLI FOLDER     (FOLDER holds zhiban.ini)"""
import re
import shutil
import subprocess
import sys
import urllib.parse

from serve_fixture import Server

windows_cli, linux_cli, folder = sys.argv[1:4]
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


expected_ini = folder + "/expected.ini"
shutil.copyfile(folder + "/zhiban.ini", expected_ini)
subprocess.run([linux_cli, "set", "--ini", expected_ini, "--day", "2", "--line", "3", "网页 保存"], check=True)

server = Server(folder=folder, command=["wine", windows_cli])
try:
    status, headers, body = server.request("GET", "/", headers={"Host": server.host})
    check("GET / answered %d" % status, status == 200)
    check("no policy on the page", "content-security-policy" in headers)
    status, _, png = server.request("GET", "/day/7.png", headers={"Host": server.host})
    check("GET /day/7.png answered %d" % status, status == 200 and png.startswith(b"\x89PNG"))
    status, _, _ = server.request("GET", "/", headers={"Host": "evil.example:%d" % server.port})
    check("a foreign Host answered %d" % status, status == 421)

    text = body.decode()
    form = {name: value for name, value in re.findall(r'name="([^"]+)"[^>]* value="([^"]*)"', text)}
    form["speed"] = re.search(r'<option value="([^"]*)" selected>', text).group(1)
    form["line7"] = "网页 保存"
    cookie = headers["set-cookie"][0].split(";")[0]
    status, _, _ = server.request("POST", "/save", urllib.parse.urlencode(form),
                                  {"Host": server.host, "Cookie": cookie,
                                   "Content-Type": "application/x-www-form-urlencoded"})
    check("POST /save answered %d" % status, status == 200)
    with open(folder + "/zhiban.ini", "rb") as a, open(expected_ini, "rb") as b:
        check("the saved file differs from what set writes on Linux", a.read() == b.read())
finally:
    server.process.kill()
    server.process.wait()
    subprocess.run(["wineserver", "-w"])

for failure in failures:
    print("wine: FAILED: serve:", failure)
sys.exit(1 if failures else 0)
