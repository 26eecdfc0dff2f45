# Shared by ./run and ./test, which source it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# install_packages GROUP...: installs what is missing of those groups of packages.txt, as root or through sudo. When
# it cannot, it says why on the terminal.
install_packages() {
    local missing=() package group
    for group in "$@"; do
        for package in $(sed -n "/^\[$group\]/,/^\$/{/^[a-z]/p}" "$root/scripts/packages.txt"); do
            [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
        done
    done
    ((${#missing[@]})) || return 0

    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=300) log
    if ((EUID != 0)); then
        command -v sudo >/dev/null || fail "cannot install the Debian packages ${missing[*]}, for this user is not" \
            "root and the system has no sudo. An administrator can install them, as root, with"$'\n' \
            "   apt-get install --no-install-recommends ${missing[*]}"
        apt=(sudo "${apt[@]}")
    fi
    log=$(mktemp)
    echo "Installing ${missing[*]}" >&2
    "${apt[@]}" update >"$log" 2>&1 </dev/null || true
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1 </dev/null ||
        fail "cannot install the Debian packages ${missing[*]}. The last that apt-get said (all of it is in" \
            "$log):"$'\n'"$(tail -n 10 "$log" | sed 's/^/    /')"
    rm "$log"
}

# build FOLDER [CMAKE_OPTION...]: standard output stays free for the programs that are built.
build() {
    local folder=$root/$1
    shift
    cmake -S "$root" -B "$folder" -G Ninja --log-level=WARNING "$@" >&2
    cmake --build "$folder" --parallel "$(nproc)" >&2
}
