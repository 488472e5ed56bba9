# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# A warning in the system's own code or tests stops the build that `make test` and the checks make.
WARNING_FLAGS ?= -DTESSARO_WARNINGS_AS_ERRORS=ON

# The sanitizer runs build in folders of their own.
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
# Tests `make test` runs at once. A test built with AddressSanitizer takes gigabytes, and a window test
# of that build beside thirteen others ran a 23 GB machine out of memory: that run takes one test for
# every 4 GB the machine has, at most JOBS.
TEST_JOBS ?= $(JOBS)
SANITIZE_TEST_JOBS ?= $(shell n=$$(awk '/MemTotal/ {print int($$2 / 4194304)}' /proc/meminfo); \
	[ "$$n" -ge 1 ] || n=1; [ "$$n" -le $(JOBS) ] && echo $$n || echo $(JOBS))
# Inputs each fuzz target runs in `make fuzz`.
FUZZ_RUNS ?= 20000

.PHONY: deps configure build run test sanitize-test thread-sanitize-test fuzz format-check clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WARNING_FLAGS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ]; then $(BUILD_DIR)/TessaroNomi; \
	else echo "No DISPLAY: starting under xvfb-run"; xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/TessaroNomi; fi

# The house format first, then what the fuzz build compiles, compiled with clang (scripts/check-clang.sh),
# then every test once: a test that fails now and then is a fault to find.
test: build
	@bash scripts/check-format.sh
	@bash scripts/check-clang.sh $(BUILD_DIR) $(JOBS)
	@bash scripts/prepare-jack.sh
	@cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer (leaks included). The
# leaks and faults that are the framework's own are suppressed, each with its reason, in
# tests/leak-sanitizer.supp and tests/address-sanitizer.supp.
sanitize-test:
	@LSAN_OPTIONS="suppressions=$(CURDIR)/tests/leak-sanitizer.supp" \
		ASAN_OPTIONS="suppressions=$(CURDIR)/tests/address-sanitizer.supp" \
		$(MAKE) --no-print-directory test BUILD_DIR=$(ASAN_DIR) TEST_JOBS=$(SANITIZE_TEST_JOBS) \
		CMAKE_FLAGS="$(CMAKE_FLAGS) -DTESSARO_SANITIZE=ON"

# The engine's tests built with ThreadSanitizer: a data race fails the test that meets it. The races
# that are the framework's or a system library's own are suppressed, each with its reason, in
# tests/thread-sanitizer.supp.
thread-sanitize-test: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_SANITIZE_THREAD=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target TessaroEngineTests
	@bash scripts/prepare-jack.sh
	@cd $(TSAN_DIR) && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/thread-sanitizer.supp second_deadlock_stack=1" \
		ctest -L TessaroEngineTests --output-on-failure -j $(JOBS) --timeout 1200

# The readers of outside data under libFuzzer: our code built with clang, coverage and the address and
# undefined-behaviour sanitizers; each target runs FUZZ_RUNS inputs from its seed corpus.
# The targets run on a display of their own, as the tests do: with no DISPLAY the framework opens ":0",
# and a target that makes the main window then used whatever server held that number, and died with it.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DTESSARO_FUZZ=ON -Dfuzz_runs=$(FUZZ_RUNS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	@cd $(FUZZ_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24" ctest -L fuzz --output-on-failure -j $(JOBS) \
		--timeout 1800

format-check:
	@bash scripts/check-format.sh

clean:
	@rm -rf $(BUILD_DIR)
