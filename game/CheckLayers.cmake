# Refuses an include that runs back up the layers of game/: every file of a layer may include
# only its own folder and the layers it links (directly or through them), as game/CMakeLists.txt
# declares them; none includes host/, apps/ or a platform library. Also names every .cpp that no
# layer's source list holds, so a new file is not left out of the build unnoticed.
#   cmake -DGAME_DIR=<game folder> -DLAYERS_FILE=<build>/game/layers.cmake -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT GAME_DIR OR NOT LAYERS_FILE)
  message(FATAL_ERROR "usage: cmake -DGAME_DIR=DIR -DLAYERS_FILE=FILE -P CheckLayers.cmake")
endif()
include("${LAYERS_FILE}")  # ORVANEL_GAME_LAYERS, ALLOWED_<layer>, SOURCES_<layer>

set(problems "")
file(GLOB_RECURSE files RELATIVE "${GAME_DIR}" "${GAME_DIR}/*.h" "${GAME_DIR}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer "${file}")
  if(layer STREQUAL file OR NOT layer IN_LIST ORVANEL_GAME_LAYERS)
    list(APPEND problems "game/${file} is in no layer of game/CMakeLists.txt")
    continue()
  endif()
  if(file MATCHES "\\.cpp$")
    string(REGEX REPLACE "^[^/]+/" "" name "${file}")
    if(NOT name IN_LIST SOURCES_${layer})
      list(APPEND problems "game/${file} is in no source list: add it to ${layer}'s in game/CMakeLists.txt")
    endif()
  endif()
  file(STRINGS "${GAME_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "\"game/([^/\"]+)/([^\"]*)\"")
      set(target "${CMAKE_MATCH_1}")
      if(NOT target IN_LIST ALLOWED_${layer})
        string(REPLACE ";" ", " allowed "${ALLOWED_${layer}}")
        list(APPEND problems
             "game/${file} includes game/${target}/${CMAKE_MATCH_2}: ${layer} may include only ${allowed}")
      endif()
    elseif(line MATCHES "[\"<]((host|apps|services|tests|bench)/[^\">]*)[\">]")
      list(APPEND problems "game/${file} includes ${CMAKE_MATCH_1}: game/ reaches hosts only through game/platform/")
    elseif(line MATCHES "<((SDL|sqlite3|openssl/|curl/|boost/|libpq|sys/socket|netinet/)[^>]*)>")
      list(APPEND problems "game/${file} includes <${CMAKE_MATCH_1}>: game/ uses the standard library and JSON only")
    endif()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n  " text "${problems}")
  message(FATAL_ERROR "game/ layering: ${count} problem(s)\n  ${text}\n")
endif()
