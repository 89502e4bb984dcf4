# Renders the archive's scene stills with the demo itself, headless: a quick data tree
# (silent track, drawn placeholder stills) is made first, then the program renders
# still N as scene N + 1's first frame. Where the program cannot render (no offscreen
# OpenGL on the build machine), the drawn placeholders are kept, with a warning.
#
#   cmake -DMAKEDATA=... -DDRIFTMARK=... -DSTILLS_SCRIPT=... -DWORK=DIR -DOUT=DIR -P stills.cmake
foreach(var MAKEDATA DRIFTMARK STILLS_SCRIPT WORK OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stills.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${MAKEDATA} --out ${WORK} --quick-music RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "stills: makedata could not write the quick data tree in ${WORK}")
endif()

execute_process(COMMAND ${STILLS_SCRIPT} ${WORK}/data ${DRIFTMARK} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(WARNING "stills: the demo could not render the scene stills; "
                  "the archive keeps the builder's drawn placeholders")
  file(MAKE_DIRECTORY ${OUT})
  foreach(n 01 02 03 04 05 06 07 08 09 10)
    file(COPY_FILE ${WORK}/data/screenshot/scene${n}.jpg ${OUT}/scene${n}.jpg)
  endforeach()
endif()
