BUILD := build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVESSA_WERROR=ON

.PHONY: setup build run test bench fuzz clean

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

clean:
	rm -rf $(BUILD)
