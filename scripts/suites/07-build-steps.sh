# Row: build steps redone only on change
# The page build runs only when what it reads changed (a copy of scripts/lib
# and a small page, with a fake `npm` whose build writes page/dist), and the
# page's table is made again only when page/dist changed, with nothing
# rebuilt from a table that came out the same (the project's own CMake, in a
# build folder of its own around a small page build).
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/checks.sh"
name=07-build-steps
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT

# ---------------------------------------------------------------- the page build

# A project with a copy of the scripts and a small page. The fake npm's
# build writes page/dist from main.tsx, or fails when FAKE_BUILD=fails;
# every build is logged.
project="$sandbox/project"
page="$project/page"
mkdir -p "$project/scripts" "$page/ui" "$page/node_modules"
cp -r "$ROOT/scripts/lib" "$project/scripts/"
echo 'render(App)' >"$page/main.tsx"
echo 'export const App = 1;' >"$page/ui/App.tsx"
echo '{"lockfileVersion": 3}' >"$page/package-lock.json"
echo '{"packages": {}}' >"$page/node_modules/.package-lock.json"
builds="$sandbox/builds"
fakes="$sandbox/fakes"
fake_bin "$fakes" npm "echo \"npm \$*\" >>'$builds'
[ \"\$FAKE_BUILD\" = fails ] && exit 1
rm -rf dist && mkdir -p dist/assets && cp main.tsx dist/index.html && echo 'code' >dist/assets/index-12345678.js"
fake_bin "$fakes" node 'echo "${FAKE_NODE:-v22.13.0}"'

# build_page_in: runs build_page in the project; true when it built.
build_page_in() {
  : >"$builds"
  PATH="$fakes:$PATH" bash -c 'source "$1/scripts/lib/common.sh" && build_page' _ "$project" >/dev/null 2>&1 &&
    [[ -s "$builds" ]]
}
builds() { build_page_in; }
skips() { ! build_page_in && [[ -f "$page/dist/index.html" ]]; }
# The step changes something, then the page builds once and is up to date after.
builds_after() { "$@" && builds && skips; }

edit_source() { echo 'render(App, root)' >"$page/main.tsx"; }
add_source() { echo 'export const x = 2;' >"$page/ui/New.tsx"; }
remove_source() { rm "$page/ui/New.tsx"; }
edit_lock() { echo '{"lockfileVersion": 3, "packages": {}}' >"$page/package-lock.json"; }
edit_installed() { echo '{"packages": {"preact": {}}}' >"$page/node_modules/.package-lock.json"; }
edit_dist() { echo 'other' >"$page/dist/index.html"; }
remove_dist() { rm -rf "$page/dist"; }
touch_source() { touch -d '+1 minute' "$page/main.tsx"; }
other_node() { export FAKE_NODE=v24.1.0; }
write_outside_inputs() {
  echo '{}' >"$page/node_modules/other.json"
  mkdir -p "$page/.vitest" && echo '{}' >"$page/.vitest/results.json"
}
failed_build_is_not_kept() {
  echo 'render(App, other)' >"$page/main.tsx" &&
    ! FAKE_BUILD=fails build_page_in && [[ -s "$builds" ]] && builds && skips
}

check "first run: the page is built" builds
check "nothing changed: the build is skipped" skips
check "a source changed: built again" builds_after edit_source
check "a source added: built again" builds_after add_source
check "a source removed: built again" builds_after remove_source
check "the lock file changed: built again" builds_after edit_lock
check "other packages installed: built again" builds_after edit_installed
check "another Node: built again" builds_after other_node
check "page/dist changed by something else: built again" builds_after edit_dist
check "page/dist gone: built again" builds_after remove_dist
check "a source touched, its text the same: skipped" eval 'touch_source && skips'
check "files outside the inputs written: skipped" eval 'write_outside_inputs && skips'
check "a build that failed is not taken for done" failed_build_is_not_kept

# ---------------------------------------------------------------- the embedding

dist="$sandbox/dist"
build="$sandbox/build"
table="$build/host/assets/lumivane_page_assets.cpp"
object="lumivane_page_assets.cpp.o"
out="$sandbox/build-out"
mkdir -p "$dist/assets"
echo '<!doctype html><html lang="en"></html>' >"$dist/index.html"
echo 'console.log(1);' >"$dist/assets/index-12345678.js"

# embed: builds the program's page table from $dist; its output in $out.
embed() { cmake --build "$build" -j"$(nproc)" --target lumivane_page_assets >"$out" 2>&1; }
ran() { grep -q "$1" "$out"; }
no_work() { embed && grep -q 'no work to do' "$out"; }
# Made again and compiled, and nothing to do after that, without configuring again.
embeds() { embed && ran 'Embedding' && ran "$object" && ! ran 'Re-running CMake' && no_work; }

first_build() {
  cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVANE_PAGE_DIST="$dist" >"$out" 2>&1 && embeds
}
# As a page build writes it: every file new, with the same bytes.
same_bytes_again() {
  cp -r "$dist" "$sandbox/dist.new" && rm -rf "$dist" && mv "$sandbox/dist.new" "$dist" &&
    embed && ran 'Embedding' && ! ran "$object" && no_work
}
file_changed() {
  local before
  before="$(sha256sum <"$table")"
  echo 'console.log(2);' >"$dist/assets/index-12345678.js" && embeds && [[ "$(sha256sum <"$table")" != "$before" ]]
}
file_added() { echo 'x' >"$dist/assets/extra-87654321.js" && embeds && grep -q '"/assets/extra-87654321.js"' "$table"; }
file_removed() { rm "$dist/assets/extra-87654321.js" && embeds && ! grep -q 'extra-87654321' "$table"; }

check "first build: the page is embedded" first_build
check "nothing changed: nothing to do" no_work
check "page/dist written again with the same bytes: embedded, nothing compiled" same_bytes_again
check "a file of page/dist changed: embedded and compiled" file_changed
check "a file added to page/dist: embedded with it" file_added
check "a file removed from page/dist: embedded without it" file_removed

echo "$passed $failed 0" >"$RESULTS/$name"
((failed == 0))
