# Run by CPack on the staged tree before it is packed: what Debian's policy asks of a package's
# documentation, which a plain install does not need.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${VYR_PACKAGE_DOCS}/copyright" DESTINATION "${doc}")

# gzip -9n: no name or time stamp inside, so that the same tree gives the same package.
function(vyr_gzip file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

string(TIMESTAMP now "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Built from the project's tree; see its history for the changes.\n\n"
  " -- ${VYR_MAINTAINER}  ${now}\n")
vyr_gzip("${doc}/changelog")

file(GLOB pages "${usr}/share/man/man1/*.1")
foreach(page IN LISTS pages)
  vyr_gzip("${page}")
endforeach()

# The executables are installed as files of their folder, which CPack does not strip.
file(GLOB programs "${usr}/lib/${CPACK_PACKAGE_NAME}/*")
foreach(program IN LISTS programs)
  if(NOT IS_DIRECTORY "${program}" AND NOT IS_SYMLINK "${program}")
    file(READ "${program}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND strip --strip-unneeded --remove-section=.comment
        --remove-section=.note "${program}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "strip ${program} failed")
      endif()
    endif()
  endif()
endforeach()
