# Shared build rules: warnings, sanitizers and the helpers that every folder uses.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# A local that hides another local: only GCC can warn of exactly that (clang's -Wshadow also flags fields and
# globals, which the GCC build would never have shown), so clang goes without.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local)
endif()
# GCC 12, when optimising, warns of overlapping copies inside its own std::string: a false alarm of that version.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(TOVIX_WERROR)
  add_compile_options(-Werror)
endif()
string(TOLOWER "${TOVIX_SANITIZE}" tovix_sanitize)
if(tovix_sanitize MATCHES "^(address|on|true|yes|1)$")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(tovix_sanitize STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT tovix_sanitize MATCHES "^(|off|false|no|0)$")
  message(FATAL_ERROR "TOVIX_SANITIZE is address, thread or empty, not '${TOVIX_SANITIZE}'")
endif()

# An optimised build leaves out the code and data nothing reaches, so that what a start maps and touches is only
# what it runs: the C++ library is linked in, only the parts the program uses, instead of mapped whole.
if(NOT tovix_sanitize MATCHES "^(address|on|true|yes|1|thread)$")
  set(tovix_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options($<${tovix_optimised}:-ffunction-sections> $<${tovix_optimised}:-fdata-sections>)
  add_link_options($<${tovix_optimised}:LINKER:--gc-sections> $<${tovix_optimised}:-static-libstdc++>
                   $<${tovix_optimised}:-static-libgcc>)
endif()

find_package(Threads REQUIRED)

# Headers are included from the top of the tree: "base/thread/MRefData.h", "platform/kernel/Kernel.h".
include_directories(${PROJECT_SOURCE_DIR})

# tovix_library(NAME SOURCES... [LINKS libs...] [PRIVATE_LINKS libs...])
# One static library per folder; its name is the folder's path with "_" (tovix_net_http).
function(tovix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# tovix_test(NAME SOURCES... LINKS libs... [THREADS suites...]): one GoogleTest program per library, run by CTest
# a test at a time and once more whole (NAME.whole, labelled `whole`), its tests in an order shuffled anew each
# run (the seed is printed with the output), so that no test leans on what another one left. The suites named
# after THREADS run threads against each other: their tests carry the CTest label `threads`,
# which the ThreadSanitizer run takes (scripts/test --tsan -L threads). A test folder with a golden/ folder
# gets its path as TOVIX_GOLDEN_DIR (tests/support/Golden.h). Every program keeps the keys its tests make in a
# temporary folder of its own (tests/support/process/TestKeys.cpp).
function(tovix_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;THREADS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/process/TestKeys.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} tovix_test_support tovix_test_main GTest::gtest Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  # Started early among the tests: it takes as long as all of the program's together.
  add_test(NAME ${name}.whole COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}.whole PROPERTIES LABELS whole TIMEOUT 900 COST 1000)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/golden)
    target_compile_definitions(${name} PRIVATE TOVIX_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
  endif()
  if(ARG_THREADS)
    tovix_label_thread_suites(${name} ${ARG_THREADS})
  endif()
endfunction()

# The tests are known only once the program has listed them, so CTest labels them with a script that it reads
# after the discovered list (cmake/ThreadLabels.cmake).
function(tovix_label_thread_suites name)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_threads.cmake)
  file(WRITE ${script} "set(program ${name})\nset(tests \${${name}_TESTS})\nset(suites ${ARGN})\n"
                       "include(${PROJECT_SOURCE_DIR}/cmake/ThreadLabels.cmake)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# tovix_check_declared(PREFIX DECLARED HOW): every PREFIX*.cpp of this folder is among the DECLARED names (file
# names without extension), so that a new program or command stops the configuration, saying HOW to declare it,
# rather than going unbuilt.
function(tovix_check_declared prefix declared how)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    if(NOT name IN_LIST declared)
      message(FATAL_ERROR "${source} is not built: declare it with ${how} in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endfunction()
