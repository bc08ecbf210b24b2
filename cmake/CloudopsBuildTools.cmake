# The compiler cache and the linker, shared by the main project and the fuzz
# build (fuzz/CMakeLists.txt).

get_filename_component(CLOUDOPS_CHECKOUT_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# A compiler cache where one is installed (scripts/install-deps installs
# ccache). Paths under the checkout are hashed relative to it and the build
# folder is not hashed, so a fresh clone elsewhere finds what another
# checkout's builds stored. The sloppiness lets it cache the sources built
# with a precompiled header.
find_program(CLOUDOPS_CCACHE ccache)
if(CLOUDOPS_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CLOUDOPS_CHECKOUT_DIR} CCACHE_NOHASHDIR=true
      CCACHE_MAXSIZE=20G CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CLOUDOPS_CCACHE})
endif()

# LLVM's linker where it is installed (scripts/install-deps installs lld): it
# links the large test programs several times faster than the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld CLOUDOPS_HAVE_LLD)
if(CLOUDOPS_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
