# The two commands a new user runs: `make demo` and `make test`. Also `make bench` and `make asan`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# Extra cache settings for both builds, e.g. CMAKE_FLAGS=-DTRAVOK_WERROR=ON (what CI passes).
CMAKE_FLAGS ?=

.PHONY: all deps configure build demo test bench asan clean

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The demo builds only what it runs: the player (with the libraries it carries), restool and the demo content,
# then runs the launcher's road to the updated game code in scene "Main"; a second run on the same data root is
# up to date (only the version-control document is fetched).
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target player restool demo_content
	$(BUILD)/apps/player/player --content $(BUILD)/demo/content --cdn $(BUILD)/demo/cdn --data-root $(BUILD)/demo-data

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300

bench: build
	@set -e; for b in $$(cat $(BUILD)/benchmarks.txt); do echo "== $$b"; $$b; done

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTRAVOK_SANITIZE=ON -DTRAVOK_BENCH=OFF $(CMAKE_FLAGS)

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure --timeout 600

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
