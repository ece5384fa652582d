#!/usr/bin/env bash
# The worlds of large textures (bench_large_textures) timed through the whole program beside another browser,
# in alternating turns (bench/peer_compare.sh); PEER_BEFORE=BUILD_DIR adds an earlier build's figures.
#   bench/large_textures.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?usage: large_textures.sh BUILD_DIR [ROUNDS]}
rounds=${2:-5}
worlds=$(mktemp -d)
trap 'rm -rf "$worlds"' EXIT
"$build/bin/bench_large_textures" --write-worlds "$worlds"
PEER_SKIP_GENERATED=1 "$(dirname "$0")/peer_compare.sh" "$build" "$rounds" "$worlds"/*.wrl
