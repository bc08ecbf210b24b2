# Two entry points: `make demo` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
export GNUMAKEFLAGS := --no-print-directory
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: all deps build test demo asan tsan bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

# Only what the demo runs: the module, the program and the example scan's
# generator (examples/scan.ply is committed; make_example_scan remakes it).
demo: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target cloudops cloudops_app make_example_scan
	@$(BUILD)/cloudops run examples/sample.cloudops

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
