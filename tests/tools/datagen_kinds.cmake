# The generator's per-kind steps: a run with --kind makes only the files of
# that kind, remakes only the files whose line or source changed, and --tidy
# finishes one pack's folder (removes files no longer named, writes its list).
#   cmake -DDATAGEN=<mvkr-datagen> -DFONT=<font file> -DWORK=<folder> -P datagen_kinds.cmake

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data ${WORK}/out)
file(WRITE ${WORK}/data/a.txt "first\n")
file(WRITE ${WORK}/data/b.txt "second\n")
file(WRITE ${WORK}/manifest.txt
"GameData\\Font\\f.ttc | 1 | font | - | src=${FONT}
GameData\\T\\a.txt | 1 | text | - | src=a.txt
GameData\\T\\b.txt | 1 | text | - | src=b.txt
GameData\\G\\p.png | 1 | panel | 16 x 8 | text=P
")

function(run expect)
  execute_process(COMMAND ${DATAGEN} --manifest ${WORK}/manifest.txt --data ${WORK}/data --out ${WORK}/out ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mvkr-datagen ${ARGN} failed: ${err}")
  endif()
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "mvkr-datagen ${ARGN}: expected '${expect}' in:\n${out}")
  endif()
endfunction()

function(expect_file path there)
  if(there AND NOT EXISTS ${WORK}/out/${path})
    message(FATAL_ERROR "${path} was not made")
  elseif(NOT there AND EXISTS ${WORK}/out/${path})
    message(FATAL_ERROR "${path} was made or kept, and should not be")
  endif()
endfunction()

# The kind text alone: its two files, not the picture nor the font.
run("kind text: 2 files \\(2 made, 0 unchanged\\)" --kind text)
expect_file(0001/a.txt TRUE)
expect_file(0001/b.txt TRUE)
expect_file(0001/p.png FALSE)
expect_file(0001/f.ttc FALSE)

# Nothing changed: nothing made. One source changed: that file only.
run("kind text: 2 files \\(0 made, 2 unchanged\\)" --kind text)
file(WRITE ${WORK}/data/b.txt "second, changed\n")
run("kind text: 2 files \\(1 made, 1 unchanged\\)" --kind text)
file(READ ${WORK}/out/0001/b.txt made)
if(NOT made MATCHES "changed")
  message(FATAL_ERROR "b.txt was not made again from its changed source")
endif()

# The picture kind keeps its own keys: the text files stay as they are.
run("kind panel: 1 files \\(1 made, 0 unchanged\\)" --kind panel)
run("kind text: 2 files \\(0 made, 2 unchanged\\)" --kind text)

# Tidying pack 1 with a.txt and p.png named: b.txt and a stray file go.
file(WRITE ${WORK}/out/0001/stray.bin "x")
file(WRITE ${WORK}/names.txt "a.txt\np.png\ncopied\n")
execute_process(COMMAND ${DATAGEN} --out ${WORK}/out --data ${WORK}/data --tidy 1 --names ${WORK}/names.txt
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--tidy failed: ${err}")
endif()
expect_file(0001/a.txt TRUE)
expect_file(0001/p.png TRUE)
expect_file(0001/b.txt FALSE)
expect_file(0001/stray.bin FALSE)
file(READ ${WORK}/out/0001.list list)
if(NOT list STREQUAL "a.txt\np.png\n")
  message(FATAL_ERROR "the list of pack 1 is '${list}'")
endif()

# A named file no step made is an error, not a pack without it.
file(WRITE ${WORK}/names.txt "a.txt\np.png\nmissing.png\ncopied\n")
execute_process(COMMAND ${DATAGEN} --out ${WORK}/out --data ${WORK}/data --tidy 1 --names ${WORK}/names.txt
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "--tidy accepted a pack with a file not made")
endif()
file(REMOVE_RECURSE ${WORK})
