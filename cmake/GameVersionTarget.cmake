# The version a replay file names: the project's and the commit's, refreshed at every build, in a header the
# given target can include as "GameVersion.h".
function(reefshot_game_version target)
  set(header ${CMAKE_BINARY_DIR}/generated/GameVersion.h)
  add_custom_target(game_version
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DOUT=${header} -DBASE=${PROJECT_VERSION}
      -P ${CMAKE_SOURCE_DIR}/cmake/GameVersion.cmake
    BYPRODUCTS ${header})
  add_dependencies(${target} game_version)
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
