# The library the report forms use for how many columns a character takes
# on a terminal, as the target unitxref_utf8proc: utf8proc.
#
# On Linux it is Debian's package libutf8proc-dev (its static library).
# The Windows cross build cannot link Debian's Linux library: it compiles
# utf8proc's own source, that of Debian's source package
# (cmake/debian_source.cmake: fetched into the build tree, or taken from
# UNITXREF_UTF8PROC_SOURCE). utf8proc is C; the top directory enables C for
# that build.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  include(${CMAKE_SOURCE_DIR}/cmake/debian_source.cmake)
  unitxref_debian_source(utf8proc utf8proc.c utf8proc_source)
  add_library(unitxref_utf8proc STATIC ${utf8proc_source}/utf8proc.c)
  target_include_directories(unitxref_utf8proc SYSTEM PUBLIC
                             ${utf8proc_source})
  target_compile_definitions(unitxref_utf8proc PUBLIC UTF8PROC_STATIC)
  # Its code is not ours to hold to our warnings.
  target_compile_options(unitxref_utf8proc PRIVATE -w)
else()
  find_path(UNITXREF_UTF8PROC_INCLUDE utf8proc.h)
  find_library(UNITXREF_UTF8PROC_LIBRARY NAMES libutf8proc.a utf8proc)
  if(NOT UNITXREF_UTF8PROC_INCLUDE OR NOT UNITXREF_UTF8PROC_LIBRARY)
    message(FATAL_ERROR "utf8proc not found "
                        "(Debian: apt-get install libutf8proc-dev)")
  endif()
  add_library(unitxref_utf8proc INTERFACE)
  target_include_directories(unitxref_utf8proc SYSTEM INTERFACE
                             ${UNITXREF_UTF8PROC_INCLUDE})
  target_link_libraries(unitxref_utf8proc INTERFACE
                        ${UNITXREF_UTF8PROC_LIBRARY})
  target_compile_definitions(unitxref_utf8proc INTERFACE UTF8PROC_STATIC)
endif()
