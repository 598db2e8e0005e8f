# Shared build settings for every Velmorra target.

add_library(velmorra_settings INTERFACE)
target_compile_options(velmorra_settings INTERFACE -Wall -Wextra)
target_compile_definitions(velmorra_settings INTERFACE
  VELMORRA_VERSION="${PROJECT_VERSION}"
  VELMORRA_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
# Debug sections are written compressed: a build of every test under the sanitizers links
# each library whole into a dozen programs, which uncompressed takes several gigabytes.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-gz")
set(CMAKE_REQUIRED_LINK_OPTIONS "-gz")
check_cxx_source_compiles("int main() { return 0; }" VELMORRA_HAS_COMPRESSED_DEBUG)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(VELMORRA_HAS_COMPRESSED_DEBUG)
  target_compile_options(velmorra_settings INTERFACE -gz)
  target_link_options(velmorra_settings INTERFACE -gz)
endif()
if(VELMORRA_SANITIZE)
  target_compile_options(velmorra_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(velmorra_settings INTERFACE -fsanitize=address,undefined)
endif()

# One static library per folder (the engine, then each game folder), sources found by glob.
# Component types register themselves from static initialisers in their .cpp files, so
# every library is linked whole: otherwise the linker would drop a registration nobody
# calls by name. `EXCLUDE subfolder` leaves out a subfolder that is a library of its own.
function(folder_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/${arg_EXCLUDE}/")
  endif()
  if(NOT sources)
    # A folder whose first classes are still to come.
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${placeholder}" "// ${folder} has no sources yet\n")
    set(sources "${placeholder}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC velmorra_settings)
  foreach(dep IN LISTS arg_UNPARSED_ARGUMENTS)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

function(velmorra_link target)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
endfunction()

# A GoogleTest executable made of every .cpp under tests/<folder>.
function(velmorra_test_suite name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE velmorra_settings GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  velmorra_link(${name} ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VELMORRA_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
endfunction()
