# Run by CPack before the package is built: dpkg-shlibdeps reads debian/shlibs.local ahead of
# the installed library's own entry, so the package takes GLFW from either of Debian's builds
# of it. The program finds GLFW's X11 and Wayland parts at run time, so either one serves.
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/debian/shlibs.local"
     "libglfw 3 libglfw3 (>= 3.3.8) | libglfw3-wayland (>= 3.3.8)\n")
