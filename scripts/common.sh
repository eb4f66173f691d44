# Shared by scripts/test, scripts/demo and scripts/bench: paths, dependencies,
# configure and build, and the private database cluster.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZORVA_BUILD_DIR:-$root/build}
# Build and test jobs: ZORVA_JOBS, or one per core.
jobs=${ZORVA_JOBS:-$(nproc 2>/dev/null || echo 2)}

# zorva_build [--packages LIST]... [TARGET]...: installs what is missing (the
# project's package list and each extra LIST), configures, and builds the TARGETs
# (everything when none is given). What runs after it gets a run-time folder.
zorva_build() {
  local lists=() targets=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --packages) lists+=("$2"); shift 2 ;;
      *) targets+=("$1"); shift ;;
    esac
  done
  zorva_runtime_dir  # the build runs the test programs too, to list their tests
  "$root/scripts/install-deps" "${lists[@]}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  zorva_autogen_refresh
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
  else
    cmake --build "$build" -j "$jobs"
  fi
}

# CMake's automatic uic does not always notice a Designer form added to an existing
# library in an incremental build (the form's header is then missing): a library's
# generation step runs again when one of its forms is newer than that step's stamp.
zorva_autogen_refresh() {
  local ts rel src
  while IFS= read -r ts; do
    rel=${ts#"$build"/}
    rel=$(dirname "$(dirname "$rel")")
    src="$root/$rel"
    if [ -d "$src" ] && [ -n "$(find "$src" -maxdepth 1 -name '*.ui' -newer "$ts" -print -quit)" ]; then
      rm -f "$ts"
    fi
  done < <(find "$build" -maxdepth 4 -path '*_autogen/timestamp' 2>/dev/null)
}

# Qt keeps its run-time files in XDG_RUNTIME_DIR and warns when it is not set (a
# root shell, a container): then a private folder of the build tree stands in.
zorva_runtime_dir() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$build/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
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
