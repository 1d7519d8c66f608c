# shellcheck shell=bash
# Trying a release's apt repository (scripts/release.sh OUTDIR) the way a user meets it, in
# a throwaway Debian system (scripts/lib/debian-root.sh; sourced after it, needs root):
# OUTDIR/apt is served over HTTP on 127.0.0.1 only, the key and the sources file go where
# the README says, and apt does the rest. Used by scripts/test-release.sh (Debian 12 and
# 13) and by scripts/test-arch.sh (numeon:arm64 in its amd64+arm64 system).
#
#   release_serve SITE            serves the folder SITE at $release_url_base, until
#                                 release_stop_serving; SITE/apt is what apt sees
#   release_show SITE DIR         makes SITE/apt show DIR (a release's apt/ folder)
#   release_add_source ROOT OUTDIR URL
#                                 the key and numeon.sources of OUTDIR into ROOT, with
#                                 URIs: URL (the sources file's one line that a test changes)
#   release_test_foreign ROOT OUTDIR ARCH QEMU_CPU
#                                 numeon:ARCH installed with apt in ROOT, its program
#                                 started on Xvfb under qemu-QEMU_CPU-static

# Where the README's "Install" section puts the key; numeon.sources's Signed-By must name it.
readonly release_keyring=/etc/apt/keyrings/numeon-archive-keyring.pgp
readonly release_sources=/etc/apt/sources.list.d/numeon.sources

release_server_pid=
release_url_base=
release_serve() {
  local site=$1 port_file
  port_file=$(mktemp)
  # A threaded HTTP server on 127.0.0.1, on a port the system picks; it prints the port.
  python3 -u -c '
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1])
server.serve_forever()
' "$site" >"$port_file" 2>"$site.http.log" &
  release_server_pid=$!
  local tries=100
  until [[ -s $port_file ]]; do
    (( --tries > 0 )) && kill -0 "$release_server_pid" 2>/dev/null || { echo "the HTTP server did not start: $(cat "$site.http.log")" >&2; return 1; }
    sleep 0.1
  done
  release_url_base=http://127.0.0.1:$(head -n 1 "$port_file")
  rm -f "$port_file"
}
release_stop_serving() {
  [[ -n $release_server_pid ]] || return 0
  kill "$release_server_pid" 2>/dev/null
  wait "$release_server_pid" 2>/dev/null
  release_server_pid=
}

release_show() {
  ln -sfn "$(realpath "$2")" "$1/apt"
}

# numeon.sources must be what users get: deb822, the repository's suite and component,
# Signed-By the key's place in the README. Only URIs is changed, to this server's.
release_add_source() {
  local root=$1 outdir=$2 url=$3 expected
  expected=$(printf '%s\n' 'Types: deb' 'URIs: *' 'Suites: stable' 'Components: main' "Signed-By: $release_keyring")
  # shellcheck disable=SC2053  # a pattern: any URIs
  if [[ $(grep -v '^#' "$outdir/numeon.sources") != $expected ]]; then
    echo "numeon.sources is not as expected:" >&2
    cat "$outdir/numeon.sources" >&2
    return 1
  fi
  install -D -m 644 "$outdir/numeon-archive-keyring.pgp" "$root$release_keyring"
  sed "s|^URIs: .*|URIs: $url|" "$outdir/numeon.sources" >"$root$release_sources"
}

# shellcheck disable=SC2016  # the scripts below run inside the system
# apt-get update that must pass with neither a warning nor an error (a weak key or digest
# is a warning on Debian 12 and 13 before it is an error).
release_update_ok='out=$(apt-get update 2>&1); rc=$?
printf "%s\n" "$out"
(( rc == 0 )) || { echo "FAIL: apt-get update: exit $rc"; exit 1; }
if grep -E "^(W|E):" <<<"$out"; then echo "FAIL: apt-get update warned"; exit 1; fi
exit 0'
# shellcheck disable=SC2016
# apt offers numeon VERSION (for ARCH) from URL, and only from there.
release_offered='madison=$(apt-cache madison "numeon${3:+:$3}")
printf "%s\n" "$madison"
grep -qE "^ *numeon(:[a-z0-9]+)? \| *$1 \| $2 stable/main ${3:-[a-z0-9]+} Packages$" <<<"$madison" ||
  { echo "FAIL: apt does not offer numeon $1 from $2"; exit 1; }'

release_test_foreign() {
  local root=$1 outdir=$2 arch=$3 cpu=$4 version site url rc
  version=$(sed -n 's/^Version: //p' "$outdir/apt/dists/stable/main/binary-$arch/Packages" 2>/dev/null | head -n 1)
  [[ -n $version ]] || { echo "release-test: $arch: the repository in $outdir has no numeon for $arch" >&2; return 1; }
  site=$(mktemp -d "${TMPDIR:-/tmp}/numeon-site.XXXXXX")
  release_show "$site" "$outdir/apt"
  release_serve "$site" || return 1
  url=$release_url_base/apt
  release_add_source "$root" "$outdir" "$url" || { release_stop_serving; return 1; }
  mkdir -p "$root/srv/release-test/bin" "$root/srv/release-test/tests"
  cp debian/tests/smoke "$root/srv/release-test/tests/"
  # No binfmt_misc registration (it would change this machine): the program's command is
  # a script that starts it through qemu. qemu shows it its own path as /proc/self/exe,
  # so it still finds its help file.
  printf '#!/bin/sh\nexec qemu-%s-static /usr/bin/numeon "$@"\n' "$cpu" >"$root/srv/release-test/bin/numeon"
  chmod +x "$root/srv/release-test/bin/numeon"
  # shellcheck disable=SC2016  # expanded inside
  debian_root_run "$root" '
say() { echo "release-test: $arch: $*"; }
version=$1 url=$2 arch=$3
export DEBIAN_FRONTEND=noninteractive
bash -c "$4" || exit 1
say "apt-get update verified the repository"
bash -c "$5" - "$version" "$url" "$arch" || exit 1
apt-get install -y -q "numeon:$arch" xvfb xdotool xclip || { echo "FAIL: apt-get install numeon:$arch"; exit 1; }
installed=$(dpkg-query -W -f="\${Version} \${Architecture}" "numeon:$arch")
[[ $installed == "$version $arch" ]] || { echo "FAIL: installed numeon is $installed"; exit 1; }
say "apt-get installed numeon $version for $arch from $url"
PATH=/srv/release-test/bin:$PATH bash /srv/release-test/tests/smoke || { echo "FAIL: numeon:$arch under qemu"; exit 1; }
say "its program started under qemu on Xvfb and computed"
' "$version" "$url" "$arch" "$release_update_ok" "$release_offered"
  rc=$?
  release_stop_serving
  rm -rf "$site" "$site.http.log"
  return $rc
}
