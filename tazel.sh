#!/usr/bin/env bash
# Tazel's two set-up commands for a fresh Debian machine:
#   ./tazel.sh view WORLD.wrl [OUT.png]   build the browser and show a world: in a window when there is a display
#                                         and no OUT.png, else saved as a PNG (OUT.png, by default tazel.png)
#   ./tazel.sh test                       build everything and run every test: with the sanitizers, then optimised;
#                                         and build the program with clang too
set -euo pipefail
# WORLD and OUT.png are named from where the command is run; everything else from the script's own folder.
caller=$PWD
cd "$(dirname "$0")"

PACKAGES=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libcurl4-openssl-dev
  libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libircclient-dev libx11-dev libxtst-dev xvfb ngircd python3
  xdg-utils
  clang)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

# A new build folder is made for Ninja; one configured before keeps the generator it was made with (CMake
# refuses another, and a person's or a test's build folder may use make).
configure() {
  local dir=$1; shift
  local generator=(-G Ninja)
  [ -f "$dir/CMakeCache.txt" ] && generator=()
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
}

configure_and_build() {
  local dir=$1; shift
  configure "$dir" "$@"
  cmake --build "$dir" -j "$(jobs)"
}

# A build folder is configured once: the build itself configures it again when the build files change.
build_viewer() {
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || [ -f "$dir/Makefile" ] || configure "$dir" "$@"
  cmake --build "$dir" -j "$(jobs)" --target tazel tazel_data
}

# A path as the caller meant it: relative ones start from the caller's folder.
from_caller() {
  case "$1" in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$caller/$1" ;; esac
}

case "${1:-}" in
  test)
    install_packages
    # Mesa's software renderer draws on the calling thread: its worker threads make the leak checker's
    # stop-the-world tracer crash at exit, and one thread renders the same pictures every run.
    export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
    # Mesa's shader disk cache writes from a thread of its own, which the tracer also trips on at exit while a
    # cold cache is still being filled (a fresh machine's first run).
    export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
    # Mesa's software renderer even where the machine has a GPU: every machine then draws the same pictures, and
    # no GPU driver's threads run beside the tests.
    export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-true}
    # The suite runs twice: with AddressSanitizer and UBSan (Debug), which catch what is touched after it dies,
    # and optimised without them, where a freed address is handed out again at once and timing is the shipped
    # program's.
    # The test programs compile eight files to a unit (TAZEL_UNITY_TESTS): a whole build of them takes half the time.
    configure_and_build build/test -DCMAKE_BUILD_TYPE=Debug -DTAZEL_SANITIZE=ON -DTAZEL_TESTS=ON -DTAZEL_UNITY_TESTS=ON
    # intercept_tls_get_addr=0: this compiler's sanitizer runtime takes a dynamic TLS block (LLVM's, loaded by
    # Mesa) whose address falls 16 bytes into a page for a block with an old glibc header, reads its place and
    # size from the two words before it, and the leak checker then dies at exit scanning that made-up range
    # ("Tracer caught signal 11"). Whether a block lands there depends on the heap's layout, so the crash came
    # and went with the order in which a world's parts arrived. Without the interception dynamic TLS is not
    # scanned for pointers, which can only add leak reports, never hide one; the suite reports none.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # A test whose run passed can still fail at exit when the leak checker's stop-the-world tracer trips on a
    # thread of a library that is still ending: such a test gets up to two more runs; a real failure fails all
    # three.
    # After each run, the tests it did not run are listed with why (a skipped test's own reason, a suite not
    # built), which ctest itself shows only with -V; ctest's own closing lines stay as they are.
    status=0
    echo "== Debug, AddressSanitizer + UBSan"
    ctest --test-dir build/test --output-on-failure -j "$(jobs)" --timeout 600 --repeat until-pass:3 \
      --test-output-size-passed 1048576 --output-junit "$PWD/build/test/ctest-results.xml" || status=1
    python3 tools/skipped_tests.py build/test/ctest-results.xml || true
    # The benchmarks are built here, optimised as they are meant to run (and their soak program runs once).
    configure_and_build build/rel -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAZEL_TESTS=ON -DTAZEL_BENCH=ON \
      -DTAZEL_UNITY_TESTS=ON
    echo "== RelWithDebInfo, optimised"
    ctest --test-dir build/rel --output-on-failure -j "$(jobs)" --timeout 600 \
      --test-output-size-passed 1048576 --output-junit "$PWD/build/rel/ctest-results.xml" || status=1
    python3 tools/skipped_tests.py build/rel/ctest-results.xml || true
    # The program and its libraries also build with clang (what fuzzing with coverage needs); built, not run a
    # third time. The test programs, half of all the code to compile, are left out of this build: g++ builds and
    # runs them twice above, and on two cores a third build of them costs more than the whole of one test run.
    echo "== clang, built"
    configure_and_build build/clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTAZEL_TESTS=OFF -DTAZEL_BENCH=OFF || status=1
    exit $status
    ;;
  view)
    [ $# -ge 2 ] || { echo "usage: $0 view WORLD.wrl [OUT.png]" >&2; exit 2; }
    install_packages
    # TAZEL_BUILD_DIR: an existing build folder to show worlds with instead of build/release.
    dir=${TAZEL_BUILD_DIR:-build/release}
    build_viewer "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAZEL_TESTS=OFF
    world=$2
    # A path becomes an absolute one from the caller's folder; a URL the program takes (file:/w.wrl too)
    # stays as it is.
    case "$world" in
      [Hh][Tt][Tt][Pp]:* | [Hh][Tt][Tt][Pp][Ss]:* | [Ff][Ii][Ll][Ee]:*) ;;
      *) world=$(realpath -m -- "$(from_caller "$world")") ;;
    esac
    # With a display and no picture asked for, the world opens in a window; otherwise its picture is saved.
    if [ $# -lt 3 ] && [ -n "${DISPLAY:-}" ]; then
      exec "$dir/bin/tazel" "$world"
    fi
    out=$(realpath -m -- "$(from_caller "${3:-tazel.png}")")
    exec "$dir/bin/tazel" --png "$out" "$world"
    ;;
  *)
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
