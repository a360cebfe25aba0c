# Installs what is missing of the Debian packages given, with apt-get. Sourced by ./run and
# ./test, so that both work on a fresh Debian machine.
install_missing_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# What building the reader needs.
MAG_BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libpng-dev)
# What the tests need besides: GoogleTest, the reference player, clang and libFuzzer for the
# fuzz targets, clang-format for the format check, strace for the tests that fail reads and writes.
MAG_TEST_PACKAGES=(libgtest-dev libgmock-dev libxmp-dev clang libclang-rt-14-dev clang-format strace)
# What building the web page needs besides: Debian's emscripten.
MAG_WEB_PACKAGES=(emscripten)

# The browser tests: Debian's Chromium, Node.js with npm, and from npm Playwright and axe-core at
# the versions package.json pins (into node_modules/, next to it). Fails when one of them cannot
# be had.
install_browser_test_tools() {
    install_missing_packages chromium || return 1
    if ! command -v npm >/dev/null; then
        install_missing_packages nodejs npm || return 1
    fi
    local missing
    missing=$(node -p 'const wanted = require("./package.json").devDependencies;
                       Object.keys(wanted).filter((name) => {
                         try { return require(`./node_modules/${name}/package.json`).version !==
                                      wanted[name]; }
                         catch { return true; }
                       }).join(" ")')
    [ -z "$missing" ] ||
        npm install --no-audit --no-fund --no-package-lock --loglevel=error >&2
}
