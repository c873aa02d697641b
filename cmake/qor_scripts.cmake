# qor_script_tests(PREFIX LABEL SCRIPT...): registers each qorsim script as
# CTest tests. Every leading comment line of a script
#   # qorsim: run SCENARIO [OPTIONS...]
# registers one test, PREFIX.NAME (PREFIX.NAME.1, .2, ... for several), that
# runs `qorsim run SCENARIO [OPTIONS...] --script SCRIPT` from the top of the
# source tree. In a cross build CTest starts qorsim through the build's
# emulator (Wine for Windows).
function(qor_script_tests prefix label)
  foreach(script ${ARGN})
    # A changed header must register the test anew.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    get_filename_component(name ${script} NAME_WE)
    file(STRINGS ${script} lines)
    set(runs)
    foreach(line ${lines})
      if(line MATCHES "^# qorsim: run (.+)$")
        list(APPEND runs "${CMAKE_MATCH_1}")
      elseif(NOT line MATCHES "^#")
        break()
      endif()
    endforeach()
    list(LENGTH runs count)
    if(count EQUAL 0)
      message(SEND_ERROR "${script}: no '# qorsim: run SCENARIO ...' line at its top")
    endif()
    set(index 0)
    foreach(run ${runs})
      math(EXPR index "${index} + 1")
      separate_arguments(args UNIX_COMMAND "${run}")
      if(count EQUAL 1)
        set(test_name ${prefix}.${name})
      else()
        set(test_name ${prefix}.${name}.${index})
      endif()
      # The target's name, not its file: so the emulator is put in front.
      add_test(NAME ${test_name} COMMAND qorsim run ${args} --script ${script}
               WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
      set_tests_properties(${test_name} PROPERTIES LABELS ${label})
    endforeach()
  endforeach()
endfunction()
