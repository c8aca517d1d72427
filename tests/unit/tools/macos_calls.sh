#!/usr/bin/env bash
# What macOS compiles of the program and of its unit tier calls nothing that only Linux has:
# each source, preprocessed as a Mac would take its #if's (__APPLE__, no __linux__, no X11 or
# Wayland), has none of Linux's own names left in the project's own lines. Apple's headers are
# stand-ins here (apple/), empty, since only the project's lines are read.
#     macos_calls.sh SOURCE_ROOT CXX
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE_ROOT CXX" >&2; exit 2; }
root=$(cd "$1" && pwd)
cxx=$2
here=$(cd "$(dirname "$0")" && pwd)

# The build's lists for a Mac: core, the GL renderer, the desktop without its X11 and Wayland
# files, the sketch, and the unit tier without its Linux and X11 folders.
sources=()
for pattern in 'src/*.cpp' 'kit/core/*.cpp' 'kit/gl/*.cpp' 'kit/desktop/*.cpp' 'tests/unit/*.cpp' \
  'tests/unit/desktop/*.cpp' 'tests/unit/out_of_memory/*.cpp' 'tests/unit/tools/*.cpp' \
  tests/support/seeded_sketch.cpp tests/support/tessellate.cpp tests/support/font_atlas.cpp \
  tests/support/raster_isa_setting.cpp; do
  for f in "$root"/$pattern; do
    [ -e "$f" ] || continue
    case ${f#"$root"/} in
      kit/desktop/keys_x11.cpp | kit/desktop/layout_x11.cpp | kit/desktop/present_x11.cpp) ;;
      kit/desktop/present_wl.cpp | kit/desktop/wayland.cpp) ;;
      *) sources+=("$f") ;;
    esac
  done
done
[ "${#sources[@]}" -gt 20 ] || { echo "only ${#sources[@]} sources under $root" >&2; exit 2; }

# Linux's own: affinity and its sets, the process's name and death signal, the descriptors
# and calls other systems lack, and its file systems.
linux_only='sched_getaffinity|sched_setaffinity|cpu_set_t|CPU_COUNT|CPU_ZERO|CPU_SET|CPU_ISSET|pthread_getaffinity_np|pthread_setaffinity_np|prctl|PR_SET_PDEATHSIG|pipe2|dup3|accept4|memfd_create|epoll_[a-z_0-9]+|eventfd|timerfd_[a-z]+|signalfd|inotify_[a-z_0-9]+|program_invocation_short_name|program_invocation_name|gettid|get_nprocs|sysinfo|mallinfo|malloc_trim|clock_nanosleep|MAP_POPULATE|O_TMPFILE|SOCK_CLOEXEC|SOCK_NONBLOCK|O_PATH|"/proc/|"/sys/'

found=0
for f in "${sources[@]}"; do
  # The C library's headers here are glibc's, which define __GLIBC__ whatever the command line
  # says: the source's own tests of it read as a Mac's, where it is not defined.
  if ! out=$({ echo "# 1 \"$f\""; sed 's/\b__GLIBC__\b/__kit_no_glibc_on_macos__/g' "$f"; } |
    "$cxx" -std=c++17 -E -x c++ -U__linux__ -U__linux -Ulinux -U__gnu_linux__ -U__unix__ -U__unix -Uunix \
      -D__APPLE__ -D__MACH__ -DKIT_X11=0 -DKIT_WAYLAND=0 -isystem "$here/apple" -iquote "$(dirname "$f")" \
      -I "$root/kit" -I "$root/src" -I "$root/tests/unit" -I "$root/tests/support" - 2>&1); then
    echo "${f#"$root"/} does not preprocess as on macOS:" >&2
    grep -m 5 -E '^[^ ].*: (fatal )?error: ' <<<"$out" >&2 || true
    found=1
    continue
  fi
  # Lines the project wrote, by the preprocessor's line markers.
  hits=$(awk -v root="$root/" -v names="(^|[^A-Za-z0-9_])($linux_only)([^A-Za-z0-9_]|\$)" '
    /^# [0-9]+ "/ {
      file = $3; gsub(/"/, "", file); line = $2 - 1
      ours = index(file, root) == 1 && index(file, "/apple/") == 0
      next
    }
    { line++ }
    ours && match($0, names) { print substr(file, length(root) + 1) ":" line ": " substr($0, RSTART, RLENGTH) }
  ' <<<"$out" | sort -u)
  if [ -n "$hits" ]; then
    echo "$hits"
    found=1
  fi
done
[ "$found" -eq 0 ] || { echo "FAIL: Linux-only calls in what macOS compiles" >&2; exit 1; }
echo "${#sources[@]} sources, as macOS compiles them: no Linux-only call"
