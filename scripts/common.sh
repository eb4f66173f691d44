# Shared by scripts/test, scripts/demo and scripts/bench: paths, dependencies,
# configure and build, and the private database cluster.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZORVA_BUILD_DIR:-$root/build}
# Build and test jobs: ZORVA_JOBS, or one per core.
jobs=${ZORVA_JOBS:-$(nproc 2>/dev/null || echo 2)}
# More CMake settings of the build (scripts/test --sanitize gives its own).
zorva_cmake_args=()

# The compiler cache lives outside the build tree and is keyed on paths relative
# to the project root, so a fresh clone of the same sources in another folder (as
# CI makes) finds what an earlier build compiled. ZORVA_CCACHE_DIR (or CCACHE_DIR)
# moves it.
zorva_ccache_env() {
  export CCACHE_DIR=${ZORVA_CCACHE_DIR:-${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zorva-ccache}}
  export CCACHE_BASEDIR=$root
  export CCACHE_NOHASHDIR=1
  # The precompiled headers are large and every file includes one: their hashes are
  # kept by inode rather than computed again for each file.
  export CCACHE_INODECACHE=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  mkdir -p "$CCACHE_DIR"
}

# zorva_ccache_report: the hits and misses of the build just done, from its own
# log of the cache's counters (other builds may share the cache meanwhile).
zorva_ccache_report() {
  local log=${CCACHE_STATSLOG:-} hit miss
  [ -n "$log" ] && [ -f "$log" ] || { echo "build: nothing compiled (cache in $CCACHE_DIR)"; return 0; }
  hit=$(grep -cxE 'direct_cache_hit|preprocessed_cache_hit' "$log" || true)
  miss=$(grep -cx 'cache_miss' "$log" || true)
  if [ $((hit + miss)) -gt 0 ]; then
    echo "build: compiler cache $hit hits, $miss misses ($((100 * hit / (hit + miss)))% hit rate, cache in $CCACHE_DIR)"
  else
    echo "build: nothing compiled (cache in $CCACHE_DIR)"
  fi
}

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
  zorva_ccache_env
  if [ ! -f "$build/build.ninja" ]; then
    echo "build: first build in $build; it compiles the whole module and takes several minutes" \
      "(see the README for how long), less when the compiler cache already holds these sources"
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${zorva_cmake_args[@]}" >/dev/null
  zorva_autogen_refresh
  mkdir -p "$build"
  export CCACHE_STATSLOG=$build/ccache-stats.log
  : >"$CCACHE_STATSLOG"
  local started=$SECONDS
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
  else
    cmake --build "$build" -j "$jobs"
  fi
  echo "build: done in $((SECONDS - started)) s with $jobs jobs"
  zorva_ccache_report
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

# zorva_at_exit COMMAND: runs COMMAND when the script ends, before those added earlier
# (the fakes stop before the cluster they write to). One EXIT trap runs them all, so that
# no later step replaces another's.
zorva_exit_commands=()
zorva_at_exit() {
  zorva_exit_commands=("$1" "${zorva_exit_commands[@]}")
  trap zorva_run_exit_commands EXIT
  # A script stopped by a signal ends through its EXIT trap as well.
  trap 'exit 130' INT
  trap 'exit 143' TERM
}
zorva_run_exit_commands() {
  local c
  for c in "${zorva_exit_commands[@]}"; do eval "$c" || true; done
}

# Starts the private cluster and stops it when the script ends; a cluster that was running
# already (another script's, scripts/demo --keep) is left running.
zorva_cluster_start() {
  if "$root/scripts/pg-cluster" running "$build"; then
    echo "the cluster of $build was running already: it stays running" >&2
  else
    zorva_at_exit zorva_cluster_stop
  fi
  "$root/scripts/pg-cluster" start "$build" >"$build/pg.env"
  # shellcheck disable=SC1091
  source "$build/pg.env"
}

zorva_cluster_stop() {
  "$root/scripts/pg-cluster" stop "$build" || true
}

# zorva_fake_start PROGRAM OUT WHAT: starts the fake PROGRAM of the build tree (built
# beforehand) with its output in OUT, stops it when the script ends, and sets fake_porta to
# the port it prints on its first line ("porta N"). False (after the message naming WHAT)
# when it does not start.
zorva_fake_start() {
  local program=$1 out=$2 what=$3 pid
  fake_porta=
  "$build/$program" >"$out" &
  pid=$!
  zorva_at_exit "kill $pid 2>/dev/null"
  for _ in $(seq 1 100); do
    fake_porta=$(awk '/^porta /{print $2; exit}' "$out" 2>/dev/null || true)
    [ -n "$fake_porta" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  case "$fake_porta" in '' | *[!0-9]*) echo "$what did not start" >&2; return 1 ;; esac
}

