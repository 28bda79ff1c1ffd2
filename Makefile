# The two everyday commands: `make run ARGS="L=20 C=14"` builds the program
# and runs it on the shipped data; `make test` builds and runs every test.
# Both use one build directory and the program in it: the Release build,
# unless CMAKE_FLAGS says otherwise. Standard output is the program's alone:
# the build's progress goes to standard error.
BUILD ?= build
ARGS ?=
CMAKE_FLAGS ?=
# The developers' builds make warnings errors; a user's `make run` does not,
# and keeps what the build directory was last configured with.
WERROR_FLAG ?=
test: WERROR_FLAG = -DBABBLEWRIGHT_WERROR=ON

.PHONY: run test build setup clean

setup:
	@tools/setup >&2

build: setup
	@cmake -S . -B $(BUILD) -G Ninja $(WERROR_FLAG) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) >&2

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
