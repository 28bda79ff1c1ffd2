# libbabblewright: the core's objects and the C interface, as a shared and
# a static library. The command-line program links the same core objects.

enable_language(C)

set(LIBRARY_SOURCES
  src/library/api.cc
  src/library/core_bridge.cc
  src/library/data_directory_posix.cc
)
add_library(babblewright_api OBJECT ${LIBRARY_SOURCES})
target_include_directories(babblewright_api PUBLIC include PRIVATE src)
set_target_properties(babblewright_api PROPERTIES POSITION_INDEPENDENT_CODE ON)
babblewright_warnings(babblewright_api)
include(GNUInstallDirs)
# Where an installed library finds its data when it cannot tell where it
# was loaded from.
target_compile_definitions(babblewright_api PRIVATE
  BABBLEWRIGHT_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/babblewright")

set(BABBLEWRIGHT_LIBRARY_OBJECTS
  $<TARGET_OBJECTS:babblewright_api> $<TARGET_OBJECTS:babblewright_core>)

add_library(babblewright_shared SHARED ${BABBLEWRIGHT_LIBRARY_OBJECTS})
set_target_properties(babblewright_shared PROPERTIES
  OUTPUT_NAME babblewright
  VERSION ${PROJECT_VERSION}.0
  SOVERSION ${PROJECT_VERSION_MAJOR}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/library/exports.map)
# Emscripten makes a "shared" library an archive too: another name keeps it
# from writing over the static one.
if(EMSCRIPTEN)
  set_target_properties(babblewright_shared PROPERTIES
    OUTPUT_NAME babblewright_shared)
endif()
target_include_directories(babblewright_shared PUBLIC
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The C++ runtime goes in with the core, so that a C program or Python
# loads one library; only the C interface is exported.
target_link_options(babblewright_shared PRIVATE
  -Wl,--version-script=${CMAKE_SOURCE_DIR}/src/library/exports.map)
# An instrumented build leaves the sanitizers' run-time to the program.
if(NOT BABBLEWRIGHT_SANITIZE AND NOT BABBLEWRIGHT_TSAN AND NOT BABBLEWRIGHT_FUZZERS)
  target_link_options(babblewright_shared PRIVATE -Wl,--no-undefined
    -static-libstdc++ -static-libgcc)
endif()
target_link_libraries(babblewright_shared PRIVATE ${CMAKE_DL_LIBS})

# The archive is compiled once more without link-time optimisation: its
# objects must link with any compiler and linker, not only with the one
# that built them.
get_target_property(core_sources babblewright_core SOURCES)
add_library(babblewright_static STATIC ${core_sources} ${LIBRARY_SOURCES})
set_target_properties(babblewright_static PROPERTIES
  OUTPUT_NAME babblewright
  INTERPROCEDURAL_OPTIMIZATION OFF
  INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
target_compile_definitions(babblewright_static PRIVATE
  BABBLEWRIGHT_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/babblewright")
target_include_directories(babblewright_static PRIVATE src)
babblewright_warnings(babblewright_static)
target_include_directories(babblewright_static PUBLIC
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(babblewright_static INTERFACE stdc++ m ${CMAKE_DL_LIBS})

# The example: a C program on the public header only, run by the tests.
# (A fuzzing build instruments for clang alone, and C may be another.)
if(NOT BABBLEWRIGHT_FUZZERS)
  add_executable(babblewright_example examples/example.c)
  target_link_libraries(babblewright_example PRIVATE babblewright_shared)
  babblewright_warnings(babblewright_example)
  add_dependencies(babblewright_example shipped_data)
  add_executable(babblewright_cpp_example examples/fixture.cc)
  target_link_libraries(babblewright_cpp_example PRIVATE babblewright_shared)
  babblewright_warnings(babblewright_cpp_example)
endif()

# The library's own figures (tools/bench/library_bench.cc), beside the
# microbenchmarks.
if(BABBLEWRIGHT_BENCHMARKS AND NOT BABBLEWRIGHT_FUZZERS)
  add_executable(library_bench tools/bench/library_bench.cc)
  target_link_libraries(library_bench PRIVATE babblewright_shared)
  babblewright_warnings(library_bench)
endif()

# --- Installation: the library, its header, pkg-config file and guide ------
# The prefix is the one installed into (cmake --install --prefix, or the
# package's /usr), written at install time; the rest at configure time.
set(BABBLEWRIGHT_PC_PREFIX "@BABBLEWRIGHT_PC_PREFIX@")
configure_file(src/library/babblewright.pc.in
  ${CMAKE_BINARY_DIR}/babblewright.pc.in @ONLY)
install(CODE "
  set(BABBLEWRIGHT_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_BINARY_DIR}/babblewright.pc.in\"
    \"${CMAKE_BINARY_DIR}/babblewright.pc\" @ONLY)
  " COMPONENT development)
install(TARGETS babblewright_shared
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
  NAMELINK_SKIP)
install(TARGETS babblewright_shared
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  NAMELINK_ONLY)
install(TARGETS babblewright_static
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES include/babblewright.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES ${CMAKE_BINARY_DIR}/babblewright.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)
install(FILES docs/library.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}-dev COMPONENT development)

# The Python module, beside the library: it finds the library through the
# relative path written next to it.
set(BABBLEWRIGHT_PYTHON_DIR "lib/python3/dist-packages" CACHE STRING
  "Where the Python module is installed, under the prefix")
file(RELATIVE_PATH python_to_lib
  "/prefix/${BABBLEWRIGHT_PYTHON_DIR}/babblewright" "/prefix/${CMAKE_INSTALL_LIBDIR}")
file(WRITE ${CMAKE_BINARY_DIR}/python/_location.py
  "# Written at build time: where the shared library stands from here.\nLIBRARY_DIRECTORY = \"${python_to_lib}\"\nLIBRARY_NAME = \"libbabblewright.so.${PROJECT_VERSION_MAJOR}\"\n")
install(FILES python/babblewright/__init__.py ${CMAKE_BINARY_DIR}/python/_location.py
  DESTINATION ${BABBLEWRIGHT_PYTHON_DIR}/babblewright COMPONENT runtime)
# The package's removal takes the byte-code Python writes beside it.
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/prerm.in
  ${CMAKE_BINARY_DIR}/debian/prerm @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# --- Tests of the library --------------------------------------------------
if(BABBLEWRIGHT_TESTS)
  babblewright_test_binary(babblewright_library_tests
    tests/unit/library/library_test.cc
    tests/unit/library/data_directory_test.cc
    src/library/data_directory_posix.cc)
  target_include_directories(babblewright_library_tests PRIVATE src)
  target_link_libraries(babblewright_library_tests PRIVATE babblewright_shared)
  add_dependencies(babblewright_library_tests shipped_data)

  # Every mutable global of the core's objects is one the list names.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME Core.NoNewMutableGlobals
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/globals/check
                     $<TARGET_FILE:babblewright_static>)
  endif()

  # Nothing but the bw_ functions leaves the shared library.
  add_test(NAME Library.ExportsOnlyTheCInterface
           COMMAND sh -c "! nm -D --defined-only \"$1\" | awk '{print $3}' | grep -v -e '^bw_' -e '^BABBLEWRIGHT_1$'"
                   sh $<TARGET_FILE:babblewright_shared>)

  # Started as ./static_theme_check from the build tree, where the data is.
  if(NOT BABBLEWRIGHT_FUZZERS)
    add_executable(static_theme_check tests/unit/library/static_theme_check.cc)
    target_link_libraries(static_theme_check PRIVATE babblewright_static)
    add_dependencies(static_theme_check shipped_data)
    add_test(NAME Library.StaticProgramFindsThemesAfterChdir
             COMMAND sh -c "cd \"$1\" && env -u BABBLEWRIGHT_PATH ./static_theme_check"
                     sh ${CMAKE_BINARY_DIR})
  endif()

  add_test(NAME Library.ExampleRuns COMMAND babblewright_example
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME Library.CppExampleRuns COMMAND babblewright_cpp_example)

  find_package(Python3 COMPONENTS Interpreter)
  # The system's python3 is the one the packages serve.
  find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT SYSTEM_PYTHON3)
    set(SYSTEM_PYTHON3 ${Python3_EXECUTABLE})
  endif()
  # An instrumented library needs its sanitizers' run-time loaded first,
  # which python3 and a plain C build do not have: those two run on the
  # plain build, the C and C++ tests on both.
  if(SYSTEM_PYTHON3 AND NOT BABBLEWRIGHT_SANITIZE AND NOT BABBLEWRIGHT_TSAN)
    add_test(NAME Library.PythonModule
             COMMAND ${SYSTEM_PYTHON3} -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/python -v)
    set_tests_properties(Library.PythonModule PROPERTIES
      ENVIRONMENT "BABBLEWRIGHT_BUILD_DIR=${CMAKE_BINARY_DIR};BABBLEWRIGHT_SOURCE_DIR=${CMAKE_SOURCE_DIR};BABBLEWRIGHT_BINARY=$<TARGET_FILE:babblewright>"
      RESOURCE_LOCK babblewright_install)
  endif()

  find_program(PKG_CONFIG_PROGRAM pkg-config)
  if(PKG_CONFIG_PROGRAM AND NOT BABBLEWRIGHT_SANITIZE AND NOT BABBLEWRIGHT_TSAN)
    add_test(NAME Library.InstalledAndPackaged
             COMMAND ${CMAKE_SOURCE_DIR}/tests/unit/library/installed_check.sh
                     ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} --packages)
    set_tests_properties(Library.InstalledAndPackaged PROPERTIES
      RESOURCE_LOCK babblewright_install)
  endif()
endif()

if(BABBLEWRIGHT_FUZZERS)
  babblewright_fuzzers(library)
  target_link_libraries(fuzz_library PRIVATE babblewright_api)
endif()