# Starts the fake partners (zorva_fake_parceiro: the trip providers, the SOAP trip service,
# the webhook and the card checkout) and points the demo data of database $1 at them. The
# demo registers them at port 9 of this machine; a database pointed at an earlier run's
# fake is pointed at this one.
zorva_fake_parceiro_start() {
  local db=$1
  zorva_fake_start tests/integrations/zorva_fake_parceiro "$build/fake_parceiro.out" \
    "the fake trip provider" || return 1
  psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v base="http://127.0.0.1:$fake_porta" \
    -v webhook="http://127.0.0.1:$fake_porta/webhook" \
    -v checkout="http://127.0.0.1:$fake_porta/checkout" \
    -v soap="http://127.0.0.1:$fake_porta/ws/SiviraFullWebService.asmx" >/dev/null <<'SQL'
UPDATE zorva_mat.integracao_api SET url = regexp_replace(url, '^http://127\.0\.0\.1:[0-9]+', :'base')
 WHERE url ~ '^http://127\.0\.0\.1:[0-9]+/';
UPDATE zorva_mat.integracao_api SET url = :'webhook' WHERE id_integracao_api = 20;
UPDATE zorva_mat.integracao_api SET url = :'checkout' WHERE id_integracao_api = 21;
UPDATE zorva_ven.parametros SET web_service_url = :'soap'
 WHERE web_service_url ~ '^http://127\.0\.0\.1:[0-9]+/';
SQL
  echo "fake partners (trip providers, SOAP trip service, webhook, checkout) on 127.0.0.1:$fake_porta" >&2
}

# Starts the fake emission manager (zorva_fake_manager: the manager, the point-of-sale
# coupons' manager and the SAT of a terminal) and points the companies and the terminals
# of database $1 at it; the SAT's manager settings (ZORVA_SAT_*) are exported.
zorva_fake_manager_start() {
  local db=$1 out="$build/fake_manager.out" cupons sat
  zorva_fake_start tests/edocs/zorva_fake_manager "$out" "the fake emission manager" || return 1
  cupons=$(awk '/^porta_cupons /{print $2; exit}' "$out")
  sat=$(awk '/^porta_sat /{print $2; exit}' "$out")
  psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v porta="$fake_porta" -v cupons="$cupons" \
    -v sat="$sat" >/dev/null <<'SQL'
UPDATE zorva_nfe.parametros SET edoc_host = '127.0.0.1', edoc_porta = :porta;
UPDATE zorva_pdv.parametros SET edoc_porta = :'cupons' WHERE edoc_host = '127.0.0.1';
UPDATE zorva_pdv.pdv SET sat_porta = :'sat' WHERE sat_ip = '127.0.0.1';
SQL
  export ZORVA_SAT_GRUPO=${ZORVA_SAT_GRUPO:-SAT} ZORVA_SAT_USUARIO=${ZORVA_SAT_USUARIO:-sat}
  export ZORVA_SAT_SENHA=${ZORVA_SAT_SENHA:-sat} ZORVA_SAT_CNPJ=${ZORVA_SAT_CNPJ:-23456789000195}
  echo "fake emission manager on 127.0.0.1:$fake_porta (coupons $cupons, SAT $sat)" >&2
}

# Starts the fake cargo insurer (zorva_fake_seguradora) and exports its address as the
# insurer's endpoint setting (ZORVA_SEGURO_ATM_URL).
zorva_fake_seguradora_start() {
  zorva_fake_start tests/edocs_other/zorva_fake_seguradora "$build/fake_seguradora.out" \
    "the fake insurer" || return 1
  export ZORVA_SEGURO_ATM_URL="http://127.0.0.1:$fake_porta/ATMWebSvr"
  echo "fake cargo insurer on 127.0.0.1:$fake_porta" >&2
}

# Starts the fake bank-slip registration service (zorva_fake_plugboleto) and points the
# module's settings of that service at it (ZORVA_PLUGBOLETO_*, exported; the token is made
# up for the run).
zorva_fake_plugboleto_start() {
  zorva_fake_start tests/receivables/services/zorva_fake_plugboleto "$build/fake_plugboleto.out" \
    "the fake slip registration service" || return 1
  export ZORVA_PLUGBOLETO_URL="http://127.0.0.1:$fake_porta"
  export ZORVA_PLUGBOLETO_URL_DOWNLOAD="$ZORVA_PLUGBOLETO_URL"
  export ZORVA_PLUGBOLETO_CNPJ_SH=${ZORVA_PLUGBOLETO_CNPJ_SH:-11222333000181}
  export ZORVA_PLUGBOLETO_CNPJ_CEDENTE=${ZORVA_PLUGBOLETO_CNPJ_CEDENTE:-11222333000181}
  ZORVA_PLUGBOLETO_TOKEN_SH=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export ZORVA_PLUGBOLETO_TOKEN_SH
  echo "fake slip registration service on 127.0.0.1:$fake_porta" >&2
}

