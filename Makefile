# The two commands a fresh machine needs: `make demo` and `make test`.
BUILD      ?= build
JOBS       ?= 2
DEMO_OUT   ?= out/demo
CMAKE_ARGS ?=

.PHONY: all deps configure build demo test gui clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Exports the bundled sample design and says where the three files went.
demo: build
	@mkdir -p $(DEMO_OUT)
	@$(BUILD)/corvane-idf export examples/demo-board.json --out-dir $(DEMO_OUT) --overwrite

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Opens the window on the sample design.
gui: build
	@$(BUILD)/src/ui/corvane-idf-gui examples/demo-board.json

clean:
	@rm -rf $(BUILD) out
