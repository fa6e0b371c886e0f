# A test that fails, saying why: what the build left out that the test run needs.
message(FATAL_ERROR "${MESSAGE}")
