#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the two programs,
# the desktop entry (validated) with its file type, the icons, the AppStream entry (validated), the manual pages,
# the copyright and changelog, and nothing else; then runs the installed CLI.
set -euo pipefail
build=${1:?build dir}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/keyfold
bin/keyfold-cli
share/applications/keyfold.desktop
share/doc/keyfold/changelog.gz
share/doc/keyfold/copyright
share/icons/hicolor/scalable/apps/keyfold.svg
share/man/man1/keyfold-cli.1.gz
share/man/man1/keyfold.1.gz
share/metainfo/org.example.keyfold.metainfo.xml
share/mime/packages/keyfold.xml"
for s in 16 22 24 32 48 64 128 256; do
  expected="$expected
share/icons/hicolor/${s}x${s}/apps/keyfold.png"
done
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$actual" != "$(echo "$expected" | sort)" ]; then
  echo "Installed files differ from the expected set:"
  diff <(echo "$expected" | sort) <(echo "$actual") || true
  exit 1
fi

desktop-file-validate "$prefix/share/applications/keyfold.desktop"
grep -qx 'Name=Keyfold' "$prefix/share/applications/keyfold.desktop"
grep -qx 'Categories=Utility;Security;' "$prefix/share/applications/keyfold.desktop"
file "$prefix/share/icons/hicolor/48x48/apps/keyfold.png" | grep -q '48 x 48'

# The file type: a file manager opens .psw files with the program, which takes the file.
grep -qx 'Exec=keyfold %f' "$prefix/share/applications/keyfold.desktop"
grep -qx 'MimeType=application/x-keyfold;' "$prefix/share/applications/keyfold.desktop"
xmllint --noout "$prefix/share/mime/packages/keyfold.xml"
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"
printf 'kxml\001' >"$prefix/sealed.psw"   # the sealed file's magic
printf 'anything' >"$prefix/other.psw"    # a .psw by its name alone
printf 'kxml\001' >"$prefix/sealed.data" # the magic under another name
for f in sealed.psw other.psw sealed.data; do
  type=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$prefix/none" XDG_DATA_DIRS="$prefix/share:/usr/share" \
    xdg-mime query filetype "$prefix/$f")
  [ "$type" = application/x-keyfold ] || { echo "xdg-mime: $f is $type"; exit 1; }
done
app=$(XDG_CONFIG_HOME="$prefix/none" XDG_DATA_HOME="$prefix/none" XDG_DATA_DIRS="$prefix/share:/usr/share" \
  xdg-mime query default application/x-keyfold)
[ "$app" = keyfold.desktop ] || { echo "xdg-mime: .psw files open with '$app'"; exit 1; }

# The software centres' entry names the desktop entry it launches.
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.keyfold.metainfo.xml"
grep -q '<launchable type="desktop-id">keyfold.desktop</launchable>' \
  "$prefix/share/metainfo/org.example.keyfold.metainfo.xml"
# The manual pages read without warnings; keyfold-cli's is its own --help.
for page in keyfold keyfold-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man $page: $warnings"; exit 1; }
done
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/keyfold-cli.1.gz" 2>/dev/null | grep -q 'passwd' ||
  { echo "the keyfold-cli manual page lacks the commands of its --help"; exit 1; }
zcat "$prefix/share/doc/keyfold/changelog.gz" | head -n 1 | grep -q '^keyfold (' ||
  { echo "changelog.gz does not start with the package's entry"; exit 1; }
grep -q '^License: Expat' "$prefix/share/doc/keyfold/copyright"

out=$("$prefix/bin/keyfold-cli" generate --length 12 --count 3)
[ "$(echo "$out" | wc -l)" -eq 3 ] || { echo "generate printed: $out"; exit 1; }
echo "$out" | while read -r p; do [ ${#p} -eq 12 ] || { echo "bad length: $p"; exit 1; }; done
echo "install test passed"
