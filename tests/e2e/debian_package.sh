#!/usr/bin/env bash
# The Debian package (build/package/vorlix_2.0_amd64.deb, from scripts/package):
# lintian finds no error in it, it holds the program, its manual page, the
# README, the example gateways file, the copyright and the changelog, its
# Depends is what the program's own libraries call for (and it names the TLS
# library the program opens itself), and the program
# taken out of it sends through the simulator.
# Usage: debian_package.sh native|win32 BUILD_DIR
# Runs only inside a loopback-only network namespace (scripts/test makes one).
set -u
[ "$1" = native ] || { echo "skipped: the Debian package is the native build's"; exit 77; }
deb="$(cd "$2" && pwd)/../package/vorlix_2.0_amd64.deb"
[ -f "$deb" ] || { echo "skipped: no $deb (scripts/package makes it)"; exit 77; }
. "$(dirname "$0")/simulator.bash" "$@"

begin "lintian finds no error"
lintian --allow-root "$deb" > lintian.txt 2>&1
grep -v '^[EW]: ' lintian.txt | grep -q . && cat lintian.txt
grep '^W: ' lintian.txt
grep -q '^E: ' lintian.txt && fail "lintian: $(grep '^E: ' lintian.txt)"
end

begin "the files"
dpkg-deb --contents "$deb" | awk '{print $1, $NF}' > contents.txt
for f in "-rwxr-xr-x ./usr/bin/vorlix" "-rw-r--r-- ./usr/share/man/man1/vorlix.1.gz" \
         "-rw-r--r-- ./usr/share/doc/vorlix/README.md" "-rw-r--r-- ./usr/share/doc/vorlix/pasarelas-ejemplos.txt" \
         "-rw-r--r-- ./usr/share/doc/vorlix/copyright" "-rw-r--r-- ./usr/share/doc/vorlix/changelog.gz"; do
  grep -qxF -- "$f" contents.txt || fail "no $f"
done
end

begin "the fields"
dpkg-deb -x "$deb" root
mkdir -p shlibs/debian && touch shlibs/debian/control
needs=$(cd shlibs && dpkg-shlibdeps -O "$work/root/usr/bin/vorlix" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$needs" ] && [ "$(dpkg-deb -f "$deb" Depends)" = "$needs" ] \
  || fail "Depends is '$(dpkg-deb -f "$deb" Depends)', the program needs '$needs'"
# The TLS library the program opens at its first HTTPS send is named too.
if grep -q 'libssl\.so\.3' "$work/root/usr/bin/vorlix"; then
  dpkg-deb -f "$deb" Depends Recommends | grep -qw libssl3 || fail "the package names no libssl3"
fi
[ "$(dpkg-deb -f "$deb" Package Version Architecture)" = $'Package: vorlix\nVersion: 2.0\nArchitecture: amd64' ] \
  || fail "$(dpkg-deb -f "$deb" Package Version Architecture)"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] || fail "no long description"
end

begin "the documents are the repository's"
for f in README.md pasarelas-ejemplos.txt; do
  source_file=$top/$f; [ "$f" = README.md ] || source_file=$top/doc/$f
  cmp -s "$work/root/usr/share/doc/vorlix/$f" "$source_file" || fail "/usr/share/doc/vorlix/$f is not $source_file (a package older than it? scripts/package)"
done
zcat "$work/root/usr/share/man/man1/vorlix.1.gz" | cmp -s - "$top/doc/vorlix.1" || fail "the manual page is not doc/vorlix.1"
end

begin "the program out of the package sends"
program=("$work/root/usr/bin/vorlix")
start_sim && {
  printf 'Hola' > msg.txt
  send -t 612345678 -m msg.txt
  expect_rc 0
  [ "$(cut -f2,3 summary.txt)" = $'sent\t612345678' ] || fail "summary: $(cat summary.txt)"
}
end
finish
