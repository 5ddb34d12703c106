# Row: installed: prefix, entry, icons, Debian package
# The program installed as a desktop program: `cmake --install` into a
# scratch prefix (the desktop entry, the AppStream metadata and the icons,
# validated), then the Debian package made by CPack, installed with apt,
# started from its desktop entry under a virtual display (Xvfb, openbox,
# xcompmgr) with a fresh home, and removed again. The package is removed
# first when an earlier run left it, and always at the end. Uses the host
# build of 30-host-unit.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
name=60-install
build="$ROOT/build/host"
scratch="$(mktemp -d)"
prefix="$scratch/prefix"
passed=0 failed=0
package=lumivane
identifier=app.lumivane.desktop
icon_sizes=(16 24 32 48 64 128 256 512)
as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
# Other suites on this machine may hold apt's lock for a while.
apt_options=(-y -qq -o DPkg::Lock::Timeout=600)

# check DESCRIPTION COMMAND...: one case, passed when COMMAND succeeds; what
# it prints is shown under a failure. COMMAND runs in this shell, so that
# what it finds (the window, the package file) is there for the next case.
check() {
  local description="$1"
  shift
  if "$@" >"$scratch/case.out" 2>&1; then
    passed=$((passed + 1))
    echo "ok - $description"
  else
    failed=$((failed + 1))
    echo "not ok - $description"
    sed 's/^/    /' "$scratch/case.out"
  fi
}

# The files the install rules give, relative to the prefix.
expected_files() {
  echo bin/lumivane
  echo "share/applications/$identifier"
  for size in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${size}x${size}/apps/$identifier.png"; done
  echo "share/icons/hicolor/scalable/apps/$identifier.svg"
  echo "share/metainfo/$identifier.metainfo.xml"
}

# same_lines WHAT EXPECTED GOT: EXPECTED and GOT hold the same lines.
same_lines() {
  local diff
  diff="$(diff <(sort <<<"$2") <(sort <<<"$3"))" && return 0
  echo "$1 differ (< expected, > found):"
  echo "$diff"
  return 1
}

installs_into_prefix() {
  cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; return 1; }
  same_lines "the installed files" "$(expected_files)" "$(cd "$prefix" && find . -type f -printf '%P\n')"
}

entry_validates() {
  local output
  output="$(desktop-file-validate "$prefix/share/applications/$identifier" 2>&1)" && [[ -z "$output" ]] && return 0
  echo "${output:-desktop-file-validate failed}"
  return 1
}

# The metadata alone, and beside the entry that it names as launchable;
# warnings fail, the pedantic notes are only shown.
metainfo_validates() {
  local file="$prefix/share/metainfo/$identifier.metainfo.xml" output status=0
  output="$(appstreamcli validate --no-net "$file" 2>&1)" || status=1
  output+=$'\n'"$(appstreamcli validate-tree --no-net "$prefix" 2>&1)" || status=1
  grep -qE '^ *[EW]: ' <<<"$output" && status=1
  ((status == 0)) || echo "$output"
  return $status
}

# entry_key FILE KEY: the value of KEY in the entry's main group.
entry_key() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -1
}

# The entry's icon at every size in the prefix's icon theme: each PNG square,
# with alpha, of its folder's size and drawing what the SVG draws there.
icons_are_the_badge() {
  local icon theme="$prefix/share/icons/hicolor" status=0 size png format error limit
  icon="$(entry_key "$prefix/share/applications/$identifier" Icon)"
  [[ -f "$theme/scalable/apps/$icon.svg" ]] || { echo "no scalable icon \"$icon\""; return 1; }
  for size in "${icon_sizes[@]}"; do
    png="$theme/${size}x${size}/apps/$icon.png"
    format="$(identify -format '%m %wx%h %A' "$png" 2>&1)"
    if [[ $format != "PNG ${size}x${size} "[Bb]lend && $format != "PNG ${size}x${size} True" ]]; then
      echo "$png: $format, not a ${size}x${size} PNG with alpha"
      status=1
      continue
    fi
    rsvg-convert -w "$size" -h "$size" "$theme/scalable/apps/$icon.svg" -o "$scratch/svg-$size.png" || { status=1; continue; }
    # Root mean square error over the four channels, 0 to 1: the two
    # renderers' edges differ by about 0.001 where the shapes fall on whole
    # pixels (sizes of 32 and its multiples); at the others the PNG puts the
    # bar and the playhead on whole pixels, which the SVG does not.
    limit=0.01
    ((size % 32 == 0)) || limit=0.15
    error="$(compare -metric RMSE "$scratch/svg-$size.png" "$png" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p')"
    if ! awk -v e="$error" -v limit="$limit" 'BEGIN { exit !(e != "" && e < limit) }'; then
      echo "at ${size}x${size} the PNG and the SVG differ (RMSE ${error:-unknown}, more than $limit)"
      status=1
    fi
  done
  return $status
}

