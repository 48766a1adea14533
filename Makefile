# Thin wrapper over CMake. Every target first installs the missing Debian packages of its own job
# (scripts/setup SETUP_GROUPS; the groups a target names reach its prerequisites too).
BUILD := build
SETUP_GROUPS := build

.PHONY: setup configure build run test bench screenshot screenshot-download screenshot-list clean \
  check fuzz package test-package windows windows-build test-windows bench-windows \
  screenshot-windows screenshot-windows-download screenshot-windows-list screenshot-windows-144dpi

setup:
	@scripts/setup $(SETUP_GROUPS)

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

build: configure
	@cmake --build $(BUILD)

# Only the program and the window library it loads, not the test binaries.
run: configure
	@cmake --build $(BUILD) --target qoravel
	@$(BUILD)/qoravel

test: build
	@cd $(BUILD) && ctest --output-on-failure -j2

# The Debian package build/qoravel_VERSION_amd64.deb, and its check: installed into a fresh root,
# run from there as an ordinary user, its menu entry and metainfo validated.
package test-package: SETUP_GROUPS := build package
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls qoravel_*_amd64.deb

test-package: package
	@scripts/test-package $(BUILD)

screenshot screenshot-download screenshot-list: SETUP_GROUPS := build screenshot
screenshot: build
	@scripts/screenshot $(BUILD)

# The window while two downloads from a slow service run, started with the keyboard alone.
screenshot-download: build
	@scripts/screenshot $(BUILD) $(BUILD)/screenshot-download.png download

# The download list that a batch of every row opens, from the same slow service.
screenshot-list: build
	@scripts/screenshot $(BUILD) $(BUILD)/screenshot-list.png list

# Every benchmark beside its peer, in one table with a CSV and a chart in $(BUILD)/bench/
# (bench/run). Not part of `make test` or CI: it takes a few minutes and wants a quiet machine.
bench: SETUP_GROUPS := build bench
bench: configure
	@cmake --build $(BUILD) --target benchmarks
	@bench/run $(BUILD)

clean:
	rm -rf $(BUILD)

# Sanitizer builds: everything under ASan + UBSan (leaks included), then the tests labelled
# "threads" under TSan. -O1 keeps the instrumented tests quick without hiding frames.
ASAN_BUILD := build-asan
TSAN_BUILD := build-tsan
SANITIZER_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TSAN_OPTIONS=suppressions=$(CURDIR)/.ci/tsan.supp:halt_on_error=1:second_deadlock_stack=1

check: setup
	@cmake -S . -B $(ASAN_BUILD) -G Ninja $(SANITIZER_FLAGS) -DQORAVEL_SANITIZE=address >/dev/null
	@$(SANITIZER_ENV) cmake --build $(ASAN_BUILD)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j2
	@cmake -S . -B $(TSAN_BUILD) -G Ninja $(SANITIZER_FLAGS) -DQORAVEL_SANITIZE=thread >/dev/null
	@$(SANITIZER_ENV) cmake --build $(TSAN_BUILD) --target thread_tests
	@cd $(TSAN_BUILD) && $(SANITIZER_ENV) ctest -L threads --output-on-failure -j2

# libFuzzer targets (clang): each runs FUZZ_SECONDS from its seed corpus in fuzz/corpus/.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS := 60

fuzz: SETUP_GROUPS := build fuzz
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQORAVEL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets
	@fuzz/run $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# The Windows programs (qoravel.exe, GUI subsystem, and qoravel.com, console subsystem) cross-built
# with MinGW-w64, and their test suites run under Wine (scripts/windows-tests).
WINDOWS_BUILD := build-windows

windows screenshot-windows screenshot-windows-download screenshot-windows-list \
  screenshot-windows-144dpi: \
  SETUP_GROUPS := windows
test-windows: SETUP_GROUPS := windows build
bench-windows: SETUP_GROUPS := windows build bench
windows: windows-build
windows-build: setup
	@cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WINDOWS_BUILD)

# The end-to-end checks run the Windows programs against the Linux program's demo service.
test-windows: windows-build configure
	@cmake --build $(WINDOWS_BUILD) --target windows_tests
	@cmake --build $(BUILD) --target qoravel
	@scripts/windows-tests $(WINDOWS_BUILD) $(BUILD)

# The Windows programs under Wine beside the Linux build: the song pattern over 20,000 records, a
# 200 MB download, the peak memory of a 300 MiB search answer and start-up, as ratios in
# $(BUILD)/bench/report-windows.* (bench/run --windows); and the Win32 window's first paint beside
# a bare Win32 window's, and 20,000 rows filled into it beside the in-memory window, both under Wine.
# Not part of `make test` or CI.
bench-windows: windows-build configure
	@cmake --build $(WINDOWS_BUILD) --target benchmarks
	@cmake --build $(BUILD) --target platform_bench peak_rss qoravel
	@scripts/wine-run --timeout 1800 bench/run $(BUILD) --windows $(WINDOWS_BUILD)

# The window of qoravel.exe under Wine after a search, saved as build-windows/screenshot.png.
screenshot-windows: windows-build
	@scripts/screenshot-windows $(WINDOWS_BUILD)

# The same window mid-download from a slow service, driven by the keyboard alone, saved as
# build-windows/screenshot-download.png.
screenshot-windows-download: windows-build
	@scripts/screenshot-windows $(WINDOWS_BUILD) $(WINDOWS_BUILD)/screenshot-download.png download

# The download list of qoravel.exe after a batch of every row, saved as
# build-windows/screenshot-list.png.
screenshot-windows-list: windows-build
	@scripts/screenshot-windows $(WINDOWS_BUILD) $(WINDOWS_BUILD)/screenshot-list.png list

# The window after a search on a screen of 144 dots per inch (Windows' 150 %), saved as
# build-windows/screenshot-144dpi.png.
screenshot-windows-144dpi: windows-build
	@scripts/screenshot-windows $(WINDOWS_BUILD) $(WINDOWS_BUILD)/screenshot-144dpi.png idle 144
