# The two everyday commands: `make run ARGS="L=20 C=14"` builds the program
# and runs it on the shipped data; `make test` builds and runs every test.
# Both use one build directory and the program in it: the Release build,
# unless CMAKE_FLAGS says otherwise.
BUILD ?= build
ARGS ?=
CMAKE_FLAGS ?=

.PHONY: run test build setup clean

setup:
	@tools/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

run: build
	@$(BUILD)/babblewright $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

clean:
	rm -rf $(BUILD)

# The playground page in build/web, and its tests in the system's chromium.
.PHONY: web web-test
web:
	@tools/setup web
	@web/build $(BUILD)

web-test: build web
	@tools/setup web-test
	@tests/web/run $(BUILD)
