# Sourced by ./play and ./run-tests: configures and builds with the whole output in a log,
# showing the user one line of progress instead (ninja's status line on a terminal, a line
# per quarter otherwise) and the errors when the build fails.

# Reads "[done/total] ..." status lines (ninja) or "done/total Test ..." lines (CTest) and
# shows the progress. HEADER, when given, is printed before the first step that is real work:
# ninja checks its globbed folders and the CMake files on every run, and those are not shown.
kv2_progress() {
  local header=${1-} line done total quarter shown=0 width=80
  local status='^ *\[?([0-9]+)/([0-9]+)[] ]'
  local chores='Re-checking globbed directories|Re-running CMake'
  local terminal=
  if [ -t 1 ]; then
    terminal=1
    width=$(tput cols 2>/dev/null || echo 80)
  fi
  while IFS= read -r line; do
    [[ $line =~ $status ]] || continue
    done=${BASH_REMATCH[1]}
    total=${BASH_REMATCH[2]}
    [[ $line =~ $chores ]] && continue
    if [ -n "$header" ]; then
      [ -n "$terminal" ] && printf '\r\033[K'
      echo "$header"
      header=
    fi
    if [ -n "$terminal" ]; then
      line=${line#"${line%%[![:space:]]*}"}
      printf '\r\033[K%s' "${line:0:width-1}"
    else
      quarter=$((total > 0 ? done * 4 / total : 0))
      if [ "$quarter" -gt "$shown" ]; then
        shown=$quarter
        echo "  $done/$total"
      fi
    fi
  done
  if [ -n "$terminal" ]; then
    printf '\r\033[K'
  fi
}

# What a first build costs, in minutes of one core (user + system time, measured on a clean
# clone): the wait is that shared among the machine's cores.
KV2_GAME_CPU_MINUTES=25
# The sanitized builds of run-tests and tools/tsan: see run-tests. They link with lld, in less
# than half of the default linker's time for each of their many test programs.
KV2_SANITIZED_BUILD="-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld"
KV2_TESTS_CPU_MINUTES=15

# kv2_build BUILD_DIR WHAT CPU_MINUTES [CMAKE_OPTION...] [-- NINJA_ARGUMENT...]
# Configures BUILD_DIR from the source tree and builds it; says in one line what it builds
# (and, on the first build, about how long that takes on this machine) and where the log is,
# unless there is nothing to do. Non-zero when either step fails.
kv2_build() {
  local build=$1 what=$2 cpu_minutes=$3
  local cores minutes duration
  cores=$(nproc)
  minutes=$(((cpu_minutes + cores - 1) / cores))
  duration="about $minutes minute$([ "$minutes" -gt 1 ] && echo s) on $cores core$([ "$cores" -gt 1 ] && echo s), longer when the machine is busy"
  shift 3
  local options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  if [ $# -gt 0 ]; then
    shift
  fi

  local log="$build/build.log"
  local header="Building $what; the log is $log"
  mkdir -p "$build"
  if [ ! -f "$build/build.ninja" ]; then
    # Configuring is part of the wait: the line comes first.
    echo "Building $what for the first time, $duration; the log is $log"
    header=
  fi
  if ! cmake -S . -B "$build" -G Ninja "${options[@]}" >"$log" 2>&1 ||
    # A folder configured for another compiler loses its cache and, with it, the options given
    # with the change: they are given again.
    { grep -q "require your cache to be deleted" "$log" &&
      ! cmake -S . -B "$build" -G Ninja "${options[@]}" >>"$log" 2>&1; }; then
    cat "$log" >&2
    echo "Configuring $build failed; the log is $log" >&2
    return 1
  fi
  local configured
  configured=$(wc -l <"$log")
  if ! ninja -C "$build" "$@" 2>&1 | tee -a "$log" | kv2_progress "$header"; then
    tail -n +"$((configured + 1))" "$log" | grep -vE '^\[[0-9]+/[0-9]+\] |^ninja: Entering directory' >&2
    echo "The build failed; the whole log is $log" >&2
    return 1
  fi
}
