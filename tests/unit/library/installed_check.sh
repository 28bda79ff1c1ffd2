#!/usr/bin/env bash
# The library as its users get it: installed into a temporary prefix, and
# (with --packages) from the two Debian packages unpacked into a root of
# their own. Each time pkg-config must describe it and the example program,
# built with those flags alone, must run; lintian must find no error.
#   installed_check.sh BUILD_DIR SOURCE_DIR [--packages]
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc="${CC:-cc}"

# Builds the example with pkg-config's flags for the tree under $1 and runs
# it from a directory that holds no data.
build_and_run() {
  local label="$1" libdir="$2"
  local flags
  flags="$(pkg-config --cflags --libs babblewright)"
  echo "$label: pkg-config --cflags --libs babblewright: $flags"
  "$cc" -Wall -Wextra -Werror "$source/examples/example.c" $flags -o "$work/example-$label"
  (cd "$work" && LD_LIBRARY_PATH="$libdir" "./example-$label" >"$work/$label.out")
  grep -q "errors, " "$work/$label.out" || { echo "$label: no report"; exit 1; }
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir="$(dirname "$(find "$prefix" -name babblewright.pc)")/.."
PKG_CONFIG_PATH="$libdir/pkgconfig" build_and_run installed "$libdir"
# The static library, with the flags for static linking.
static_flags="$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --static --cflags --libs babblewright)"
"$cc" "$source/examples/example.c" -o "$work/example-static" \
  ${static_flags/-lbabblewright/-Wl,-Bstatic -lbabblewright -Wl,-Bdynamic}
ldd "$work/example-static" | grep -q libbabblewright &&
  { echo "static: linked to the shared library"; exit 1; }
# Linked in, the library finds the data where the system keeps installed
# data, as the base-directory convention lists those places.
(cd "$work" && XDG_DATA_DIRS="/nowhere:$prefix/share" ./example-static >/dev/null)
echo "ok: installed into a prefix, shared and static"

[ "${3:-}" = "--packages" ] || exit 0
(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
root="$work/root"
for deb in "$build"/babblewright_*.deb "$build"/babblewright-dev_*.deb; do
  dpkg-deb -x "$deb" "$root"
  lintian --allow-root "$deb" >"$work/lintian.out" 2>&1 || true
  if grep -q '^E:' "$work/lintian.out"; then
    cat "$work/lintian.out"; echo "lintian: errors in $(basename "$deb")"; exit 1
  fi
  echo "lintian $(basename "$deb"): $(grep -c '^W:' "$work/lintian.out") warnings, no error"
done
pc="$(find "$root" -name babblewright.pc)"
PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$(dirname "$pc")" \
  build_and_run packages "$(dirname "$(dirname "$pc")")"
# The package's static library finds the package's data (in /usr/share,
# here under the root the packages were unpacked into).
"$cc" "$source/examples/example.c" -o "$work/example-packaged-static" \
  -I"$root/usr/include" "$(find "$root" -name libbabblewright.a)" -lstdc++ -lm -ldl
(cd "$work" && XDG_DATA_DIRS="$root/usr/share" ./example-packaged-static >/dev/null) ||
  { echo "packages: the static library finds no data"; exit 1; }
# The Python module of the users' package, with the library beside it.
python="$(command -v /usr/bin/python3 || command -v python3)"
PYTHONPATH="$root/usr/lib/python3/dist-packages" "$python" -c '
import babblewright, sys
text = babblewright.generate(theme="gothic", seed=1, lines=3)
sys.exit(0 if babblewright.__file__.startswith(sys.argv[1]) and len(text.split()) > 10 else 1)
' "$root" || { echo "packages: the Python module does not run"; exit 1; }
# Removal takes the byte-code Python wrote beside the module, so that no
# directory is left.
dpkg-deb -e "$build"/babblewright_*.deb "$work/control"
"$python" -m compileall -q "$root/usr/lib/python3/dist-packages/babblewright"
[ -f "$root/usr/lib/python3/dist-packages/babblewright/__pycache__/__init__.cpython-"*.pyc ] ||
  { echo "packages: python wrote no byte-code to remove"; exit 1; }
DPKG_ROOT="$root" "$work/control/prerm" remove
[ ! -e "$root/usr/lib/python3/dist-packages/babblewright/__pycache__" ] ||
  { echo "packages: the module's byte-code stays after removal"; exit 1; }
echo "ok: the packages"
