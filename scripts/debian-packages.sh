# Sourced by the install scripts: which Debian packages are missing, and installing them through
# apt-get (with sudo when not root), waiting for another package manager rather than failing.
# Everything it says goes to standard error, prefixed with the calling script's name.

rf_pkg_name=$(basename "$0")

# Prints each package of "$@" that is not usable, one a line. Usable: configured ("installed"),
# or configured with triggers still to run on it or on a package it waits for (its files are in
# place and set up). A half-configured package has every file unpacked but its setup stopped
# part way: it counts as present (installing it again would only retry that setup), with a note
# saying how to finish it. Anything else (not installed, unpacked only, removed with its
# configuration left) is missing.
rf_missing_packages() {
  local p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=""
    case "$status" in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
    "install ok half-configured")
      echo "$rf_pkg_name: note: $p is half-configured (its setup did not finish);" \
        "'dpkg --configure -a' as root finishes it" >&2
      ;;
    *) echo "$p" ;;
    esac
  done
}

# The process that holds one of the package database's locks, if any. /proc/locks is readable by
# every user, so this needs no rights; the locks are matched by inode.
rf_package_lock_holder() {
  local f inode
  for f in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock; do
    inode=$(stat -c %i "$f" 2>/dev/null) || continue
    awk -v inode="$inode" '{ n = split($6, id, ":"); if (id[n] == inode) { print $5; exit } }' \
      /proc/locks 2>/dev/null
  done | head -n 1
}

# Installs the packages "$@" with apt-get, as root or through sudo.
rf_install_packages() {
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "$rf_pkg_name: these Debian packages are missing: $*" >&2
      echo "$rf_pkg_name: installing them needs root, and sudo is not installed; as root, run:" >&2
      echo "    apt-get install --no-install-recommends $*" >&2
      echo "$rf_pkg_name: then run this again" >&2
      return 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "$rf_pkg_name: installing $*" >&2
  local holder
  holder=$(rf_package_lock_holder)
  if [ -n "$holder" ]; then
    echo "$rf_pkg_name: waiting for another package manager to finish (process $holder holds" \
      "the package database; at most 10 minutes)" >&2
  fi
  # Lock::Timeout makes apt-get wait for the lock instead of failing at once.
  local apt=(apt-get -o DPkg::Lock::Timeout=600)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq \
    --no-install-recommends "$@" >&2
}