package_file=""
makes_package() {
  rm -rf "$scratch/package"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { tail -20 "$scratch/cpack.log"; return 1; }
  package_file="$(compgen -G "$scratch/package/${package}_*.deb" | head -1)"
  [[ -n "$package_file" ]] || { echo "cpack made no ${package}_*.deb"; return 1; }
  # The run-time dependencies come from the binary's libraries.
  local depends
  depends="$(dpkg-deb -f "$package_file" Depends)"
  for library in libc6 libgtk-3-0 libwebkit2gtk-4.1-0; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || { echo "Depends lacks $library: $depends"; return 1; }
  done
  same_lines "the packaged files" "$(expected_files | sed 's|^|usr/|')" \
    "$(dpkg-deb -c "$package_file" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }')"
}

installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; }

remove_package() {
  installed || return 0
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get remove --purge "${apt_options[@]}" "$package"
}

apt_installs_package() {
  [[ -n "$package_file" ]] || { echo "no package was made"; return 1; }
  remove_package || return 1
  # apt reads the file as its own unprivileged user where it can.
  chmod a+rx "$scratch" "$scratch/package"
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install "${apt_options[@]}" "$package_file" || return 1
  installed || { echo "dpkg does not list $package as installed"; return 1; }
  dpkg-query -L "$package" >"$scratch/package-files"
}

# ---------------------------------------------------------------- the installed program

# A run is marked in its environment, so that its processes, and no others,
# can be found and ended.
run_mark="LUMIVANE_INSTALL_RUN=$scratch"
display_pids=()

start_display() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display-number" 2>"$scratch/xvfb.log" &
  display_pids+=($!)
  local i
  for ((i = 0; i < 100; i++)); do
    grep -qE '^[0-9]+$' "$scratch/display-number" 2>/dev/null && break
    sleep 0.1
  done
  DISPLAY=":$(cat "$scratch/display-number")"
  export DISPLAY
  openbox >/dev/null 2>&1 &
  display_pids+=($!)
  xcompmgr >/dev/null 2>&1 &
  display_pids+=($!)
  wait_for "the window manager" 10 window_manager_runs
}
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }

# wait_for WHAT SECONDS COMMAND...: until COMMAND (a shell function too)
# succeeds.
wait_for() {
  local what="$1" end=$((SECONDS + $2))
  shift 2
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || { echo "timed out waiting for $what"; return 1; }
    sleep 0.2
  done
}

our_processes() {
  grep -lsxzF "$run_mark" /proc/[0-9]*/environ | cut -d/ -f3
}

no_processes_left() { [[ -z "$(our_processes)" ]]; }

