BUILD := build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVESSA_WERROR=ON

.PHONY: setup build run test bench clean

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	$(BUILD)/bin/orvessa-cli render --scale 4 --out $(BUILD)/week.png
	@echo "$(BUILD)/week.png"

test: build
	cd $(BUILD) && ctest --output-on-failure -j4

bench: build
	$(BUILD)/bin/orvessa-bench

clean:
	rm -rf $(BUILD)
