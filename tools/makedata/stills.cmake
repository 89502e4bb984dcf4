# Renders the archive's scene stills with the demo itself, headless: a quick data tree
# (silent track, drawn placeholder stills) is made first, then the program renders each
# still as its scene's first frame. Where the program cannot render (no offscreen
# OpenGL on the build machine), the drawn placeholders are kept, with a warning. Which
# stills there are, makedata says (--list-stills, from the data manifest); STAMP is
# touched once all of them are in OUT.
#
#   cmake -DMAKEDATA=... -DDRIFTMARK=... -DSTILLS_SCRIPT=... -DWORK=DIR -DOUT=DIR -DSTAMP=FILE
#         [-DARTIFACTS=DIR] -P stills.cmake
foreach(var MAKEDATA DRIFTMARK STILLS_SCRIPT WORK OUT STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stills.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${MAKEDATA} --list-stills OUTPUT_VARIABLE stills
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR stills STREQUAL "")
  message(FATAL_ERROR "stills: makedata could not list the scene stills")
endif()
string(REPLACE "\n" ";" stills "${stills}")

set(artifacts_arg)
if(DEFINED ARTIFACTS)
  set(artifacts_arg --artifacts ${ARTIFACTS})
endif()
execute_process(COMMAND ${MAKEDATA} --out ${WORK} --quick-music ${artifacts_arg} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "stills: makedata could not write the quick data tree in ${WORK}")
endif()

execute_process(COMMAND ${STILLS_SCRIPT} ${WORK}/data ${DRIFTMARK} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(WARNING "stills: the demo could not render the scene stills; "
                  "the archive keeps the builder's drawn placeholders")
  file(MAKE_DIRECTORY ${OUT})
  foreach(still IN LISTS stills)
    get_filename_component(name ${still} NAME)
    file(COPY_FILE ${WORK}/data/${still} ${OUT}/${name})
  endforeach()
endif()

foreach(still IN LISTS stills)
  get_filename_component(name ${still} NAME)
  if(NOT EXISTS ${OUT}/${name})
    message(FATAL_ERROR "stills: ${OUT}/${name} is missing")
  endif()
endforeach()
file(TOUCH ${STAMP})
