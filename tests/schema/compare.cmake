# Fails when `vitrine --schema KIND` differs from the committed schema COMMITTED.
execute_process(COMMAND ${VITRINE} --schema ${KIND} OUTPUT_VARIABLE generated RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "vitrine --schema ${KIND} failed (${code})")
endif()
file(READ ${COMMITTED} committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "${COMMITTED} differs from what the code makes: run `vitrine --schema ${KIND} > ${COMMITTED}`")
endif()
