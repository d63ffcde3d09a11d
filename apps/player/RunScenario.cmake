# One scenario run as a test: a fresh data root, no terminal (standard input from nothing), the exit code the
# scenario ends with and the player's own verdict on what it must show.
#   cmake -DPLAYER=<player> -DCONTENT=<dir> -DCDN=<dir> -DDATA=<dir> -DSCENARIO=<name> -DEXPECT=<code>
#         [-DLANGUAGE=<name>] -P RunScenario.cmake
file(REMOVE_RECURSE ${DATA})
set(args --content ${CONTENT} --cdn ${CDN} --data-root ${DATA} --scenario ${SCENARIO})
if(LANGUAGE)
  list(APPEND args --language ${LANGUAGE})
endif()
execute_process(COMMAND ${PLAYER} ${args} INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE code TIMEOUT 90)
message("${out}${err}")
if(NOT code STREQUAL "${EXPECT}")
  message(FATAL_ERROR "scenario ${SCENARIO}: exit code ${code}, expected ${EXPECT}")
endif()
if(NOT out MATCHES "player: scenario ${SCENARIO} passed")
  message(FATAL_ERROR "scenario ${SCENARIO}: the player did not pass it")
endif()
file(REMOVE_RECURSE ${DATA})
