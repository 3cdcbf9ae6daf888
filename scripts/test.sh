#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite. When PostgreSQL
# is installed, a throw-away server of its own (a temporary folder, a free loopback port, an
# unprivileged user) serves the backend's PostgreSQL tests and is stopped at the end; without
# one those tests are skipped.
#
# `test.sh armhf` does the same for the 32-bit ARM cross-build (build-armhf/, with
# cmake/armhf-toolchain.cmake), its tests run under qemu-user; the ones it cannot run there
# are left out by name below.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-native}"
if [ "$target" = "armhf" ]; then
  bash "$here/scripts/setup.sh" armhf
  export BUILD_DIR="${BUILD_DIR:-$here/build-armhf}"
  CMAKE_ARGS="-DCMAKE_TOOLCHAIN_FILE=$here/cmake/armhf-toolchain.cmake ${CMAKE_ARGS:-}" bash "$here/scripts/build.sh"
else
  bash "$here/scripts/setup.sh"
  bash "$here/scripts/build.sh"
fi

pg_dir=""
pg_ctl=""
as_owner=()
stop_postgres() {
  [ -n "$pg_dir" ] || return 0
  "${as_owner[@]}" "$pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pg_dir"
}
start_postgres() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "test: PostgreSQL is not installed; its backend tests are skipped"
    return 0
  fi
  pg_ctl="$bin/pg_ctl"
  # The server refuses to run as root: there it runs as the package's own user.
  if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
      echo "test: no unprivileged postgres user; the PostgreSQL backend tests are skipped"
      return 0
    fi
    as_owner=(runuser -u postgres --)
  fi
  pg_dir="$(mktemp -d /tmp/backend-test-pg.XXXXXX)"
  trap stop_postgres EXIT
  [ "$(id -u)" -eq 0 ] && chown postgres "$pg_dir"
  local port
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  if ! "${as_owner[@]}" "$bin/initdb" -D "$pg_dir/data" -U backend --auth=trust -E UTF8 --locale=C \
         >"$pg_dir/initdb.log" 2>&1; then
    echo "test: initdb failed; the PostgreSQL backend tests are skipped"
    cat "$pg_dir/initdb.log"
    return 0
  fi
  # Loopback only; no sync to disk: the data lives for this run alone.
  if ! "${as_owner[@]}" "$pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 start \
         -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$pg_dir -c fsync=off -c max_connections=300" \
         >/dev/null; then
    echo "test: the PostgreSQL server did not start; its backend tests are skipped"
    cat "$pg_dir/server.log" || true
    return 0
  fi
  export BACKEND_TEST_POSTGRES="postgresql://backend@127.0.0.1:$port/postgres"
  echo "test: PostgreSQL for the backend tests on 127.0.0.1:$port"
}
start_postgres

cd "${BUILD_DIR:-$here/build}"
if [ "$target" != "armhf" ]; then
  ctest --output-on-failure -j "$(nproc)" --timeout 300
  exit 0
fi

# Under qemu-user the code runs several times slower than native. Tests whose waits or loop
# counts only hold on a fast machine scale them by GAME_TEST_SLOWNESS (tests/support/Slowness.h);
# the per-test timeout scales with it.
export GAME_TEST_SLOWNESS="${GAME_TEST_SLOWNESS:-8}"
# Mesa's llvmpipe compiles its shaders to ARM code at run time, and that code comes out wrong
# under qemu-user (lighting, textures and blending missing from the pictures); its softpipe
# interprets them, and is correct there. Xvfb itself is the native one.
export GALLIUM_DRIVER=softpipe
# Left out under qemu, one entry each: "<regex over CTest's test names> <the reason>". None is today:
# the window and picture tests pass on softpipe, and the PostgreSQL ones reach the native
# server above over loopback.
left_out=(
)
exclude=""
for entry in "${left_out[@]}"; do exclude="${exclude:+$exclude|}${entry%% *}"; done
ctest --output-on-failure -j "$(nproc)" --timeout $((300 * GAME_TEST_SLOWNESS / 2)) ${exclude:+-E "$exclude"}
