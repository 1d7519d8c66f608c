#!/usr/bin/env bash
# Makes a release of the current commit: the Debian packages for amd64 and arm64, the
# source package, and a signed apt repository that holds them.
#
#   sudo scripts/release.sh OUTDIR          (root: the arm64 package is built in a system
#                                           made with mmdebstrap)
#
# OUTDIR gets
#   apt/                         the apt repository, made with reprepro; publish it at
#                                NUMEON_REPO_URL: dists/stable/{InRelease,Release,Release.gpg},
#                                dists/stable/main/{binary-amd64,binary-arm64,source}/, pool/
#   numeon-archive-keyring.pgp   the public key that signs it (binary OpenPGP)
#   numeon.sources               the sources file users put in /etc/apt/sources.list.d/
#   packages/                    the .deb, .changes and .buildinfo files, the .dsc and its
#                                tarball
#   logs/                        the build logs, lintian's and the cross build system's
#
# The version is debian/changelog's, and nothing else's. Environment:
#   NUMEON_SIGNING_KEY    the key to sign with, as gpg names it (fingerprint best), from the
#                         caller's GnuPG home (GNUPGHOME, or ~/.gnupg). Unset: a throw-away
#                         key is made for the run, said to be one, and its secret part is
#                         deleted at the end, so nothing else can ever be signed with it.
#   NUMEON_REPO_URL       where apt/ will be published (https://numeon.example.org/apt)
#   NUMEON_RELEASE_ARCHS  the architectures ("amd64 arm64"); this machine's own is built
#                         natively (scripts/build-deb.sh: its tests, then checked), every
#                         other one cross-built
#   DEB_BUILD_OPTIONS     passed on to the builds (nocheck: no tests)
# Options: --no-check leaves out the checks of the packages (lintian included), for a
# scratch release in tests; --keep leaves the cross build system in build-cross/root.
#
# Each package is checked as scripts/build-deb.sh checks it (tests/packaging/deb_test.sh:
# fields, files, lintian; the native one is also run); a cross-built one must hold the same
# files as the native one, byte for byte, but for the program. The signatures are verified
# with the exported key, and neither the key nor a signature may use a weak algorithm or
# SHA-1, which Debian 13's apt (sqv) refuses.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd -P)

say() { echo "release: $*"; }
die() { echo "release: $*" >&2; exit 1; }
usage() { echo "usage: $0 OUTDIR [--no-check] [--keep]" >&2; exit 2; }

out='' check=1 keep=0
for arg in "$@"; do
  case $arg in
    --no-check) check=0 ;;
    --keep) keep=1 ;;
    -*) usage ;;
    *) [[ -z $out ]] || usage; out=$arg ;;
  esac
done
[[ -n $out ]] || usage

started=$(date +%s)

# --- what is released -------------------------------------------------------------------
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || die "not a git work tree: the release is made from a commit"
# The packages are built from the work tree; it must be the commit, nothing more.
dirty=$(git status --porcelain --untracked-files=normal)
[[ -z $dirty ]] || die "the work tree differs from commit $(git rev-parse --short HEAD); commit or stash first:"$'\n'"$dirty"
commit=$(git rev-parse HEAD)
version=$(dpkg-parsechangelog -S Version) || die "cannot read debian/changelog"
source_name=$(dpkg-parsechangelog -S Source)
native=$(dpkg --print-architecture)
read -r -a archs <<<"${NUMEON_RELEASE_ARCHS:-amd64 arm64}"
[[ " ${archs[*]} " == *" $native "* ]] ||
  die "NUMEON_RELEASE_ARCHS (${archs[*]}) must hold this machine's architecture, $native"
foreign=()
for arch in "${archs[@]}"; do
  [[ $arch == "$native" ]] && continue
  dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE >/dev/null 2>&1 || die "unknown architecture '$arch'"
  foreign+=("$arch")
