# shellcheck shell=bash
# Shared set-up for play.sh, test.sh and CI: install what is missing, configure, build.
# Source it from bash, then call sf_setup [ninja targets...].

SF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SF_BUILD="${STICKFIELD_BUILD_DIR:-$SF_ROOT/build}"

SF_PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libenet-dev libsqlite3-dev
  libcurl4-openssl-dev libpugixml-dev libstb-dev nlohmann-json3-dev libglm-dev
  libcli11-dev libfmt-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev xvfb
)

sf_say() { printf 'stickfield: %s\n' "$*" >&2; }
sf_die() { sf_say "$*"; exit 1; }

# Parallel jobs: one per core, but no more than one per 1.5 GiB of free memory
# (one g++ job on heavy C++20 headers can use over 1 GiB). STICKFIELD_JOBS overrides.
sf_jobs() {
  if [[ -n "${STICKFIELD_JOBS:-}" ]]; then echo "$STICKFIELD_JOBS"; return; fi
  local cores mem_kib by_mem
  cores=$(nproc 2>/dev/null || echo 2)
  mem_kib=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null)
  by_mem=$(( ${mem_kib:-0} / 1572864 ))
  if (( by_mem >= 1 && by_mem < cores )); then cores=$by_mem; fi
  echo "$cores"
}

sf_missing_packages() {
  local line
  declare -A installed=()
  # One dpkg-query for all names; unknown names only print to stderr.
  while read -r line; do
    [[ "$line" == *" install ok installed" ]] && installed["${line%% *}"]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${SF_PACKAGES[@]}" 2>/dev/null)
  for line in "${SF_PACKAGES[@]}"; do
    [[ -n "${installed[$line]:-}" ]] || echo "$line"
  done
}

sf_install_packages() {
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    sf_say "no apt-get here: install the equivalents of these Debian packages yourself:"
    sf_say "  ${SF_PACKAGES[*]}"
    return 0
  fi
  local -a missing
  mapfile -t missing < <(sf_missing_packages)
  (( ${#missing[@]} )) || return 0

  local -a as_root=()
  if (( EUID != 0 )); then
    command -v sudo >/dev/null ||
      sf_die "missing packages (${missing[*]}) and no sudo: run this as root once, or install them"
    as_root=(sudo)
  fi
  local -a apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0)
  sf_say "installing: ${missing[*]}"
  "${apt[@]}" update || sf_die "apt-get update failed"
  "${apt[@]}" install --no-install-recommends "${missing[@]}" || sf_die "apt-get install failed"
}

sf_configure() {
  local cache="$SF_BUILD/CMakeCache.txt"
  if [[ -f "$cache" ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    sf_die "$SF_BUILD was configured with another generator; remove it and run again"
  fi
  # Once configured, ninja re-runs cmake by itself when a CMakeLists.txt or a glob changes.
  [[ -f "$SF_BUILD/build.ninja" ]] && return 0
  cmake -S "$SF_ROOT" -B "$SF_BUILD" -G Ninja || sf_die "cmake could not configure $SF_BUILD"
}

sf_build() {
  local -a targets=()
  (( $# )) && targets=(--target "$@")
  cmake --build "$SF_BUILD" -j "$(sf_jobs)" "${targets[@]}" || sf_die "build failed"
}

sf_setup() {
  sf_install_packages
  sf_configure
  sf_build "$@"
}
