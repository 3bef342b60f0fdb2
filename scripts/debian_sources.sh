# Sourced by the web and Windows builds: the versions of SDL 1.2 and
# libopenmpt they build from Debian's source packages, and the fetch. The
# caller sets $deps (its dependency folder) and $sudo.
SDL_VERSION=1.2.15+dfsg2-8
OPENMPT_VERSION=0.6.9-1

# Unpacks the source package `name` at `version` into `dir`, once; apt-get
# source needs the source index of bookworm main, added when missing.
source_package() {
  local name=$1 version=$2 dir=$3
  [ -d "$dir" ] && return
  if ! apt-cache showsrc "$name" 2>/dev/null | grep -qx "Version: ${version}"; then
    echo "adding the bookworm source index"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
      $sudo tee /etc/apt/sources.list.d/bookworm-src.sources >/dev/null
    $sudo apt-get update -qq
  fi
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get source -qq --download-only "$name=$version" 2>/dev/null &&
     dpkg-source -x "${name}_${version#*:}.dsc" "$dir" >/dev/null 2>&1)
}
