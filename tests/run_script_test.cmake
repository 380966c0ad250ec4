# Runs one whole-program script test for pwisp_add_script_test (see tests/CMakeLists.txt):
# the program headless in a fresh directory, then its status, standard error and pictures checked;
# with -DREFRESH=ON the pictures are copied over their golden copies instead.
include(${SETTINGS})

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# EMULATOR runs a cross-built program (wine for the Windows build); empty, it is nothing.
execute_process(COMMAND ${EMULATOR} ${PWISP} --headless --script ${SCRIPT} ${ARGS}
                WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)

if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstderr:\n${err}")
endif()
if(STDERR_MATCHES AND NOT err MATCHES "${STDERR_MATCHES}")
  message(FATAL_ERROR "stderr does not match '${STDERR_MATCHES}':\n${err}")
endif()

set(produced "")
foreach(file ${PICTURES})
  if(produced STREQUAL "")
    set(produced ${WORK_DIR}/${file})
    continue()
  endif()
  if(NOT EXISTS ${produced})
    message(FATAL_ERROR "the run wrote no ${produced}")
  endif()
  if(REFRESH)
    file(COPY_FILE ${produced} ${file})
    message(STATUS "refreshed ${file}")
  else()
    execute_process(COMMAND ${EMULATOR} ${COMPARE} ${produced} ${file} RESULT_VARIABLE different OUTPUT_VARIABLE report)
    if(different)
      message(FATAL_ERROR "${produced} differs from its golden copy ${file}: ${report}")
    endif()
  endif()
  set(produced "")
endforeach()
