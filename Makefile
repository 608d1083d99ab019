BUILD := build
# CMake's Release (-O3): GCC warns at -O3 of what it does not see at -O2, and every
# make test should see it. For a debugger: CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DORVESSA_WERROR=ON".
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DORVESSA_WERROR=ON
# Configured again each time: `make run` leaves the tests and benchmarks out, `make build` puts them back.
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DORVESSA_DEB_BUILD=$(CURDIR)/$(DEB_BUILD)

.PHONY: setup-run setup-test setup-fuzz setup-deb programs build run test sanitize bench fuzz deb clean windows windows-dist

# What ships: optimised as Debian builds (CMake's Release alone would give -O3), no debug information.
RELEASE_FLAGS := -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DORVESSA_WERROR=ON
# The Debian package is built in a tree of its own, with Debian's hardening flags;
# make test checks the package it made.
DEB_BUILD := build-deb

# The Debian packages of one purpose (scripts/setup.sh says which), once a make.
setup-run setup-test setup-fuzz setup-deb:
	@scripts/setup.sh $(@:setup-%=%)

# The two programs, with only the packages that building and running them need.
programs: setup-run
	$(CONFIGURE) -DORVESSA_TESTS=OFF -DORVESSA_BENCH=OFF
	cmake --build $(BUILD) --target orvessa orvessa-cli

# The programs, the tests and the benchmarks.
build: setup-test
	$(CONFIGURE) -DORVESSA_TESTS=ON -DORVESSA_BENCH=ON
	cmake --build $(BUILD)

# The window, in the current directory: ./zhiban.ini is the file it reads and writes.
run: programs
	$(BUILD)/bin/orvessa

# The Debian package of the two programs, $(DEB_BUILD)/orvessa_<version>_amd64.deb:
# Release, with the flags dpkg-buildflags gives for every hardening feature.
# Ends with the command that installs it as README gives it, run in the folder holding
# the file (apt needs fresh lists for its dependencies); install-command keeps it for the tests.
# CPack's archiver reads file names in the locale's encoding, and the guide's is Chinese.
deb: export DEB_BUILD_MAINT_OPTIONS := hardening=+all
deb: setup-deb
	cmake -S . -B $(DEB_BUILD) -G Ninja $(RELEASE_FLAGS) -DORVESSA_TESTS=OFF -DORVESSA_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_BUILD)
	cd $(DEB_BUILD) && LC_ALL=C.UTF-8 cpack >cpack.out; status=$$?; cat cpack.out; exit $$status
	@deb=$$(sed -n 's/^CPack: - package: \(.*\) generated\.$$/\1/p' $(DEB_BUILD)/cpack.out); \
	  sudo=$$([ "$$(id -u)" -eq 0 ] || echo 'sudo '); \
	  echo "$${sudo}apt update && $${sudo}apt install ./$${deb##*/}" >$(DEB_BUILD)/install-command; \
	  echo "To install it, in the folder holding $${deb##*/} (here $(DEB_BUILD)/):"; \
	  echo "  $$(cat $(DEB_BUILD)/install-command)"

# The package builds at the lowest priority while the Windows build and its Wine
# tests run: those mostly wait on Wine, and the package takes the idle cores.
# Then every ctest, the package's test among them.
test: build setup-deb
	@mkdir -p $(DEB_BUILD)
	nice -n 19 $(MAKE) --no-print-directory deb >$(DEB_BUILD)/make-deb.log 2>&1 & deb=$$!; \
	  scripts/wine-tests.sh $(BUILD); wine=$$?; \
	  wait $$deb; status=$$?; cat $(DEB_BUILD)/make-deb.log; \
	  [ $$status -eq 0 ] || { echo "make deb failed"; exit 1; }; exit $$wine
	cd $(BUILD) && $(CURDIR)/scripts/fenced-dev.sh ctest --output-on-failure -j4

# The core and tool tests again under AddressSanitizer and UBSan, in a build
# of their own; the window stays out (Debian's Qt is not built with them).
SANITIZE_BUILD := build-sanitize
# -O1 with line tables, as the sanitizers advise: it keeps .ci/run within its time on 2 cores.
SANITIZE_OPT_FLAGS := -O1 -g1 -DNDEBUG
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# GCC 12 warns of uninitialised members inside std::regex and std::function
# once instrumented; the same code builds clean without the sanitizers.
SANITIZE_CXX_FLAGS := $(SANITIZE_FLAGS) -Wno-maybe-uninitialized

sanitize: setup-test
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVESSA_WERROR=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(SANITIZE_OPT_FLAGS)" \
	  -DORVESSA_APP=OFF -DORVESSA_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_CXX_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  $(CURDIR)/scripts/fenced-dev.sh ctest --output-on-failure -j4

