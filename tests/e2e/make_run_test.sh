#!/usr/bin/env bash
# `make run ARGS=... > file` puts the program's output alone into the file,
# and `make build` writes nothing to standard output: the build's progress
# goes to standard error. cmake and the program are stand-ins that say
# where their output went, so that the real build directory is not touched.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build"
cat > "$work/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >> "$work/cmake.log"
echo "ninja: no work to do."
STUB
cat > "$work/build/babblewright" <<'STUB'
#!/bin/sh
echo "the program: $*"
STUB
chmod +x "$work/bin/cmake" "$work/build/babblewright"
export PATH="$work/bin:$PATH"

out="$(make -s -C "$source_dir" run BUILD="$work/build" ARGS="L=3 Q" 2>"$work/err")"
if [ "$out" != "the program: L=3 Q" ]; then
  echo "make run wrote more than the program's output:"; echo "$out"; exit 1
fi
grep -q "ninja: no work to do." "$work/err" || { echo "the build's lines are gone"; exit 1; }
out="$(make -s -C "$source_dir" build BUILD="$work/build" 2>/dev/null)"
if [ -n "$out" ]; then
  echo "make build wrote to standard output:"; echo "$out"; exit 1
fi
# make test configures with warnings as errors; make run leaves the choice.
: > "$work/cmake.log"
make -s -C "$source_dir" test BUILD="$work/build" >/dev/null 2>&1 || true
grep -q -- "-DBABBLEWRIGHT_WERROR=ON" "$work/cmake.log" || { echo "make test: no -Werror"; exit 1; }
: > "$work/cmake.log"
make -s -C "$source_dir" run BUILD="$work/build" >/dev/null 2>&1
if grep -q -- "WERROR" "$work/cmake.log"; then echo "make run: -Werror"; exit 1; fi
echo "make run and make build keep standard output for the program"
