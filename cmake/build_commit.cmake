# Writes OUT, a header naming the commit the sources were built from, only when it
# changes (so a build after a new commit relinks the program and nothing else).
# Outside a git checkout (a source tarball) the commit reads "unknown".
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=7 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
endif()
file(WRITE ${OUT}.new "#define DRIFTMARK_COMMIT \"${commit}\"\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
