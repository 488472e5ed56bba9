# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test format-check clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ]; then $(BUILD_DIR)/TessaroNomi; \
	else echo "No DISPLAY: starting under xvfb-run"; xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/TessaroNomi; fi

# The house format first, then every test once: a test that fails now and then is a fault to find.
test: build
	@bash scripts/check-format.sh
	@bash scripts/prepare-jack.sh
	@cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j $(JOBS) --timeout 600

format-check:
	@bash scripts/check-format.sh

clean:
	@rm -rf $(BUILD_DIR)
