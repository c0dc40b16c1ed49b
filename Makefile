# The two commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# ON: the programs that exports carry are built in a Debian 11 root (make
# portable), which needs root; OFF: natively, for this glibc only.
PORTABLE ?= $(if $(filter 0,$(shell id -u)),ON,OFF)

.PHONY: all deps configure build portable windows run test test-sanitize fuzz-smoke tidy format clean deb test-install

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQV_PORTABLE_PROGRAMS=$(PORTABLE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)
	@JOBS=$(JOBS) web/build $(BUILD)
ifeq ($(PORTABLE),ON)
	@JOBS=$(JOBS) scripts/portable/build $(BUILD)
else
	@echo "Note: PORTABLE=OFF, exported programs are built natively and need this glibc"
endif
	@JOBS=$(JOBS) scripts/windows/build $(BUILD)

# Unpacker.exe and QuorvaneToExe.exe for exports, built in a Debian 11 root
# into $(BUILD)/bin (the first run lays the root and builds SDL2 once).
portable: deps
	@JOBS=$(JOBS) scripts/portable/build $(BUILD)

# Unpacker.exe and QuorvaneToExe.exe for exports to Windows, cross-built with
# mingw-w64 into $(BUILD)/bin/windows (the first run builds the static
# libraries from Debian's sources once).
windows: deps
	@JOBS=$(JOBS) scripts/windows/build $(BUILD)

run: build
	@scripts/run-editor $(BUILD)

# The package is built before the tests: they check it (lintian and more).
test: deb
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package quorvane_VERSION_amd64.deb in $(BUILD).
deb: build
	@rm -f $(BUILD)/quorvane_*_amd64.deb
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/quorvane_*_amd64.deb

# The package installed, used and removed in a clean Debian 12 root (root
# only; the root is laid once under $(BUILD)/install-test).
test-install: deb
	@packaging/install-test $(BUILD)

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
	@scripts/portable/unmount-root $(BUILD)/portable
	rm -rf $(BUILD) $(BUILD)-sanitize
