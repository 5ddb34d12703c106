# Shared by scripts/run and scripts/test: installs what is missing, never
# anything that is already there, so both scripts are safe to run again.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export ROOT

log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

# Debian packages, one list per purpose in scripts/lib/packages-*.txt.
ensure_apt_packages() {
  local missing=() pkg
  for list in "$@"; do
    while read -r pkg; do
      [[ -z "$pkg" || "$pkg" == \#* ]] && continue
      dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done < "$ROOT/scripts/lib/packages-$list.txt"
  done
  if ((${#missing[@]})); then
    log "installing Debian packages: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Node.js: the machine's own when there is one, else Debian's.
ensure_node() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    log "installing Node.js from Debian"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq nodejs npm
  fi
}

# npm ci only when node_modules is missing or older than the lock file.
ensure_node_modules() {
  ensure_node
  local page="$ROOT/page"
  if [[ ! -f "$page/node_modules/.package-lock.json" || "$page/package-lock.json" -nt "$page/node_modules/.package-lock.json" ]]; then
    log "installing npm packages (npm ci)"
    (cd "$page" && npm ci --no-audit --no-fund)
  fi
}

build_page() {
  log "building the page"
  (cd "$ROOT/page" && npm run --silent build)
}

# build_program: configures build/host once and builds the program. The
# output goes to build/host/build.log; its tail is shown when the build fails.
build_program() {
  local build="$ROOT/build/host"
  local log_file="$build/build.log"
  mkdir -p "$build"
  if ! { [[ -f "$build/build.ninja" ]] || cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; } >"$log_file" 2>&1 ||
    ! cmake --build "$build" -j4 --target lumivane >>"$log_file" 2>&1; then
    tail -40 "$log_file" >&2
    echo "the program did not build (the whole output is in ${log_file#"$ROOT"/})" >&2
    return 1
  fi
}
