BUILD := build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVESSA_WERROR=ON

.PHONY: setup build run test bench fuzz clean windows windows-dist

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The window, in the current directory: ./zhiban.ini is the file it reads and writes.
run: build
	$(BUILD)/bin/orvessa

test: build
	cd $(BUILD) && ctest --output-on-failure -j4
	scripts/wine-tests.sh $(BUILD)

bench: build
	$(BUILD)/bin/orvessa-bench

# The settings reader under libFuzzer for a minute; clang only, not part of test.
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORVESSA_WERROR=ON -DORVESSA_FUZZ=ON -DORVESSA_APP=OFF -DORVESSA_TESTS=OFF -DORVESSA_BENCH=OFF
	cmake --build build-fuzz --target settings_fuzz
	mkdir -p build-fuzz/corpus-settings
	build-fuzz/bin/settings_fuzz -max_total_time=60 -print_final_stats=1 \
	  build-fuzz/corpus-settings fuzz/settings_corpus

# orvessa-cli.exe and the core tests for 64-bit Windows, in build-windows/bin.
WINDOWS_BUILD := build-windows

$(WINDOWS_BUILD)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DORVESSA_WERROR=ON -DORVESSA_APP=OFF -DORVESSA_BENCH=OFF

windows: setup $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)

# What a Windows user needs: the tool and the page font it falls back to.
windows-dist: windows
	rm -f $(WINDOWS_BUILD)/orvessa-cli-windows.zip
	cd $(WINDOWS_BUILD)/bin && zip -q ../orvessa-cli-windows.zip orvessa-cli.exe unifont.otf
	@echo "$(WINDOWS_BUILD)/orvessa-cli-windows.zip"

clean:
	rm -rf $(BUILD)
