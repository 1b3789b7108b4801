# The real-time test: processBlock must not allocate after the first block. It
# replaces the global operator new to count allocations, so it gets its own executable.
add_executable (KestruneAllocationTests "${CMAKE_CURRENT_SOURCE_DIR}/allocation/AudioThreadAllocationTest.cpp")
target_link_libraries (KestruneAllocationTests PRIVATE kestrune_core kestrune_test_support GTest::gtest)
gtest_discover_tests (KestruneAllocationTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
