# The two commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-sanitize fuzz-smoke tidy format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-editor $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The toolkit-free code and its tests again, with AddressSanitizer and
# UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON \
	  -DQV_WITH_GUI=OFF -DQV_WITH_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Every fuzz target under fuzz/, built with clang and run for 60 seconds
# each on a seed corpus its folder's script generates.
fuzz-smoke: deps
	@JOBS=$(JOBS) fuzz/smoke $(BUILD)-fuzz

# Static checks with clang-tidy (slow: not part of CI).
tidy: configure
	@scripts/tidy $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize
