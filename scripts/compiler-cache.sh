# Sourced by the build scripts: compile through ccache when it is installed, so a second run
# (another build folder, another clone of the tree) compiles only what changed. Paths are
# hashed relative to the tree, so clones share their results; sets cache_flags for cmake.
# The sloppiness lets ccache serve files that use the precompiled Qt headers.
cache_flags=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cache_flags=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
