# Two entry points: `make demo` and `make test`. Both install what is missing
# first: the demo what the program needs to build and run, the tests everything.
JOBS ?= $(shell nproc)
export GNUMAKEFLAGS := --no-print-directory
PRESET ?= release
BUILD := build/$(PRESET)

# Configures build/<preset> with its preset. The presets use Ninja: a folder
# configured before with another generator is configured afresh, since CMake
# does not switch generators in place.
define configure
	@if [ -f build/$(1)/CMakeCache.txt ] && \
	    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build/$(1)/CMakeCache.txt; then \
	  rm -rf build/$(1)/CMakeCache.txt build/$(1)/CMakeFiles; fi
	@cmake --preset $(1) >/dev/null
endef

.PHONY: all deps demo-deps configure build test demo asan tsan bench clean

all: build

deps:
	@scripts/install-deps

demo-deps:
	@scripts/install-deps --demo

configure: deps
	$(call configure,$(PRESET))

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A build configured without GoogleTest has no tests: that is a failure here.
test: build
	@ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

# Only what the demo runs: the module, the program and the example scan's
# generator (examples/scan.ply is committed; make_example_scan remakes it),
# with only the packages they need (no GoogleTest: the configuration then
# leaves the tests out).
demo: demo-deps
	$(call configure,$(PRESET))
	@cmake --build $(BUILD) -j $(JOBS) --target cloudops cloudops_app make_example_scan
	@$(BUILD)/cloudops run examples/sample.cloudops

bench: deps
	$(call configure,bench)
	@cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