# The program is asked to end; its web processes and the tracer follow it.
stop_program() {
  local pid
  [[ -n "$window" ]] && pid="$(xprop -id "$window" _NET_WM_PID 2>/dev/null | awk '{ print $NF }')"
  [[ $pid =~ ^[0-9]+$ ]] && kill "$pid" 2>/dev/null
  wait_for "the program's processes to end" 20 no_processes_left && return 0
  local left
  mapfile -t left < <(our_processes)
  ((${#left[@]} == 0)) || kill -9 "${left[@]}" 2>/dev/null
}

window=""
home="$scratch/home"
# The installed program as the desktop's menu starts it: through its entry,
# from an empty folder, with a plain PATH and a fresh home, in a session that
# asks GTK for Wayland (the entry must still give it X11). Every file it
# touches, and those of its web processes, is traced.
start_from_entry() {
  mkdir -p "$home"/{home,config,data,cache,runtime} "$scratch/cwd"
  chmod 700 "$home/runtime"
  (
    cd "$scratch/cwd" &&
      exec env -i "$run_mark" DISPLAY="$DISPLAY" PATH=/usr/local/bin:/usr/bin:/bin HOME="$home/home" \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/runtime" GDK_BACKEND=wayland WAYLAND_DISPLAY=no-such-display \
        strace -f -qq -e trace=file -o "$scratch/files.trace" gio launch "/usr/share/applications/$identifier"
  ) >"$scratch/program.log" 2>&1 &
  wait_for "the window" 90 xdotool search --onlyvisible --name '^Lumivane$' || { tail -20 "$scratch/program.log"; return 1; }
  window="$(xdotool search --onlyvisible --name '^Lumivane$' | head -1)"
}

geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { printf "%sx%s+%s+%s\n", w, h, x, y }'
}

at_top() { [[ "$(geometry)" == 1920x240+0+0 ]]; }

docks_at_top() {
  start_from_entry || return 1
  wait_for "the window docked at the top" 60 at_top || { echo "the window stands at $(geometry)"; return 1; }
}

matched_to_entry() {
  [[ -n "$window" ]] || { echo "no window"; return 1; }
  local class wm_class
  class="$(entry_key "/usr/share/applications/$identifier" StartupWMClass)"
  wm_class="$(xprop -id "$window" WM_CLASS)"
  [[ -n "$class" && $wm_class == *"\"$class\""* ]] || { echo "StartupWMClass \"$class\", window $wm_class"; return 1; }
}

# The icon the window shows (_NET_WM_ICON, ARGB words) against the installed
# 32 x 32 PNG.
window_icon_is_installed_icon() {
  [[ -n "$window" ]] || { echo "no window"; return 1; }
  local icon shown installed
  icon="$(entry_key "/usr/share/applications/$identifier" Icon)"
  shown="$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//; s/, */ /g')"
  installed="32 32 $(convert "/usr/share/icons/hicolor/32x32/apps/$icon.png" -depth 8 rgba:- | od -An -v -tu1 |
    awk '{ for (i = 1; i <= NF; i++) b[n++] = $i }
         END { for (i = 0; i < n; i += 4) printf "%s%.0f", (i ? " " : ""), b[i+3] * 16777216 + b[i] * 65536 + b[i+1] * 256 + b[i+2] }')"
  [[ $shown == "$installed" ]] || { echo "the window's icon is not the installed 32x32 icon: ${shown:0:80}..."; return 1; }
}

keeps_its_folders() {
  [[ -f "$home/config/$identifier/custom.css" ]] || { echo "no $identifier/custom.css in XDG_CONFIG_HOME"; return 1; }
  [[ -d "$home/data/$identifier" ]] || { echo "no $identifier in XDG_DATA_HOME"; return 1; }
}

# Only once the program has ended is the trace complete.
reads_nothing_from_tree() {
  stop_program
  local tree="$ROOT" real
  real="$(realpath "$ROOT")"
  grep -q 'execve("/usr/bin/lumivane"' "$scratch/files.trace" || { echo "the trace shows no start of /usr/bin/lumivane"; return 1; }
  ! grep -F -e "\"$tree/" -e "\"$real/" "$scratch/files.trace" | head -5 | grep .
}

removes_cleanly() {
  [[ -s "$scratch/package-files" ]] || { echo "the package was not installed"; return 1; }
  remove_package || return 1
  ! installed || { echo "$package is still installed"; return 1; }
  # A folder may stay where another package owns it or something else is
  # in it; nothing else may.
  local path left=()
  while read -r path; do
    [[ -e "$path" || -L "$path" ]] || continue
    if [[ -d "$path" && ! -L "$path" ]]; then
      [[ -n "$(ls -A "$path")" ]] && continue
      dpkg-query -S "$path" >/dev/null 2>&1 && continue
    fi
    left+=("$path")
  done <"$scratch/package-files"
  ((${#left[@]} == 0)) || { printf 'left behind: %s\n' "${left[@]}"; return 1; }
}

cleanup() {
  stop_program
  kill "${display_pids[@]}" 2>/dev/null
  remove_package >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

if ! build_program; then
  echo "0 1 0" >"$RESULTS/$name"
  exit 1
fi

check "cmake --install gives the program, its entry, icons and metadata under the prefix" installs_into_prefix
check "the desktop entry passes desktop-file-validate with nothing to say" entry_validates
check "the metadata passes appstreamcli validate, alone and beside the entry, without warnings" metainfo_validates
# The pedantic notes, to read; they fail nothing.
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$identifier.metainfo.xml" 2>&1 |
  grep -E '^ *[IP]: ' | sed 's/^/# pedantic: /'
check "the entry's icon is in the icon theme at every size, each PNG drawing what the SVG draws" icons_are_the_badge
check "cpack -G DEB packages the same files, its dependencies read from the binary" makes_package
check "apt-get installs the package" apt_installs_package
if installed && start_display; then
  check "started from its entry, the installed program docks its window at the top (1920x240 at 0,0)" docks_at_top
  check "the window's WM_CLASS is the entry's StartupWMClass" matched_to_entry
  check "the window's icon is the installed 32x32 icon" window_icon_is_installed_icon
  check "it keeps its files in the folders named for the identifier" keeps_its_folders
  check "it opens no path in the source tree or the build folder" reads_nothing_from_tree
else
  check "the installed program runs under a virtual display" false
fi
check "removing the package leaves none of its files" removes_cleanly

echo "$passed $failed 0" >"$RESULTS/$name"
((failed == 0))