done
repo_url=${NUMEON_REPO_URL:-https://numeon.example.org/apt}
# Where the README tells users to put the key; numeon.sources names it.
keyring_path=/etc/apt/keyrings/numeon-archive-keyring.pgp
suite=stable component=main
(( ${#foreign[@]} == 0 || $(id -u) == 0 )) || die "needs root for the ${foreign[*]} build (mmdebstrap, chroot): sudo $0 $*"

# OUTDIR is emptied first: only a new folder, an empty one or an earlier release's.
if [[ -e $out ]]; then
  [[ -d $out ]] || die "$out is not a folder"
  if [[ -n $(ls -A "$out") && ! -f $out/.numeon-release ]]; then
    die "$out is neither empty nor an earlier release; give a new folder"
  fi
  rm -rf "$out"
fi
mkdir -p "$out/packages" "$out/logs" || die "cannot make $out"
out=$(cd "$out" && pwd -P)
echo "$commit" >"$out/.numeon-release"

NUMEON_WITH_RELEASE=1 ./scripts/bootstrap.sh || die "bootstrap failed"
say "numeon $version from commit ${commit:0:12}, for ${archs[*]}, in $out"
phase_started=$started
phase() { say "$1 in $(( $(date +%s) - phase_started )) s"; phase_started=$(date +%s); }

work=$(mktemp -d "${TMPDIR:-/tmp}/numeon-release.XXXXXX") || die "cannot make a work folder"
cross_root=$repo/build-cross/root
cross_pid=
cleanup() {
  # The cross system is made in the background; it must be finished before it goes.
  [[ -n $cross_pid ]] && wait "$cross_pid" 2>/dev/null
  if (( ${#foreign[@]} )) && [[ -d $cross_root ]]; then
    debian_root_remove "$cross_root" "$keep" || echo "release: $cross_root is left as it is" >&2
  fi
  [[ ${GNUPGHOME:-} == "$work"/* ]] && gpgconf --kill gpg-agent 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- the signing key ---------------------------------------------------------------------
# Fingerprint of the one key, with a secret part, that the given key name or ID names.
secret_key() {
  local fprs
  fprs=$(gpg --batch --with-colons --list-secret-keys -- "$1" 2>/dev/null | awk -F: '$1 == "sec" { want = 1 } $1 == "fpr" && want { print $10; want = 0 }')
  [[ -n $fprs ]] || return 1
  [[ $(wc -l <<<"$fprs") == 1 ]] || { echo "release: NUMEON_SIGNING_KEY names more than one key" >&2; return 1; }
  echo "$fprs"
}
# Public-key algorithms that Debian 13's apt takes, by OpenPGP number (and curve or size):
# RSA of 2048 bits and more, ECDSA on the NIST curves, EdDSA (Ed25519, Ed448).
strong_key() {
  local fpr=$1 kind algo bits curve caps validity bad=0
  while IFS=: read -r kind validity bits algo _ _ _ _ _ _ _ caps _ _ _ _ curve _; do
    [[ $kind == pub || $kind == sub ]] || continue
    [[ $validity == [er] ]] && continue  # expired or revoked subkeys sign nothing
    case $algo in
      1) (( bits >= 2048 )) ;;
      19) [[ $curve == nistp256 || $curve == nistp384 || $curve == nistp521 ]] ;;
      22) [[ $curve == ed25519 || $curve == ed448 ]] ;;
      *) [[ $kind == sub && $caps != *s* ]] ;;  # an encryption subkey does not matter
    esac || { echo "release: key $fpr has a $kind key apt refuses: algorithm $algo, ${bits} bits${curve:+, $curve}" >&2; bad=1; }
  done < <(gpg --batch --with-colons --fixed-list-mode --list-keys -- "$fpr")
  return $bad
}
# Every signature in the exported key (its self-signatures) made with SHA-256 or better:
# OpenPGP digest numbers 8 (SHA-256), 9 (SHA-384), 10 (SHA-512).
strong_digests() {
  local digests
  digests=$(gpg --batch --list-packets -- "$1" 2>/dev/null | sed -n 's/.*digest algo \([0-9]*\).*/\1/p' | sort -u)
  [[ -n $digests ]] || { echo "release: no signature in $1" >&2; return 1; }
  grep -qvxE '8|9|10' <<<"$digests" && { echo "release: $1 has signatures with digest algorithm(s) $(tr '\n' ' ' <<<"$digests")(OpenPGP numbers; 8, 9, 10 are SHA-256, -384, -512)" >&2; return 1; }
  return 0
}

if [[ -n ${NUMEON_SIGNING_KEY:-} ]]; then
  signer=$NUMEON_SIGNING_KEY
  fpr=$(secret_key "$signer") || die "no secret key '$signer' in ${GNUPGHOME:-$HOME/.gnupg}"
  say "signing with key $fpr ($(gpg --batch --with-colons --list-keys -- "$fpr" | awk -F: '$1 == "uid" { print $10; exit }'))"
else
  # A key for this run only: nobody holds it afterwards, so a repository signed with it
  # can be tried but never updated. Ed25519: small, and taken by Debian 12's and 13's apt.
  export GNUPGHOME=$work/gnupg
  mkdir -m 700 "$GNUPGHOME"
  gpg --batch --quiet --passphrase '' --quick-gen-key \
    "Numeon THROW-AWAY archive key, made for one run of scripts/release.sh <numeon@example.org>" \
    ed25519 sign 1w 2>"$out/logs/throw-away-key.log" || die "cannot make a throw-away key (log: $out/logs/throw-away-key.log)"
  signer=$(secret_key 'Numeon THROW-AWAY') || die "the throw-away key is not there"
  fpr=$signer
  echo "release: NUMEON_SIGNING_KEY is unset: signing with a THROW-AWAY key made for this run," >&2
  echo "release: $fpr, valid for a week; its secret part is deleted when the script ends," >&2
  echo "release: so this repository can be tried but never updated. Do not publish it." >&2
fi
strong_key "$fpr" || die "Debian 13's apt would refuse key $fpr: sign with an Ed25519 key (gpg --quick-gen-key ID ed25519 sign)"
gpg --batch --export --export-options export-minimal -- "$fpr" >"$out/numeon-archive-keyring.pgp" &&
  [[ -s $out/numeon-archive-keyring.pgp ]] || die "cannot export key $fpr"
strong_digests "$out/numeon-archive-keyring.pgp" || die "key $fpr is certified with a weak digest; Debian 13's apt would refuse it"

# --- the cross build system, made in the background while the native package builds ------
# A Debian system of this machine's release for amd64 and the other architectures, with
# Debian's cross compilers and exactly the Build-Depends of a cross build (apt-get
# build-dep -a ARCH -P cross,nocheck), so that a missing one fails here. The release
# suite alone: its libraries have the same version for every architecture, as a
# multiarch system needs, where the security suite can lag on one of them.
source scripts/lib/debian-root.sh
this_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
make_cross_system() {
  local all include arch
  all=$(IFS=,; echo "$native,${foreign[*]}")
  include=build-essential
  for arch in "${foreign[@]}"; do include+=",crossbuild-essential-$arch"; done
  mkdir -p "${cross_root%/*}"
  debian_root_release_only=1 debian_root_create "$this_suite" "$cross_root" "$out/logs/cross-mmdebstrap.log" --architectures="$all" \
    --include="$include" --aptopt='APT::Install-Recommends "false"' --dpkgopt=force-unsafe-io \
    --skip=cleanup/apt/lists || return 1
  mkdir -p "$cross_root/srv/$source_name-$version"
  git archive "$commit" | tar -x -C "$cross_root/srv/$source_name-$version" || return 1
  for arch in "${foreign[@]}"; do
    # shellcheck disable=SC2016  # expanded inside
    debian_root_run "$cross_root" 'cd "/srv/$1" && DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q -a "$2" -P cross,nocheck ./' \
      "$source_name-$version" "$arch" || return 1
  done
}
if (( ${#foreign[@]} )); then
  NUMEON_WITH_CHROOT=1 ./scripts/bootstrap.sh || die "bootstrap failed"
  debian_archive || die "cannot tell the Debian archive"
  [[ -n $this_suite ]] || die "cannot tell this machine's Debian release from /etc/os-release"
  say "making the $this_suite system for the ${foreign[*]} build in the background (log: $out/logs/cross-system.log)"
  make_cross_system >"$out/logs/cross-system.log" 2>&1 &
  cross_pid=$!
fi

# --- the native package -------------------------------------------------------------------
build_deb=(scripts/build-deb.sh)
(( check )) || build_deb+=(--no-check)
"${build_deb[@]}" || die "the $native package failed"
cp build-deb/build.log "$out/logs/build-$native.log"
for f in build-deb/*.deb build-deb/*.changes build-deb/*.buildinfo; do
  cp "$f" "$out/packages/" || die "cannot copy $f"
done
phase "the $native package"

# --- the source package -------------------------------------------------------------------
mkdir -p "$work/source"
git archive --prefix="$source_name-$version/" "$commit" | tar -x -C "$work/source" || die "cannot export commit $commit"
# dpkg-source clamps the tarball's times to the changelog's date.
(cd "$work/source" && SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_name-$version/debian/changelog" -S Timestamp) \
  dpkg-source -b "$source_name-$version") >"$out/logs/source.log" 2>&1 ||
  { cat "$out/logs/source.log"; die "dpkg-source failed"; }
dsc=${source_name}_$version.dsc
cp "$work/source/$dsc" "$work/source/${source_name}_$version".tar.* "$out/packages/" || die "cannot copy the source package"
phase "the source package"

# --- the cross-built packages -------------------------------------------------------------
if (( ${#foreign[@]} )); then
  wait "$cross_pid"
  rc=$?
  cross_pid=
  (( rc == 0 )) || { tail -n 40 "$out/logs/cross-system.log"; die "cannot make the cross build system (log: $out/logs/cross-system.log)"; }
  phase "waiting for the cross build system"
  for arch in "${foreign[@]}"; do
    # The nocheck option with the profile: the tests are neither built nor run.
    # shellcheck disable=SC2016  # expanded inside
    debian_root_run "$cross_root" 'cd "/srv/$1" && DEB_BUILD_OPTIONS="nocheck $3" dpkg-buildpackage -a "$2" --build-profiles=cross,nocheck -us -uc -b -Jauto' \
      "$source_name-$version" "$arch" "${DEB_BUILD_OPTIONS:-}" >"$out/logs/build-$arch.log" 2>&1 ||
      { tail -n 60 "$out/logs/build-$arch.log"; die "the $arch cross build failed (log: $out/logs/build-$arch.log)"; }
    for f in "$cross_root/srv/${source_name}"{,-dbgsym}_"${version}_$arch.deb" \
             "$cross_root/srv/${source_name}_${version}_$arch".{changes,buildinfo}; do
      cp "$f" "$out/packages/" || die "the $arch build made no ${f##*/}"
    done
    phase "the $arch package (cross-built)"
  done
fi

# --- the checks ----------------------------------------------------------------------------
if (( check )); then
  for arch in "${foreign[@]}"; do
    bash tests/packaging/deb_test.sh "$out/packages/${source_name}_${version}_$arch.changes" \
      --same-as "$out/packages/${source_name}_${version}_$native.deb" >"$out/logs/check-$arch.log" 2>&1 ||
      { cat "$out/logs/check-$arch.log"; die "the $arch package failed its checks"; }
    say "$(tail -n 1 "$out/logs/check-$arch.log")"
  done
  lintian --display-info --fail-on error,warning,info "$out/packages/$dsc" >"$out/logs/lintian-source.log" 2>&1 ||
    { cat "$out/logs/lintian-source.log"; die "lintian reported tags on $dsc"; }
  say "$dsc: lintian clean"
  phase "the checks"
fi

# --- the apt repository ---------------------------------------------------------------------
# reprepro keeps its database next to the configuration, in the work folder; what is
# published is only its output, apt/.
base=$work/reprepro
mkdir -p "$base/conf"
cat >"$base/conf/distributions" <<EOF
Origin: Numeon
Label: Numeon
Suite: $suite
Codename: $suite
Architectures: ${archs[*]} source
Components: $component
Description: Numeon, a desktop scientific calculator
DebIndices: Packages Release . .gz .xz
DscIndices: Sources Release .gz .xz
SignWith: ! $work/sign
EOF
# gpg itself signs, so that the digest is chosen here (SHA-512), whatever the caller's
# gpg.conf says; reprepro hands over the Release file and the two names to write.
export NUMEON_RELEASE_SIGNER=$signer
cat >"$work/sign" <<'EOF'
#!/bin/sh
set -e
[ -z "$3" ] || gpg --batch --yes --digest-algo SHA512 --local-user "$NUMEON_RELEASE_SIGNER" --armor --detach-sign --output "$3" "$1"
[ -z "$2" ] || gpg --batch --yes --digest-algo SHA512 --local-user "$NUMEON_RELEASE_SIGNER" --clearsign --output "$2" "$1"
EOF
chmod +x "$work/sign"
reprepro_=(reprepro --basedir "$base" --outdir "$out/apt")
{
  for deb in "$out/packages"/*.deb; do
    "${reprepro_[@]}" includedeb "$suite" "$deb" || exit 1
  done
  "${reprepro_[@]}" includedsc "$suite" "$out/packages/$dsc" || exit 1
  "${reprepro_[@]}" export "$suite" || exit 1
} >"$out/logs/reprepro.log" 2>&1 || { cat "$out/logs/reprepro.log"; die "reprepro failed"; }

# What apt will see: every architecture with this version, and the source.
listing=$("${reprepro_[@]}" list "$suite")
echo "$listing" | sed 's/^/  /'
for arch in "${archs[@]}"; do
  grep -qxF "$suite|$component|$arch: $source_name $version" <<<"$listing" || die "the repository has no $source_name $version for $arch"
done
grep -qxF "$suite|$component|source: $source_name $version" <<<"$listing" || die "the repository has no source $source_name $version"

# Both signatures must verify with the exported key alone, and be made with SHA-256 or
# better (gpgv's VALIDSIG line gives the digest: 8, 9, 10 are SHA-256, -384, -512).
dists=$out/apt/dists/$suite
verify() {  # SIGNATURE [SIGNED FILE]
  local status digest
  [[ -s $1 ]] || { echo "release: reprepro wrote no $1" >&2; return 1; }
  status=$(gpgv --status-fd 1 --keyring "$out/numeon-archive-keyring.pgp" "$@" 2>>"$out/logs/gpgv.log") ||
    { cat "$out/logs/gpgv.log" >&2; echo "release: $1 does not verify with numeon-archive-keyring.pgp" >&2; return 1; }
  digest=$(awk '$2 == "VALIDSIG" { print $10 }' <<<"$status")
  [[ $digest == 8 || $digest == 9 || $digest == 10 ]] ||
    { echo "release: $1 is signed with digest algorithm '$digest'; Debian 13's apt would refuse it" >&2; return 1; }
}
verify "$dists/InRelease" && verify "$dists/Release.gpg" "$dists/Release" || die "the repository's signatures are not right"
phase "the apt repository (reprepro), signed and verified"

cat >"$out/numeon.sources" <<EOF
# Numeon's apt repository. Put this file in /etc/apt/sources.list.d/ and the key it
# names in $keyring_path.
Types: deb
URIs: $repo_url
Suites: $suite
Components: $component
Signed-By: $keyring_path
EOF

say "done in $(( $(date +%s) - started )) s: numeon $version, key $fpr"
(cd "$out" && find . -path ./logs -prune -o -type f ! -name .numeon-release -print | sed 's:^\./::' | LC_ALL=C sort | sed 's/^/  /')
