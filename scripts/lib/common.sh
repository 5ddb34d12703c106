# Shared by scripts/run and scripts/test: installs what is missing, never
# anything that is already there, so both scripts are safe to run again.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export ROOT

log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

# apt_install PACKAGE...: installs the packages with apt-get (through sudo
# when not root).
apt_install() {
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$@"
}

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
    apt_install "${missing[@]}"
  fi
}

# node_supported VERSION: whether a Node of that version ("v20.19.0") runs
# the page's tools. Together, the engines of Vite, rolldown, jsdom and Vitest
# ask for 20.19 or later on 20, 22.13 or later on 22, or 24 and on.
node_supported() {
  local major minor
  IFS=. read -r major minor _ <<<"${1#v}"
  [[ $major =~ ^[0-9]+$ && $minor =~ ^[0-9]+$ ]] || return 1
  ((major == 20 && minor >= 19 || major == 22 && minor >= 13 || major >= 24))
}

# fetch_node FOLDER: a current Node from the npm registry's node-linux-<arch>
# package (its tarball carries bin/node) into FOLDER/bin. The tarball stays
# in FOLDER, so a second run needs no registry.
fetch_node() {
  local dir="${1:?}" arch tarball
  case "$(uname -m)" in
    x86_64) arch=x64 ;;
    aarch64) arch=arm64 ;;
    *) echo "no Node package for this processor ($(uname -m))" >&2; return 1 ;;
  esac
  mkdir -p "$dir"
  tarball="$(compgen -G "$dir/node-linux-$arch-*.tgz" | tail -1)"
  if [[ -z "$tarball" ]]; then
    log "fetching Node 22 from the npm registry (node-linux-$arch)"
    rm -rf "$dir/download"
    mkdir "$dir/download"
    # npm checks the tarball against the registry's integrity hash.
    if (cd "$dir/download" && npm pack --silent "node-linux-$arch@22" --pack-destination .) >/dev/null; then
      tarball="$(compgen -G "$dir/download/node-linux-$arch-*.tgz" | head -1)"
      [[ -n "$tarball" ]] && mv "$tarball" "$dir/" && tarball="$dir/${tarball##*/}"
    fi
    rm -rf "$dir/download"
    [[ -n "$tarball" && -f "$tarball" ]] || return 1
  fi
  # Unpacked beside and moved into place, so a broken run leaves no bin/node;
  # a tarball that does not unpack goes, to be fetched again next time.
  rm -rf "$dir/unpack"
  mkdir "$dir/unpack"
  if ! tar -xzf "$tarball" -C "$dir/unpack" package/bin/node; then
    rm -rf "$dir/unpack" "$tarball"
    return 1
  fi
  rm -rf "$dir/bin"
  mv "$dir/unpack/package/bin" "$dir/bin"
  rm -rf "$dir/unpack"
}

# Node.js for every page step: the machine's own when it is recent enough,
# else one fetched into build/node and put first on PATH (exported, so the
# suites and npm's scripts run on it too). npm is the machine's, or Debian's
# where there is none (it brings Debian's Node, which may be too old).
ensure_node() {
  local dir="$ROOT/build/node"
  if ! command -v npm >/dev/null; then
    log "installing npm from Debian"
    apt_install nodejs npm || return 1
  fi
  node_supported "$(node --version 2>/dev/null)" && return 0
  local found
  found="$(node --version 2>/dev/null || echo "no Node")"
  if ! [[ -x "$dir/bin/node" ]] && ! fetch_node "$dir"; then
    echo "The page's tools need Node 20.19 or later (22.13 or later on 22); this machine has $found," >&2
    echo "and no current Node could be fetched from the npm registry into ${dir#"$ROOT"/}." >&2
    echo "Install a current Node.js, or run again where the npm registry can be reached." >&2
    return 1
  fi
  export PATH="$dir/bin:$PATH"
  if ! node_supported "$(node --version 2>/dev/null)"; then
    echo "The Node in ${dir#"$ROOT"/}/bin does not run here or is too old ($(node --version 2>&1 | head -1));" >&2
    echo "remove ${dir#"$ROOT"/} and run again, or install Node.js 20.19 or later." >&2
    return 1
  fi
  log "using Node $(node --version) from ${dir#"$ROOT"/} (this machine has $found)"
}

