#!/usr/bin/env bash
# Installs the build into a temporary root and checks it as a desktop and a packager would.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_RUNTIME_DIR="$root/run"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "install.tree: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli update-mime-database man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/dest/usr"

expected=(
  bin/quillory bin/quillory-cli
  share/applications/quillory.desktop
  share/metainfo/app.quillory.Quillory.metainfo.xml
  share/mime/packages/quillory.xml
  share/icons/hicolor/scalable/apps/quillory.svg
  share/man/man1/quillory.1 share/man/man1/quillory-cli.1
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/quillory.png")
done
for file in "${expected[@]}"; do
  [[ -s "$usr/$file" ]] || fail "$file is not installed"
done
for size in 22 64 128; do
  head -c 24 "$usr/share/icons/hicolor/${size}x${size}/apps/quillory.png" | od -An -tx1 |
    tr -d ' \n' | grep -q "^89504e47.*0000$(printf %04x "$size")0000$(printf %04x "$size")$" ||
    fail "the ${size}x${size} icon is not a ${size} pixel PNG"
done

desktop-file-validate "$usr/share/applications/quillory.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/app.quillory.Quillory.metainfo.xml" ||
  fail "the metainfo does not validate"

# The MIME database built from our package knows budget files and the statement kinds.
# (It warns that this folder is not among the system's; that is the point of a staging root.)
update-mime-database "$usr/share/mime" 2>/dev/null
for type in application/x-quillory-budget application/x-ofx application/vnd.intu.qfx; do
  [[ -f "$usr/share/mime/$type.xml" ]] || fail "MIME type $type is not registered"
  grep -q "^MimeType=.*$type;" "$usr/share/applications/quillory.desktop" ||
    fail "the desktop entry does not open $type"
done

# Every command of quillory-cli has its section in the man page.
commands=$("$usr/bin/quillory-cli" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[[ -n "$commands" ]] || fail "quillory-cli --help lists no commands"
page=$(MANWIDTH=100 man -l -P cat "$usr/share/man/man1/quillory-cli.1" 2>&1)
for command in $commands; do
  grep -q "^   $command\$" <<<"$page" || fail "man quillory-cli has no section for '$command'"
  grep -q "quillory-cli $command \[options\]" <<<"$page" ||
    fail "man quillory-cli does not show the usage of '$command'"
done
man_gui=$(MANWIDTH=100 man -l -P cat "$usr/share/man/man1/quillory.1" 2>&1)
grep -q -- "--version" <<<"$man_gui" || fail "man quillory does not list --version"

# The installed programs start.
"$usr/bin/quillory" --version | grep -q '^quillory [0-9]' || fail "quillory --version"
"$usr/bin/quillory-cli" --version | grep -q '^quillory-cli [0-9]' || fail "quillory-cli --version"
echo "install.tree: $(find "$usr" -type f | wc -l) files installed and checked"
