# shellcheck shell=bash
# Throwaway Debian systems for the CI scripts (sourced, needs root and mmdebstrap):
# made with mmdebstrap from the Debian mirror that this machine's own apt sources name,
# and commands run inside them in a private mount and PID namespace, so that nothing
# stays mounted or running when they end.
#
#   debian_archive                          sets debian_mirror and debian_security
#   debian_root_create SUITE ROOT LOG [mmdebstrap options...]
#   debian_root_run ROOT SCRIPT [ARGS...]   bash -c SCRIPT inside ROOT, as root
#   debian_root_remove ROOT KEEP            checks that nothing is mounted, then deletes
#                                           ROOT unless KEEP is 1

# Prints "URI SUITE" for every binary (deb) source, deb822 files and one-line files alike.
debian_apt_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk '
      function flush() { if (types ~ /(^| )deb( |$)/) for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]; types = ""; nu = ns = 0 }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      tolower($1) == "types:"  { types = ""; for (i = 2; i <= NF; i++) types = types " " $i; types = types " " }
      tolower($1) == "uris:"   { for (i = 2; i <= NF; i++) u[++nu] = $i }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) s[++ns] = $i }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    # deb [options] URI SUITE COMPONENTS...
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\).*/\2 \3/p' "$f"
  done
}

# The main archive is the source of a plain release suite, the security archive the
# source of a "-security" one; a URI is taken as it stands, with no host assumed. The
# address is read at run time rather than written anywhere.
debian_archive() {
  debian_mirror='' debian_security=''
  local uri suite
  while read -r uri suite; do
    case $suite in
      *-security | */updates) [[ -n $debian_security ]] || debian_security=$uri ;;
      *-*) ;;
      *) [[ -n $debian_mirror ]] || debian_mirror=$uri ;;
    esac
  done < <(debian_apt_sources)
  if [[ -z $debian_mirror ]]; then
    echo "no Debian archive found in /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list" >&2
    return 1
  fi
}

# A minimal (minbase) system of SUITE in ROOT, with its updates and security suites
# (a release has them, unstable has none); mmdebstrap's output goes to LOG. Call
# debian_archive first. With debian_root_release_only=1, the release suite alone: a
# multiarch system needs the same version of a library for each of its architectures,
# which a point release gives, while the security suite can be days behind on one
# architecture (seen: libc6 and libssl3 for s390x).
debian_root_create() {
  local suite=$1 root=$2 log=$3
  shift 3
  local sources=("deb $debian_mirror $suite main")
  if [[ $suite != sid && $suite != unstable && ${debian_root_release_only:-0} != 1 ]]; then
    sources+=("deb $debian_mirror $suite-updates main")
    [[ -n $debian_security ]] && sources+=("deb $debian_security $suite-security main")
  fi
  if grep -qF " $root" /proc/mounts; then
    echo "something is still mounted under $root; unmount it first" >&2
    return 1
  fi
  rm -rf "$root"
  mmdebstrap --quiet --variant=minbase "$@" "$suite" "$root" "${sources[@]}" >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    return 1
  }
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# /proc of the new PID namespace, /sys, /dev with a devpts instance of its own, and a
# fresh /dev/shm: what Xvfb, a Wayland compositor run as another user and the tests need.
# The environment inside is clean: HOME=/root, LANG=C.UTF-8, TERM=dumb, the usual PATH.
debian_root_run() {
  local root=$1 script=$2
  shift 2
  # shellcheck disable=SC2016  # expanded by the inner shell
  local inner='
set -e
root=$1 script=$2
shift 2
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
chmod 1777 "$root/tmp"
exec chroot "$root" env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c "$script" inner "$@"
'
  unshare --mount --propagation private --pid --fork bash -c "$inner" inner "$root" "$script" "$@" </dev/null
}

debian_root_remove() {
  local root=$1 keep=$2
  if grep -qF " $root" /proc/mounts; then
    echo "mounts are left under $root:" >&2
    grep -F " $root" /proc/mounts >&2
    return 1
  fi
  (( keep )) || rm -rf "$root"
}
