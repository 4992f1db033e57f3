# Read by CTest after a test program's discovered tests: labels the tests of the named suites `threads`
# (plain, typed or parameterised: "Suite.Case", "Prefix/Suite.Case/0"). A suite with no test shows as a test that
# fails, so that a renamed suite does not drop out of the ThreadSanitizer run unseen.
#   program  the test program
#   tests    its tests
#   suites   the suites that run threads
foreach(suite IN LISTS suites)
  set(found OFF)
  foreach(test IN LISTS tests)
    if(test MATCHES "^([^/]*/)?${suite}\\.")
      set_tests_properties("${test}" PROPERTIES LABELS threads)
      set(found ON)
    endif()
  endforeach()
  if(NOT found)
    add_test(${program}_has_no_suite_${suite} ${program}_has_no_suite_${suite})
  endif()
endforeach()
