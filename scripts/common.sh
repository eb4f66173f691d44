# Shared by scripts/test, scripts/demo and scripts/bench: paths, dependencies,
# configure and build, and the private database cluster.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZORVA_BUILD_DIR:-$root/build}
# Build and test jobs: ZORVA_JOBS, or one per core.
jobs=${ZORVA_JOBS:-$(nproc 2>/dev/null || echo 2)}

zorva_build() {
  "$root/scripts/install-deps" "$@"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$jobs"
}

zorva_cluster_start() {
  "$root/scripts/pg-cluster" start "$build" >"$build/pg.env"
  trap 'zorva_cluster_stop' EXIT
  # shellcheck disable=SC1091
  source "$build/pg.env"
}

zorva_cluster_stop() {
  "$root/scripts/pg-cluster" stop "$build" || true
}
