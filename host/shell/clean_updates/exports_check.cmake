# Fails unless PROGRAM's dynamic symbol table defines every name in SYMBOLS
# (the dynamic list the program is linked with): without them the engine's
# library binds to cairo's own calls and the repair is silently off.
execute_process(COMMAND "${NM}" -D --defined-only "${PROGRAM}" OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not read the dynamic symbols of ${PROGRAM}")
endif()
file(STRINGS "${SYMBOLS}" lines REGEX "^[ \t]*[a-z_]+;")
if(NOT lines)
  message(FATAL_ERROR "no names in ${SYMBOLS}")
endif()
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ \t;]" "" name "${line}")
  if(NOT table MATCHES "[ \n]T ${name}\n")
    message(FATAL_ERROR "${PROGRAM} does not export ${name}")
  endif()
  message(STATUS "exported: ${name}")
endforeach()
