#!/usr/bin/env bash
# Compiles with clang what the fuzz build compiles of ours (the libraries of the system's own code, the
# fuzz targets and their seed writer), so that code only GCC accepts stops `make test` instead of
# `make fuzz`, which CI does not run. Nothing is linked or run: each file is compiled once to an object,
# with the flags the given build folder's compile_commands.json has for it, unoptimised and without
# debug information (what the compiler accepts does not depend on either) and without the sanitizers of
# a sanitizer build. The objects go through the compiler cache and a ninja file of their own in
# <build>/clang-check, so a second run compiles only what changed. The framework's modules (compiled
# with -w, not ours) and the tests and benchmarks (not in the fuzz build) are left out. Warnings are not
# shown: the fuzz build does not stop at them, and GCC's build holds our code to its own.
# Usage: scripts/check-clang.sh [<build folder>] [<jobs>]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
jobs=${2:-$(nproc)}
compiler=${CLANG_CXX:-clang++}

if ! command -v "$compiler" >/dev/null; then
    echo "check-clang: $compiler is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
if [ ! -f "$build_dir/compile_commands.json" ]; then
    echo "check-clang: $build_dir/compile_commands.json is missing: configure the build first" >&2
    exit 2
fi

out="$build_dir/clang-check"
mkdir -p "$out"
ccache_program=$(command -v ccache || true)

count=$(python3 - "$source_dir" "$build_dir" "$out" "$compiler" "$ccache_program" <<'EOF'
import json, os, shlex, sys

source_dir, build_dir, out, compiler, ccache = sys.argv[1:]
views = os.path.join(build_dir, "layer-views") + os.sep
units = os.path.join(build_dir, "CMakeFiles") + os.sep
left_out = [os.path.join(source_dir, d) + os.sep for d in ("tests", "benchmarks")]


def ours(path):
    """A source of our code that the fuzz build compiles: in the tree, in a layer view of it, or a unit
    the build makes of several of them."""
    if path.startswith(views) or (path.startswith(units) and (os.sep + "Unity" + os.sep) in path):
        return True
    if not path.startswith(source_dir + os.sep) or path.startswith(build_dir + os.sep):
        return False
    relative = os.path.relpath(path, source_dir)
    return not relative.startswith("build") and not any(path.startswith(d) for d in left_out)


dropped = {"-c", "-g", "-Werror", "-fno-omit-frame-pointer"}
dropped_prefixes = ("-O", "-gz", "-fsanitize", "-fno-sanitize")


def flags(arguments):
    kept = []
    skip = False
    for a in arguments[1:]:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a in dropped or a.startswith(dropped_prefixes):
            continue
        kept.append(a)
    return kept


def escape_path(text):
    return text.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


# As the build's own launcher: paths relative to the source tree, so clones share the cache entries.
launcher = ""
if ccache:
    launcher = "env CCACHE_NOHASHDIR=1 CCACHE_BASEDIR=%s %s " % (shlex.quote(source_dir), shlex.quote(ccache))
launcher = launcher.replace("$", "$$")
entries = json.load(open(os.path.join(build_dir, "compile_commands.json")))
lines = [
    "ninja_required_version = 1.5",
    "rule compile",
    "  command = %s%s -O0 -w $flags -MD -MF $out.d -c $in -o $out" % (launcher, shlex.quote(compiler)),
    "  depfile = $out.d",
    "  deps = gcc",
    "  description = clang $in",
]
seen = set()
for e in entries:
    path = os.path.normpath(os.path.join(e["directory"], e["file"]))
    if not ours(path) or path in seen:
        continue
    seen.add(path)
    arguments = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    rest = [a for a in flags(arguments) if os.path.normpath(os.path.join(e["directory"], a)) != path]
    obj = arguments[arguments.index("-o") + 1]
    lines.append("build %s: compile %s" % (escape_path(obj), escape_path(path)))
    lines.append("  flags = " + " ".join(shlex.quote(a) for a in rest).replace("$", "$$"))
with open(os.path.join(out, "build.ninja"), "w") as f:
    f.write("\n".join(lines) + "\n")
print(len(seen))
EOF
)

if ! ninja -C "$out" -j "$jobs" --quiet; then
    echo "check-clang: the fuzz build's code does not compile with $("$compiler" --version | head -n 1)" >&2
    exit 1
fi
echo "Clang: $count files of the fuzz build compile"