# The fakes of the demo and the workbench, each stopped when the script ends
# (the build targets of zorva_demo_fakes): the emission manager, the trip partners, the cargo
# insurer, the slip registration service and the traceability library's stand-in, the
# demo data of database $1 pointed at them and their settings exported.
zorva_demo_fakes=(zorva_fake_manager zorva_fake_parceiro zorva_fake_safetrace
  zorva_fake_seguradora zorva_fake_plugboleto)
zorva_demo_services_start() {
  local db=$1
  zorva_fake_manager_start "$db"
  zorva_fake_parceiro_start "$db"
  # The traceability send goes through the stand-in of its library (accepts everything).
  export ZORVA_SAFETRACE_LIB=${ZORVA_SAFETRACE_LIB:-$build/tests/integrations/DLLSafeTrace.so}
  # The demo companies send the technical responsible's CSRT id in homologation; its hash
  # needs the CSRT itself, a setting that is made up for the run unless one is given.
  ZORVA_EDOC_CSRT=${ZORVA_EDOC_CSRT:-$(od -An -N18 -tx1 /dev/urandom | tr -d ' \n' | tr a-f A-F)}
  export ZORVA_EDOC_CSRT
  zorva_fake_seguradora_start
  zorva_fake_plugboleto_start
}

# zorva_load_master DB: the demo's master database (DB_master: the demo data and
# database/master/demo.sql), reached from DB over the database link "MASTER".
zorva_load_master() {
  local db=$1 master=${1}_master
  "$root/database/load" "$master" --date "$(date +%F)"
  psql -X -q -v ON_ERROR_STOP=1 -d "$master" -f "$root/database/master/demo.sql" >/dev/null
  psql -X -q -v ON_ERROR_STOP=1 -d "$db" \
    -v conexao="host=$PGHOST port=$PGPORT dbname=$master user=$PGUSER" >/dev/null <<'SQL'
DELETE FROM zorva_privado.link_banco WHERE nome = 'MASTER';
INSERT INTO zorva_privado.link_banco (nome, conexao) VALUES ('MASTER', :'conexao');
SQL
}

# What the demo databases were loaded from: the day (the demo data is anchored on it) and
# the files of database/.
zorva_demo_stamp() {
  local sum
  sum=$(cd "$root/database" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha1sum | sha1sum)
  printf '%s %s\n' "$(date +%F)" "${sum%% *}"
}

zorva_database_exists() {
  [ "$(psql -X -tA -d postgres -v nome="$1" 2>/dev/null <<<"SELECT count(*) FROM pg_database WHERE datname = :'nome'")" = 1 ]
}

# zorva_demo_databases DB WHO [KEPT_FROM]...: the demo database DB and its master, loaded
# afresh, or left as they are when one of KEPT_FROM (demo, workbench) loaded them from
# today's sources and they are still there. WHO (demo or workbench) is then their loader.
# Says which on standard error.
zorva_demo_databases() {
  local db=$1 who=$2 stampfile="$build/pg/$1.loaded" hoje had= from
  shift 2
  hoje=$(zorva_demo_stamp)
  [ -f "$stampfile" ] && had=$(cat "$stampfile")
  for from in "$@"; do
    if [ "$had" = "$from $hoje" ] && zorva_database_exists "$db" &&
      zorva_database_exists "${db}_master"; then
      echo "$who $hoje" >"$stampfile"
      echo "$who: the demo databases $db and ${db}_master kept as the last runs left them" >&2
      return 0
    fi
  done
  rm -f "$stampfile"
  # the demo data up to today: the list opens on a day's worth of invoices
  "$root/database/load" "$db" --date "$(date +%F)"
  # The point of sale that the workbench's stand-in of its caller drives.
  psql -X -q -v ON_ERROR_STOP=1 -1 -d "$db" -f "$root/database/pdv/demo.sql" >/dev/null
  zorva_load_master "$db"
  echo "$who $hoje" >"$stampfile"
  echo "$who: the demo databases $db and ${db}_master loaded afresh" >&2
}
