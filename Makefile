# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ]; then $(BUILD_DIR)/TessaroNomi; \
	else echo "No DISPLAY: starting under xvfb-run"; xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/TessaroNomi; fi

test: build
	@cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j $(JOBS) --timeout 600 --repeat until-pass:2

clean:
	@rm -rf $(BUILD_DIR)
