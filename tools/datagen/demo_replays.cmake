# The demo replays of pack 0001: one recorded race per manifest line of kind
# "replay". Its settings are mvkr-race's options (course, direction, time,
# car, seed; rival and level for a race against one, else a time attack); the
# race is driven by the line driver and written with --record.
#
# The races run in ${MVKR_DATA_OUT}/demo-races, which holds pack 0001 packed
# without the replays and links to the game's packs 0002 and 0003. No save
# file is there and mvkr-race writes none, so every race starts from the
# default saves. The game opens a pack for its own use alone, so the races
# run one after the other (each waits for the one before; a race takes a few
# seconds).
#
# Sets pack_extra_0001: the replay files that pack 0001 takes beside the
# generated files.

set(demo_race_dir ${MVKR_DATA_OUT}/demo-races)
set(demo_replay_dir ${MVKR_DATA_OUT}/replays)
set(pack_extra_0001)
set(previous_replay)
if(NOT TARGET game)
  return()  # no race to record them with
endif()

add_custom_command(OUTPUT ${demo_race_dir}/0001.mvkr
  COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_race_dir} ${demo_replay_dir}
  COMMAND mvkr-pack build ${demo_race_dir}/0001.mvkr ${MVKR_DATA_OUT}/0001
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${MVKR_GAME_DIR}/0002.mvkr ${demo_race_dir}/0002.mvkr
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${MVKR_GAME_DIR}/0003.mvkr ${demo_race_dir}/0003.mvkr
  DEPENDS ${MVKR_DATA_OUT}/0001.list mvkr-pack
  COMMENT "Packing 0001.mvkr for the demo races"
  VERBATIM)

# The manifest's settings are separated by ';', CMake's list separator: the
# text is read with them set apart.
file(READ ${MVKR_DATA_MANIFEST} manifest_text)
string(REPLACE ";" "<sep>" manifest_text "${manifest_text}")
string(REGEX MATCHALL "[^\n]*\\|[ ]*replay[ ]*\\|[^\n]*" replay_lines "${manifest_text}")
foreach(line IN LISTS replay_lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^|]+)\\|([^|]+)\\|[^|]+\\|[^|]+\\|(.*)$")
    message(FATAL_ERROR "data/manifest.txt: a replay line needs five fields: ${line}")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" replay_path)
  string(STRIP "${CMAKE_MATCH_2}" replay_pack)
  string(STRIP "${CMAKE_MATCH_3}" replay_settings)
  if(NOT replay_pack STREQUAL "1")
    message(FATAL_ERROR "data/manifest.txt: a demo replay belongs to pack 1: ${line}")
  endif()
  string(REGEX REPLACE "^.*\\\\" "" replay_name "${replay_path}")
  string(REPLACE "<sep>" ";" replay_settings "${replay_settings}")
  set(race_options)
  set(race_mode --time-attack)
  foreach(setting IN LISTS replay_settings)
    string(STRIP "${setting}" setting)
    if(setting MATCHES "^([a-z-]+)=([-0-9]+)$")
      list(APPEND race_options --${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      if(CMAKE_MATCH_1 STREQUAL "rival")
        set(race_mode)
      endif()
    elseif(NOT setting STREQUAL "")
      message(FATAL_ERROR "data/manifest.txt: ${replay_name}: not an option=number setting: ${setting}")
    endif()
  endforeach()
  set(replay_file ${demo_replay_dir}/${replay_name})
  add_custom_command(OUTPUT ${replay_file}
    COMMAND mvkr-race ${race_options} ${race_mode} --driver line --record ${replay_file}
    WORKING_DIRECTORY ${demo_race_dir}
    DEPENDS ${demo_race_dir}/0001.mvkr ${MVKR_GAME_DIR}/0002.mvkr ${MVKR_GAME_DIR}/0003.mvkr mvkr-race
            ${previous_replay}
    COMMENT "Recording the demo race ${replay_name}"
    VERBATIM)
  list(APPEND pack_extra_0001 ${replay_file})
  set(previous_replay ${replay_file})
endforeach()
