# Wrappers around CMake presets. `make run` plays the game, `make test` runs every test.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build game run test demo deb install asan-test soak bench contact-sheets format format-check include-graph clean fuzz fuzz-build web web-serve web-test

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game and its assets (the tests are built by `make test`); ARGS="..." go to the game.
game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target reefshot

run: game
	@scripts/run-game $(BUILD) $(ARGS)

demo: game
	@scripts/run-game $(BUILD) --demo $(ARGS)

# A Debian package of the game in $(BUILD)/package/ (CPack), and an install under PREFIX.
deb: game
	@cd $(BUILD) && cpack -G DEB

PREFIX ?= /usr/local
install: game
	@cmake --install $(BUILD) --prefix $(PREFIX)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# The browser version in build/web (emscripten; the libraries are built once from Debian's sources).
web:
	@PRESET=$(PRESET) NATIVE=$(BUILD) JOBS=$(JOBS) scripts/build-web

WEB_PORT ?= 8080
web-serve: web
	@node web/serve.mjs build/web $(WEB_PORT)

# Plays the browser version in headless Chromium; prints its frame rates, first frame and download size.
web-test: web
	@NATIVE_REEFSHOT=$(BUILD)/reefshot node --experimental-websocket web/test/web-test.mjs

asan-test:
	@$(MAKE) test PRESET=asan

# An hour of simulated play with everything in use under ASan/UBSan (any leak or sanitizer report fails it),
# then the same hour on the release build for its speed. SOAK_MINUTES shortens it.
SOAK_MINUTES ?= 60
soak:
	@$(MAKE) --no-print-directory configure PRESET=asan
	@cmake --build build/asan -j $(JOBS) --target reefshot assets
	@ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
		build/asan/reefshot --soak --minutes $(SOAK_MINUTES)
	@$(MAKE) --no-print-directory configure PRESET=release
	@cmake --build build/release -j $(JOBS) --target reefshot assets
	@build/release/reefshot --soak --minutes $(SOAK_MINUTES)

# libFuzzer targets (clang) in build/fuzz, each run FUZZ_SECONDS (default 60), FUZZ_JOBS at a time.
fuzz-build: bootstrap
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	@cmake --build build/fuzz --target fuzz -j $(JOBS)

fuzz: fuzz-build
	@scripts/fuzz

bench: build
	@for b in $$(find $(BUILD)/bench -maxdepth 1 -type f -executable | sort); do echo "== $$b"; $$b; done

# Every sprite sheet's frames with their names, for looking at the art.
contact-sheets: build
	@$(BUILD)/tools/assetgen/assetgen $(BUILD)/contact-assets --contact-sheets $(BUILD)/contact-sheets
	@echo "contact sheets in $(BUILD)/contact-sheets/"

format:
	@find engine src tests tools bench examples fuzz web -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Lists the files that differ from .clang-format; fails when there are any.
format-check: bootstrap
	@scripts/check-format

# The include arrows between the engine's folders and the game's (src/...); UP marks one that runs up the floors.
include-graph:
	@scripts/include-graph

clean:
	@rm -rf build
