# unitxref_debian_source(PACKAGE MARKER OUT): the source tree of one of
# Debian's packages for the Windows cross build, which cannot link Debian's
# Linux library and compiles the package's own source instead.
#
# The tree is the one that UNITXREF_<PACKAGE>_SOURCE names (a cache path;
# empty by default), else the one fetched into the build tree, in
# <build>/<package>-source, with `apt-get source --download-only` (which
# needs a deb-src entry; .ci/run adds one) on the first configuration.
# MARKER is a file of the tree, relative to its top, that tells that the
# tree is there; OUT receives the tree's path.
function(unitxref_debian_source package marker out)
  string(TOUPPER ${package} upper)
  set(UNITXREF_${upper}_SOURCE "" CACHE PATH
      "${package}'s source tree (with ${marker}) for the Windows build")
  set(source ${UNITXREF_${upper}_SOURCE})
  if(NOT source)
    set(source ${CMAKE_BINARY_DIR}/${package}-source)
  endif()
  if(NOT EXISTS ${source}/${marker})
    set(download ${CMAKE_BINARY_DIR}/${package}-download)
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    message(STATUS "Fetching ${package}'s source with apt-get source")
    execute_process(COMMAND apt-get source --download-only ${package}
                    WORKING_DIRECTORY ${download}
                    RESULT_VARIABLE fetched OUTPUT_QUIET ERROR_VARIABLE why)
    file(GLOB archive ${download}/${package}_*.orig.tar.*)
    if(NOT archive)
      message(FATAL_ERROR "apt-get source ${package} failed (${fetched}): "
              "${why}It needs a deb-src entry (see README, Windows), or set "
              "UNITXREF_${upper}_SOURCE to ${package}'s source tree.")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${download}/tree)
    file(GLOB top ${download}/tree/*)
    file(REMOVE_RECURSE ${source})
    file(RENAME ${top} ${source})
  endif()
  set(${out} ${source} PARENT_SCOPE)
endfunction()
