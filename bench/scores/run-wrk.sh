#!/usr/bin/env bash
# Load benchmark of zorvane-scores on loopback, bounded in time (about two minutes in all):
#   1. GetScoreZV.php over 10,000 stored players (SQLite), against nginx (one worker per core) serving
#      the same answer as a static file in the same run: requests per second, their ratio, p99 latency;
#   2. record posts per second on SQLite and on a throwaway PostgreSQL cluster, p99 latency.
# Needs wrk and nginx (apt-get install wrk nginx) and PostgreSQL's server programs for part 2b.
# Usage: bench/scores/run-wrk.sh [build dir, default build/release]   (DURATION=10s CONNS=32 THREADS=2)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
duration="${DURATION:-10s}"
conns="${CONNS:-32}"
threads="${THREADS:-2}"
svc="$build/server/zorvane-scores"
seed="$build/bench/scores/scores_seed"
for tool in wrk nginx; do command -v "$tool" >/dev/null || { echo "run-wrk: $tool missing (apt-get install wrk nginx)"; exit 1; }; done
[ -x "$svc" ] && [ -x "$seed" ] || { echo "run-wrk: build $build first (cmake --preset release && cmake --build build/release)"; exit 1; }

work="$(mktemp -d /tmp/zvbench.XXXXXX)"
pids=()
pgbin=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "$pgbin" ] && [ -f "$work/pg/postmaster.pid" ]; then
    $asuser "$pgbin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
start_service() {  # db port
  "$svc" --listen "127.0.0.1:$2" --db "$1" >"$work/svc-$2.out" 2>"$work/svc-$2.log" &
  pids+=($!)
  for _ in $(seq 100); do grep -q listening "$work/svc-$2.out" 2>/dev/null && return 0; sleep 0.05; done
  echo "run-wrk: the service did not start"; cat "$work/svc-$2.log"; exit 1
}
report() {  # label wrk-output-file
  local rps p99
  rps=$(awk '/Requests\/sec/ {print $2}' "$2")
  p99=$(awk '$1=="99%" {print $2}' "$2")
  printf '%-48s %10s req/s   p99 %s\n' "$1" "$rps" "$p99" >&2
  echo "$rps"
}
run_wrk() {  # out url [script]
  local out="$1" url="$2"
  shift 2
  wrk -t"$threads" -c"$conns" -d"$duration" --latency "$@" "$url" >"$out"
}

echo "== zorvane-scores load: $conns connections, $threads wrk threads, $duration per run, $(nproc) cores"
port=$(free_port)
start_service "$work/scores.sqlite" "$port"
"$seed" --url "http://127.0.0.1:$port" --players 10000 >/dev/null
curl -s -d 'table=useZorvaneRun&limit=30' "http://127.0.0.1:$port/GetScoreZV.php" >"$work/GetScoreZV.txt"
echo "   10,000 players stored; the list answer is $(wc -c <"$work/GetScoreZV.txt") bytes"

nport=$(free_port)
nworkers="${NGINX_WORKERS:-$(nproc)}"  # nginx at full strength: one worker per core
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $nworkers;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nport;
    root $work;
    location / { default_type "text/plain; charset=utf-8"; }
  }
}
CONF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
pids+=($!)
sleep 0.3

run_wrk "$work/list.txt" "http://127.0.0.1:$port/GetScoreZV.php" -s bench/scores/list.lua
run_wrk "$work/nginx.txt" "http://127.0.0.1:$nport/GetScoreZV.txt"
svc_rps=$(report "GetScoreZV.php (zorvane-scores, SQLite)" "$work/list.txt")
ngx_rps=$(report "same answer as a static file (nginx, $nworkers workers)" "$work/nginx.txt")
python3 -c "print('   ratio service / nginx: %.2f' % ($svc_rps / $ngx_rps))"

run_wrk "$work/post-sqlite.txt" "http://127.0.0.1:$port/PostScoreZV.php" -s bench/scores/post.lua
report "PostScoreZV.php new players (SQLite, WAL)" "$work/post-sqlite.txt" >/dev/null
grep "Non-2xx\|Socket errors" "$work/post-sqlite.txt" || true

# PostgreSQL: a throwaway cluster in the work folder (as nobody when run as root).
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && pgbin="$d"; done
if [ -z "$pgbin" ]; then
  echo "   (PostgreSQL server programs not installed: no PostgreSQL figures)"
  exit 0
fi
asuser=""
if [ "$(id -u)" -eq 0 ]; then asuser="runuser -u nobody --"; chown nobody "$work"; fi
pgport=$(free_port)
$asuser "$pgbin/initdb" -D "$work/pg" -U zorvane --auth=trust -E UTF8 --no-locale >/dev/null
$asuser "$pgbin/pg_ctl" -D "$work/pg" -o "-p $pgport -k $work -c listen_addresses=127.0.0.1 -c max_connections=300" \
  -l "$work/pg.log" -w start >/dev/null
pport=$(free_port)
start_service "postgresql://zorvane@127.0.0.1:$pgport/postgres" "$pport"
"$seed" --url "http://127.0.0.1:$pport" --players 10000 >/dev/null
run_wrk "$work/post-pg.txt" "http://127.0.0.1:$pport/PostScoreZV.php" -s bench/scores/post.lua
report "PostScoreZV.php new players (PostgreSQL 15)" "$work/post-pg.txt" >/dev/null
run_wrk "$work/list-pg.txt" "http://127.0.0.1:$pport/GetScoreZV.php" -s bench/scores/list.lua
report "GetScoreZV.php (PostgreSQL 15)" "$work/list-pg.txt" >/dev/null
