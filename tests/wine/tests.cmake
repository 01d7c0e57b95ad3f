# The Windows program end to end under Wine: in tmux, which Wine makes its
# console, and with no console at all; its reports are compared with those
# of the program built natively.
find_program(TMUX tmux)
if(TMUX)
  add_test(NAME wine_console
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/console_test.sh
                   ${UNITXREF_WINE_RUN} $<TARGET_FILE:unitxref>
                   ${UNITXREF_NATIVE_PROGRAM} ${CMAKE_SOURCE_DIR}/examples
                   ${CMAKE_SOURCE_DIR}/data/unitxref.msg)
  set_tests_properties(wine_console PROPERTIES TIMEOUT 300
                       FIXTURES_REQUIRED wine)
else()
  message(WARNING "tmux not found: the end-to-end test under Wine is left out")
endif()
