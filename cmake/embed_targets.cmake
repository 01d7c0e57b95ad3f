# Turns data/targets.tsv, the compilers' predefined symbols, into a C++
# table compiled into the program, so that it never looks for the file at
# run time. Run as a build step:
#   cmake -DINPUT=data/targets.tsv -DOUTPUT=predefined_rows.cc -P embed_targets.cmake
# A line that is not a comment and has not six tab-separated columns fails
# the build with its line number.
cmake_policy(SET CMP0007 NEW)  # keep the empty columns of a list
file(STRINGS "${INPUT}" lines)
set(rows "")
set(count 0)
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "[\"\\\\;]")
    message(FATAL_ERROR "${INPUT}:${number}: quotes, backslashes and "
                        "semicolons are not allowed")
  endif()
  string(REPLACE "\t" ";" columns "${line}")
  list(LENGTH columns width)
  if(NOT width EQUAL 6)
    message(FATAL_ERROR "${INPUT}:${number}: ${width} columns, not 6")
  endif()
  list(GET columns 0 scope)
  list(GET columns 1 key)
  list(GET columns 2 kind)
  list(GET columns 3 symbol)
  list(GET columns 4 value)
  if(NOT kind MATCHES "^(define|const)$")
    message(FATAL_ERROR "${INPUT}:${number}: kind \"${kind}\" is neither "
                        "define nor const")
  endif()
  string(APPEND rows
         "    {\"${scope}\", \"${key}\", \"${kind}\", \"${symbol}\", \"${value}\", ${number}},\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made from data/targets.tsv by cmake/embed_targets.cmake at build time.
#include \"config/predefined_rows.h\"

const PredefinedRow kPredefinedRows[] = {
${rows}};
const size_t kPredefinedRowCount = ${count};
")
# Only a changed table rebuilds what depends on it.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
