# cmake -DQORSIM=PROGRAM -DOUT=FILE -P man_page.cmake: FILE is the manual
# page qorsim writes from its command line's table (qorsim --man).
execute_process(COMMAND ${QORSIM} --man OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${QORSIM} --man ended with ${status}")
endif()