bench: build
	$(BUILD)/bin/orvessa-bench
	/usr/bin/python3 bench/web-latency.py $(BUILD)/bin/orvessa-cli

# The settings reader, the spreadsheet reader, what a browser sends the web page and what a
# network serial server sends, under libFuzzer, a minute each; clang only, not part of test.
fuzz: setup-fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORVESSA_WERROR=ON -DORVESSA_FUZZ=ON -DORVESSA_APP=OFF -DORVESSA_TESTS=OFF -DORVESSA_BENCH=OFF
	cmake --build build-fuzz --target settings_fuzz csv_fuzz web_request_fuzz com_port_fuzz
	mkdir -p build-fuzz/corpus-settings build-fuzz/corpus-csv build-fuzz/corpus-web build-fuzz/corpus-com-port
	build-fuzz/bin/settings_fuzz -max_total_time=60 -print_final_stats=1 \
	  build-fuzz/corpus-settings fuzz/settings_corpus
	build-fuzz/bin/csv_fuzz -max_total_time=60 -print_final_stats=1 \
	  build-fuzz/corpus-csv fuzz/csv_corpus
	build-fuzz/bin/web_request_fuzz -max_total_time=60 -print_final_stats=1 \
	  build-fuzz/corpus-web fuzz/web_corpus
	build-fuzz/bin/com_port_fuzz -max_total_time=60 -print_final_stats=1 \
	  build-fuzz/corpus-com-port fuzz/com_port_corpus

# orvessa.exe, orvessa-cli.exe and the tests for 64-bit Windows, in build-windows/bin:
# Release and stripped, so the Wine tests run what ships.
WINDOWS_BUILD := build-windows

$(WINDOWS_BUILD)/build.ninja: Makefile
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  $(RELEASE_FLAGS) -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s -DORVESSA_APP=ON -DORVESSA_BENCH=OFF

windows: setup-test $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)

# What a Windows user needs, the same in the zip and the installer (dist/): the
# program, the tool, the tool's Chinese messages, the page font they fall back to, a README, the licences and
# the Chinese guide, the texts with Windows line ends (the guide with a BOM too,
# so that Notepad takes it for UTF-8). dist-files.nsh names them for the installer.
# The zip is Python's: zip(1) marks no name as UTF-8, and Windows would show
# 使用说明.txt in its own code page. makensis, like CPack, needs a UTF-8 locale
# for that name; without one it crashes.
CRLF := sed 's/\r*$$/\r/'
# The version is project()'s in CMakeLists.txt, which names the installer too.
VERSION := $(shell sed -n 's/^project.orvessa VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
WINDOWS_ZIP := $(WINDOWS_BUILD)/orvessa-$(VERSION)-windows.zip
windows-dist: windows
	rm -rf $(WINDOWS_BUILD)/orvessa-*-windows.zip $(WINDOWS_BUILD)/orvessa-*-setup.exe $(WINDOWS_BUILD)/dist
	mkdir -p $(WINDOWS_BUILD)/dist
	cp $(addprefix $(WINDOWS_BUILD)/bin/,orvessa.exe orvessa-cli.exe orvessa-zh_CN.mo unifont.otf) $(WINDOWS_BUILD)/dist/
	$(CRLF) packaging/windows/README.txt >$(WINDOWS_BUILD)/dist/README.txt
	$(CRLF) LICENSE >$(WINDOWS_BUILD)/dist/LICENSE.txt
	cat /usr/share/doc/fonts-unifont/copyright /usr/share/common-licenses/GPL-2 | $(CRLF) \
	  >$(WINDOWS_BUILD)/dist/unifont-LICENSE.txt
	{ printf '\357\273\277'; $(CRLF) docs/zh/使用说明.md; } >$(WINDOWS_BUILD)/dist/使用说明.txt
	cd $(WINDOWS_BUILD)/dist && python3 -m zipfile -c ../$(notdir $(WINDOWS_ZIP)) * && \
	  for f in *; do printf '$${DIST_FILE} "%s"\n' "$$f"; done >../dist-files.nsh
	cd $(WINDOWS_BUILD) && LC_ALL=C.UTF-8 makensis -V2 -WX -INPUTCHARSET UTF8 orvessa.nsi
	@ls $(WINDOWS_ZIP) $(WINDOWS_BUILD)/orvessa-$(VERSION)-setup.exe

# Every folder the targets above make.
clean:
	rm -rf $(BUILD) build-fuzz $(WINDOWS_BUILD) $(SANITIZE_BUILD) $(DEB_BUILD)