# npm ci only when node_modules is missing or older than the lock file.
ensure_node_modules() {
  ensure_node || return 1
  local page="$ROOT/page"
  if [[ ! -f "$page/node_modules/.package-lock.json" || "$page/package-lock.json" -nt "$page/node_modules/.package-lock.json" ]]; then
    log "installing npm packages (npm ci)"
    (cd "$page" && npm ci --no-audit --no-fund)
  fi
}

# page_inputs: one hash over what the page build reads: every file of page/
# but its packages and outputs (the build's type check reads the tests and
# benchmarks too), the record of the installed packages, and the Node.
page_inputs() {
  local page="$ROOT/page"
  {
    node --version
    (cd "$page" && find . \( -path ./node_modules -o -path ./dist -o -path ./.vitest \) -prune -o -type f -print0 |
      LC_ALL=C sort -z | xargs -0r sha256sum)
    cat "$page/node_modules/.package-lock.json" 2>/dev/null
  } | sha256sum | cut -d' ' -f1
}

# page_output: one hash over what page/dist holds.
page_output() {
  (cd "$ROOT/page/dist" 2>/dev/null && find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum) |
    sha256sum | cut -d' ' -f1
}

# build_page: builds page/dist, unless the last build was made from the same
# inputs and page/dist still holds what it wrote (build/page-build.stamp).
build_page() {
  local stamp="$ROOT/build/page-build.stamp" inputs
  inputs="$(page_inputs)"
  if [[ -f "$ROOT/page/dist/index.html" && -f "$stamp" && "$(<"$stamp")" == "$inputs $(page_output)" ]]; then
    log "the page is up to date"
    return 0
  fi
  log "building the page"
  rm -f "$stamp"
  (cd "$ROOT/page" && npm run --silent build) || return 1
  mkdir -p "${stamp%/*}"
  echo "$inputs $(page_output)" >"$stamp"
}

# logged LOG_FILE COMMAND...: runs COMMAND with all of its output added to
# LOG_FILE, and shows as it goes the lines that tell its progress: CMake's
# own ("-- ...") and the build tool's, one a step with its count
# ("[12/140] ..."). Its status is COMMAND's.
logged() {
  local -
  set -o pipefail
  local log_file="$1"
  shift
  if "$@" 2>&1 | tee -a "$log_file" | { grep --line-buffered -E '^(-- |\[[0-9]+/[0-9]+\] )' >&2 || true; }; then
    return 0
  else
    local statuses=("${PIPESTATUS[@]}")
    return $((statuses[0] ? statuses[0] : 1))
  fi
}

# build_program [BUILD_DIR [cmake options...]]: configures BUILD_DIR
# (build/host, RelWithDebInfo, when not given) once and builds the program
# into BUILD_DIR/host/lumivane, showing its progress. The whole output goes
# to BUILD_DIR/build.log; its tail is shown when the build fails.
build_program() {
  local build="${1:-$ROOT/build/host}"
  shift $(($# > 0))
  (($#)) || set -- -DCMAKE_BUILD_TYPE=RelWithDebInfo
  local log_file="$build/build.log"
  mkdir -p "$build"
  : >"$log_file"
  if ! { [[ -f "$build/build.ninja" ]] || logged "$log_file" cmake -S "$ROOT" -B "$build" -G Ninja "$@"; } ||
    ! logged "$log_file" cmake --build "$build" -j4 --target lumivane; then
    tail -40 "$log_file" >&2
    echo "the program did not build (the whole output is in ${log_file#"$ROOT"/})" >&2
    return 1
  fi
}
