# The two commands a fresh machine needs: `make demo` and `make test`.
BUILD      ?= build
JOBS       ?= 2
DEMO_OUT   ?= out/demo
CMAKE_ARGS ?=

.PHONY: all deps configure build demo test gui sanitize clang fuzz bench install clean windows windows-test conformance

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Exports the bundled sample design with its 3D model (demo-board.step), says where the files went,
# and draws the board file's picture (demo-board.svg).
demo: build
	@mkdir -p $(DEMO_OUT)
	@$(BUILD)/corvane-idf export examples/demo-board.json --out-dir $(DEMO_OUT) --overwrite --step
	@$(BUILD)/corvane-idf preview $(DEMO_OUT)/demo-board.emn -o $(DEMO_OUT)/demo-board.svg

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if scripts/wine-test.sh --can-run; then $(MAKE) --no-print-directory windows-test; \
	 else echo "Windows tests skipped: no mingw-w64 cross compiler or Wine on this machine"; fi

# The Windows build (mingw-w64 cross compiler): build-windows/corvane-idf.exe, no DLL needed beside it.
WINDOWS_BUILD ?= build-windows
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_GUI=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows build's tests, under Wine in a prefix made for the run.
windows-test: windows
	@scripts/wine-test.sh $(WINDOWS_BUILD) -j $(JOBS)

# Every design of tests/*conformance*/ and the sample, exported with --strict in IDF 3.0 mm, 3.0 thou
# and 2.0 mm and read by IDF readers this project did not write, from TOOLS: KiCad's idf2vrml
# (idf-check) and FreeCAD's importer (freecad-idf-check, on the exports without property lines),
# and the STEP model of each by FreeCAD. Not part of `make test`: the readers are large. A reader
# that is missing is skipped and the summary says so; the readers' packages are installed here
# when run as root (scripts/install-deps.sh --with-conformance).
TOOLS ?= ../shared/tools
conformance: configure
	@scripts/install-deps.sh --with-conformance || echo "conformance: runs without the readers above skip them"
	@cmake --build $(BUILD) -j $(JOBS) --target corvane-idf
	@scripts/conformance.sh $(BUILD) $(TOOLS)

# Opens the window on the sample design.
gui: build
	@$(BUILD)/src/ui/corvane-idf-gui examples/demo-board.json

# Release build; generates snapshots of 1000, 10000 and 32767 components and prints the figures
# (export, then the checker and the preview on each export).
BENCH_SIZES ?= 1000 10000 32767
bench: deps
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-release -j $(JOBS) --target corvane-bench corvane-gen-design corvane-bench-idf
	@mkdir -p out/bench
	@for n in $(BENCH_SIZES); do \
	  [ -f out/bench/design-$$n.json ] || build-release/tools/gen_design/corvane-gen-design $$n out/bench/design-$$n.json --seed 1; \
	done
	@build-release/tools/bench/corvane-bench out/bench/run $(foreach n,$(BENCH_SIZES),out/bench/design-$(n).json)
	@build-release/tools/idf_bench/corvane-bench-idf out/bench/idf $(foreach n,$(BENCH_SIZES),out/bench/design-$(n).json)

# The core and its tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_GUI=OFF \
	  -DCORVANE_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The core, the command line and their tests built with clang, warnings as errors, and run.
clang:
	@scripts/install-deps.sh --with-clang
	@CXX=clang++-14 cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_GUI=OFF \
	  -DCORVANE_WERROR=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build build-clang -j $(JOBS)
	@cd build-clang && ctest --output-on-failure -j $(JOBS)

# Installs the two programs under PREFIX (bin/).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Runs each libFuzzer target of FUZZ_TARGETS for FUZZ_SECONDS: `snapshot` (arbitrary bytes as a
# design snapshot, exported) on a corpus seeded from the examples and golden cases, and `idf` (bytes
# as an IDF board and library file split at a form feed, read, checked and drawn) on one seeded
# from the golden exports and the hand-written preview board. Crashes go to out/fuzz-crashes/.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= snapshot idf
fuzz:
	@scripts/install-deps.sh --with-fuzz
	@CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON \
	  -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix corvane-fuzz-,$(FUZZ_TARGETS))
	@mkdir -p out/fuzz-corpus out/fuzz-idf-corpus out/fuzz-crashes
	@cp examples/*.json out/fuzz-corpus/ 2>/dev/null || true
	@for f in tests/golden/*/design.json; do [ -f "$$f" ] && cp "$$f" "out/fuzz-corpus/$$(basename $$(dirname $$f)).json"; done; true
	@for d in tests/golden/*/expected; do [ -f "$$d/board.emn" ] && { cat "$$d/board.emn"; printf '\f'; \
	  cat "$$d/library.emp" 2>/dev/null; } > "out/fuzz-idf-corpus/$$(basename $$(dirname $$d)).idf"; done; true
	@{ cat tests/preview/handmade.emn; printf '\f'; cat tests/preview/handmade.emp; } > out/fuzz-idf-corpus/handmade.idf
	@for t in $(FUZZ_TARGETS); do \
	  case $$t in snapshot) corpus="out/fuzz-corpus tools/fuzz/seeds" ;; *) corpus="out/fuzz-$$t-corpus" ;; esac; \
	  echo "== corvane-fuzz-$$t for $(FUZZ_SECONDS) s"; \
	  build-fuzz/tools/fuzz/corvane-fuzz-$$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 \
	    -artifact_prefix=out/fuzz-crashes/$$t- -print_final_stats=1 $$corpus || exit 1; \
	done

clean:
	@rm -rf $(BUILD) build-clang $(WINDOWS_BUILD) out
