# Shared build helpers for every module.

# Programs link with lld when it is installed (Debian package lld): on the test programs' debug
# information it links several times faster than the default linker. ORVANTA_LLD=OFF keeps that.
option(ORVANTA_LLD "Link with lld when the compiler accepts -fuse-ld=lld" ON)
if(ORVANTA_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ORVANTA_HAVE_LLD)
  if(ORVANTA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Adds a module folder when it has a CMakeLists.txt.
function(orv_add_module dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# The project's warning set; warnings are errors unless ORVANTA_WERROR is off.
function(orv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ORVANTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The server's programs allocate through jemalloc (Debian package libjemalloc-dev) when it is
# installed: a request's records and texts are many small allocations made and freed on several
# threads, on which glibc's allocator spent about a tenth of the server's CPU. Never on a
# sanitized target (the sanitizers bring their own allocator). ORVANTA_JEMALLOC=OFF keeps glibc's.
option(ORVANTA_JEMALLOC "Link the server's programs with jemalloc when it is installed" ON)
function(orv_fast_allocator target)
  if(NOT ORVANTA_JEMALLOC)
    return()
  endif()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(JEMALLOC QUIET IMPORTED_TARGET GLOBAL jemalloc)
  endif()
  if(JEMALLOC_FOUND)
    # Kept even where the linker drops libraries nothing names: malloc is resolved at run time.
    target_link_options(${target} PRIVATE -Wl,--push-state,--no-as-needed)
    target_link_libraries(${target} PRIVATE PkgConfig::JEMALLOC)
    target_link_options(${target} PRIVATE -Wl,--pop-state)
  else()
    message(STATUS "jemalloc not found: ${target} uses the C library's allocator")
  endif()
endfunction()

# AddressSanitizer + UndefinedBehaviorSanitizer on one target (compile and link). Optimised builds
# of it use -O1, the level the sanitizers are meant for: it keeps every check, gives exact stack
# traces, and compiles in about two thirds of the time -O2 takes on these sources.
function(orv_sanitize target)
  target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                           -fno-sanitize-recover=undefined
                                           $<$<NOT:$<CONFIG:Debug>>:-O1>)
  target_link_options(${target} PRIVATE -fsanitize=address,undefined)
endfunction()

set(ORVANTA_ASSETS_DIR ${PROJECT_SOURCE_DIR}/assets CACHE PATH "Assets root used by tests and tools in the build tree")
set(ORVANTA_FIXTURES_DIR ${PROJECT_SOURCE_DIR}/tests/fixtures)

# Optimisation of the test programs' own sources: -O1 (optimised builds only). The code under
# test comes mostly from the module libraries, built as the build type says; the test sources
# (fixtures, assertions, the header code they use) run no slower to matter at -O1 and compile
# in about four fifths of the time -O2 takes. In RelWithDebInfo their debug information is line
# tables (-g1): failures, backtraces and sanitizer reports keep file and line, at a sixth less
# compile time; a Debug build has the full information for stepping through a test.
function(orv_test_options target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# A GoogleTest executable registered with ctest without running it at build time.
#   orv_gtest(NAME name SOURCES ... LIBS ... [LABELS ...] [SANITIZE] [TIMEOUT seconds])
function(orv_gtest)
  cmake_parse_arguments(T "SANITIZE" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    ORVANTA_TEST_ASSETS_DIR="${ORVANTA_ASSETS_DIR}"
    ORVANTA_TEST_FIXTURES_DIR="${ORVANTA_FIXTURES_DIR}")
  orv_warnings(${T_NAME})
  orv_test_options(${T_NAME})
  if(T_SANITIZE)
    orv_sanitize(${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # gtest_discover_tests quotes every element of a property list on its own, so list-valued
  # properties cannot pass through it: the environment comes from a launcher prefix (used for
  # discovery and for every run), and several labels join into one ("engine-sanitized"), which
  # `ctest -L engine` still selects.
  list(JOIN T_LABELS "-" T_LABELS)
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;ORVANTA_ASSETS=${ORVANTA_ASSETS_DIR};SDL_AUDIODRIVER=dummy")
  # A sanitized build of the same tests gets its own names, so ctest lists each case once per build.
  set(prefix "")
  if(T_SANITIZE)
    set(prefix "sanitized.")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}"
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()

# The server test program `target` run once more, as one test, on a throwaway PostgreSQL
# cluster (ORVANTA_TEST_STORE=postgres; the cluster starts once for the whole program).
function(orv_postgres_run target)
  if(NOT LIBPQ_FOUND)
    return()
  endif()
  target_link_libraries(${target} PRIVATE PkgConfig::LIBPQ)
  add_test(NAME postgres.${target}
    COMMAND /usr/bin/env ORVANTA_TEST_STORE=postgres ORVANTA_ASSETS=${ORVANTA_ASSETS_DIR} $<TARGET_FILE:${target}>)
  set_tests_properties(postgres.${target} PROPERTIES LABELS "server-postgres" TIMEOUT 300)
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt, in name order,
# so that parallel work on sibling folders never edits a shared list.
function(orv_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
