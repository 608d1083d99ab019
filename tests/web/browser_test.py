"""The week's page in a real browser: Debian's chromium, headless, driven by
chromedriver through Selenium, against orvessa-cli serve on 127.0.0.1."""
import json
import os
import re
import select
import shutil
import subprocess
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from serve_fixture import CLI, Server, cli


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    options.add_argument("--headless=new")
    options.add_argument("--user-data-dir=" + profile)
    options.add_argument("--lang=zh-CN")
    if os.geteuid() == 0:
        # Chromium's sandbox will not run as root.
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def line_input(driver, day, line):
    return driver.find_element(By.NAME, "line%d" % ((day - 1) * 4 + line))


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="orvessa-chromium-")
        cls.driver = browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvessa-web-")
        self.ini = os.path.join(self.folder, "zhiban.ini")
        for day, line, text in [(1, 1, "值班领导"), (3, 2, "  张三 <b>"), (7, 4, "")]:
            done = cli("set", "--ini", self.ini, "--day", str(day), "--line", str(line), text)
            self.assertEqual(done.returncode, 0, done.stderr)
        self.server = None

    def tearDown(self):
        if self.server:
            self.server.stop()
        shutil.rmtree(self.folder)

    def serve(self, *args):
        self.server = Server(*args, folder=self.folder)
        self.driver.get("http://%s/" % self.server.host)
        WebDriverWait(self.driver, 20).until(lambda d: d.find_elements(By.ID, "save"))

    def after_set(self, day, line, text):
        """The file as orvessa-cli set would leave a copy of it."""
        copy = os.path.join(self.folder, "expected.ini")
        shutil.copyfile(self.ini, copy)
        done = cli("set", "--ini", copy, "--day", str(day), "--line", str(line), text)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(copy, "rb") as f:
            return f.read()

    def submit(self, button):
        old = self.driver.find_element(By.TAG_NAME, "html")
        self.driver.find_element(By.ID, button).click()
        WebDriverWait(self.driver, 30).until(lambda d: old != d.find_element(By.TAG_NAME, "html"))
        WebDriverWait(self.driver, 30).until(lambda d: d.find_elements(By.ID, "save"))

    def test_the_page_shows_the_week_and_save_changes_exactly_the_edited_line(self):
        self.serve()
        headings = [h.text for h in self.driver.find_elements(By.CSS_SELECTOR, "section.day h2")]
        self.assertEqual(headings, ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"])
        self.assertEqual(line_input(self.driver, 1, 1).get_attribute("value"), "值班领导")
        self.assertEqual(line_input(self.driver, 3, 2).get_attribute("value"), "  张三 <b>")
        self.assertEqual(line_input(self.driver, 7, 4).get_attribute("value"), "")
        # Each day's picture is the panel's page, 128 x 144, loaded from the server.
        for img in self.driver.find_elements(By.CSS_SELECTOR, "section.day img"):
            self.assertEqual(self.driver.execute_script("return [arguments[0].naturalWidth, arguments[0].naturalHeight]", img),
                             [128, 144])
        self.assertEqual(self.driver.find_element(By.NAME, "port").get_attribute("value"), "1")

        expected = self.after_set(2, 3, "李四 值班")
        old_picture = self.driver.find_element(By.CSS_SELECTOR, "#day2 img").get_attribute("src")
        field = line_input(self.driver, 2, 3)
        field.clear()
        field.send_keys("李四 值班")
        self.submit("save")
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), expected)
        self.assertIn("已保存", self.driver.find_element(By.ID, "notices").text)
        self.assertNotEqual(self.driver.find_element(By.CSS_SELECTOR, "#day2 img").get_attribute("src"), old_picture)
        self.assertEqual(line_input(self.driver, 3, 2).get_attribute("value"), "  张三 <b>")

    def test_a_line_gbk_lacks_is_refused_with_its_day_and_line(self):
        self.serve()
        with open(self.ini, "rb") as f:
            before = f.read()
        field = line_input(self.driver, 3, 2)
        field.clear()
        field.send_keys("김철수")
        self.submit("save")
        refused = self.driver.find_element(By.ID, "refused").text
        self.assertIn("星期三 第2行", refused)
        self.assertEqual(line_input(self.driver, 3, 2).get_attribute("value"), "김철수")
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_a_set_made_while_the_page_is_open_survives_its_save(self):
        self.serve()
        done = cli("set", "--ini", self.ini, "--day", "5", "--line", "4", "王五")
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = self.after_set(1, 2, "赵六")
        field = line_input(self.driver, 1, 2)
        field.clear()
        field.send_keys("赵六")
        self.submit("save")
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), expected)
        self.assertEqual(line_input(self.driver, 5, 4).get_attribute("value"), "王五")
        self.assertFalse(os.path.exists(self.ini + ".bak"))

    def test_send_delivers_the_week_the_virtual_panel_decodes(self):
        pages = os.path.join(self.folder, "received")
        panel = subprocess.Popen([CLI, "panel", "--count", "1", "--out", pages],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            ready, _, _ = select.select([panel.stdout], [], [], 20)
            device = panel.stdout.readline().decode().strip() if ready else ""
            self.assertTrue(device.startswith("/dev/pts/"), device)
            self.serve("--device", device)
            field = line_input(self.driver, 4, 1)
            field.clear()
            field.send_keys("发送测试")
            self.submit("send")
            self.assertEqual(self.driver.find_element(By.ID, "sent").text, device + ": 已发送")
            self.assertIn(device + ": 已发送", self.driver.find_element(By.ID, "status").text)
            out, err = panel.communicate(timeout=30)
        finally:
            if panel.poll() is None:
                panel.kill()
                panel.communicate()
        self.assertEqual(panel.returncode, 0, err)
        # The page's Send leaves its attempt in the send record, as the web's.
        status = cli("status", "--ini", self.ini, "--json")
        self.assertEqual(status.returncode, 0, status.stdout)
        (panel_status,) = json.loads(status.stdout)["devices"]
        self.assertEqual(panel_status["device"], device)
        self.assertEqual(panel_status["last"]["origin"], "web")
        self.assertEqual(panel_status["last"]["result"], "sent")
        clock = re.search(rb"upload 1: (\d{4}-\d\d-\d\d) \(weekday \d\) (\d\d:\d\d:\d\d)", out)
        self.assertTrue(clock, out)
        at = (clock.group(1) + b" " + clock.group(2)).decode()
        for day in range(1, 8):
            drawn = os.path.join(self.folder, "day-%d.png" % day)
            done = cli("render", "--ini", self.ini, "--day", str(day), "--scale", "4", "--at", at, "--out", drawn)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(drawn, "rb") as a, open(os.path.join(pages, "upload-1", "day-%d.png" % day), "rb") as b:
                self.assertEqual(a.read(), b.read(), "day %d" % day)


if __name__ == "__main__":
    unittest.main()
