#!/usr/bin/env bash
# Installs a build into a scratch prefix and runs the installed program from
# another folder: it must find its content (and font) beside itself, not in the
# build or source tree.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessel-install-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/tessel share/tessel/content/levels/list.json share/tessel/content/fonts/DejaVuSans.ttf \
            share/tessel/content/fonts/DejaVuSans-Bold.ttf share/applications/tessel.desktop \
            share/icons/hicolor/scalable/apps/tessel.svg; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ -L "$prefix/share/tessel/content" ] && fail "the content is a link, not a copy"

# From another folder, with nothing pointing at the content.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
unset TESSEL_CONTENT_DIR
export TESSEL_PREFS_DIR="$scratch/prefs" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$prefix/bin/tessel" --version | grep -q '^tessel [0-9]' || fail "--version"
"$prefix/bin/tessel" validate > validate.txt || { cat validate.txt >&2; fail "validate of the installed content"; }
grep -q "content is valid: $prefix/share/tessel/content" validate.txt || { cat validate.txt >&2; fail "validate read other content"; }
"$prefix/bin/tessel" simulate --level 3 --frames 120 --json > simulate.json 2> simulate.log || { cat simulate.log >&2; fail "simulate"; }
grep -q '"level":"level_03"' simulate.json || { cat simulate.json >&2; fail "simulate played no level 3"; }
grep -q 'No content beside the program' simulate.log && fail "content not found"
"$prefix/bin/tessel" --screenshot shot.png --frames 3 2> shot.log || { cat shot.log >&2; fail "screenshot"; }
grep -q 'cannot open the font' shot.log && fail "no font"
[ -s shot.png ] || fail "no screenshot"
[ "$(ls -A "$scratch/elsewhere")" = "$(printf 'shot.log\nshot.png\nsimulate.json\nsimulate.log\nvalidate.txt')" ] ||
  fail "the run left files behind: $(ls -A "$scratch/elsewhere")"
echo "install test: passed ($prefix)"
