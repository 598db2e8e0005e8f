# Plays the headless quick match twice with one seed, each time on a fresh profile, and fails
# unless both runs print the same battle and that battle reached its result and its valor.
#   cmake -DVELMORRA=<executable> -DDATA=<data folder> -DUSER_DATA=<folder> -DSEED=<n> -P PlaysTheSameMatchTwice.cmake
file(REMOVE_RECURSE "${USER_DATA}")
foreach(run first second)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${USER_DATA}/${run}"
                          "${VELMORRA}" --data "${DATA}" --fast --seed "${SEED}" --profile "repeat-${run}"
                  OUTPUT_VARIABLE ${run} RESULT_VARIABLE status ERROR_VARIABLE ignored)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "error: the ${run} run failed (${status}):\n${${run}}")
  endif()
endforeach()
foreach(expected "Quick match: two computer-driven turrets" "battle begins" "levels .* up to" " loses " "result: .* wins after" "valor credited: ")
  if(NOT first MATCHES "${expected}")
    message(FATAL_ERROR "error: the run printed no '${expected}':\n${first}")
  endif()
endforeach()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "error: the same seed played two different matches:\n--- first\n${first}\n--- second\n${second}")
endif()
string(LENGTH "${first}" length)
message(STATUS "both runs printed the same ${length} characters")
