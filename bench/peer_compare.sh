#!/usr/bin/env bash
# Load + first frame to a picture, side by side with a peer browser: `tazel --png` against
# `view3dscene --screenshot 0` (Debian's view3dscene; it needs an X server, so an Xvfb of its own is
# started), on the generated worlds of bench_world_load and on any worlds named after them. The two
# programs take turns, ROUNDS times per world; the median of each is printed in milliseconds of processor
# time, with their ratio. Both draw with Mesa's software renderer, 640 x 480.
# PEER_SKIP_GENERATED=1 leaves the generated worlds out (only the worlds named). PEER_BEFORE=BUILD_DIR times
# a second build's tazel (an earlier tree's) in the same turns, for figures before and after a change.
#   bench/peer_compare.sh BUILD_DIR [ROUNDS] [WORLD.wrl ...]
set -euo pipefail
build=${1:?usage: peer_compare.sh BUILD_DIR [ROUNDS] [WORLD ...]}
rounds=${2:-3}
shift $(( $# >= 2 ? 2 : 1 ))
export LIBGL_ALWAYS_SOFTWARE=true MESA_SHADER_CACHE_DISABLE=true

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/bench_world_load" --write-worlds "$work/worlds"
if [ -n "${PEER_SKIP_GENERATED:-}" ]; then worlds=("$@"); else worlds=("$work"/worlds/*.wrl "$@"); fi

peer=$(command -v view3dscene || true)
if [ -n "$peer" ]; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -1 "$work/display")
fi

# Milliseconds of processor time (user and system, all threads) the command took: on a machine shared with
# other work, the wall clock says more about the others than about the program.
timed() {
    /usr/bin/time -f '%U %S' -o "$work/cpu" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%d\n", ($1 + $2) * 1000 }' "$work/cpu"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

before=${PEER_BEFORE:-}
if [ -n "$before" ]; then
    printf '%-28s %10s %10s %12s %7s %7s\n' world before_ms tazel_ms view3dscene_ms ratio vs_before
fi
[ -z "$before" ] && printf '%-28s %10s %12s %7s\n' world tazel_ms view3dscene_ms ratio
for world in "${worlds[@]}"; do
    : >"$work/t"; : >"$work/p"; : >"$work/b"
    for _ in $(seq "$rounds"); do
        [ -n "$before" ] && timed "$before/bin/tazel" --timeout 600 --png "$work/before.png" "$world" >>"$work/b"
        timed "$build/bin/tazel" --timeout 600 --png "$work/tazel.png" "$world" >>"$work/t"
        [ -n "$peer" ] && timed "$peer" "$world" --geometry 640x480 --screenshot 0 "$work/peer.png" >>"$work/p"
    done
    t=$(median <"$work/t")
    if [ -n "$before" ]; then
        b=$(median <"$work/b")
        p=$( [ -n "$peer" ] && median <"$work/p" || echo 0)
        printf '%-28s %10d %10d %12d %7.2f %7.2f\n' "$(basename "$world")" "$b" "$t" "$p" \
            "$( [ "$p" -gt 0 ] && echo "$t / $p" | bc -l || echo 0)" "$(echo "$t / $b" | bc -l)"
    elif [ -n "$peer" ]; then
        p=$(median <"$work/p")
        printf '%-28s %10d %12d %7.2f\n' "$(basename "$world")" "$t" "$p" "$(echo "$t / $p" | bc -l)"
    else
        printf '%-28s %10d %12s %7s\n' "$(basename "$world")" "$t" "-" "-"
    fi
done
