# Fails when a file named NAME stands anywhere below FOLDER.
#   cmake -DFOLDER=<folder> -DNAME=<file name> -P ExpectNoFileNamed.cmake
file(GLOB_RECURSE found "${FOLDER}/*")
foreach(path IN LISTS found)
  get_filename_component(name "${path}" NAME)
  if(name STREQUAL NAME)
    message(FATAL_ERROR "error: '${path}' was written")
  endif()
endforeach()
message(STATUS "no '${NAME}' below '${FOLDER}'")
