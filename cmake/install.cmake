# cmake --install lays qorsim out as the build tree does, so that it finds its
# host library, modules, sound add-on variants and examples beside itself
# wherever the tree is copied: qorsim and the host's libraries at the top,
# modules/, plugins/VARIANT/, examples/. Run paths are relative ($ORIGIN).
if(NOT WIN32)
  set_target_properties(qorsim qorhost qorwin32 PROPERTIES INSTALL_RPATH "$ORIGIN")
  foreach(module QOR UMmu Visitor)
    set_target_properties(${module} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  endforeach()
endif()

install(TARGETS qorsim qorhost RUNTIME DESTINATION . LIBRARY DESTINATION . ARCHIVE DESTINATION lib)
if(TARGET qorwin32)  # the Windows stand-ins exist where Windows does not
  install(TARGETS qorwin32 LIBRARY DESTINATION .)
endif()
install(TARGETS QOR UMmu Visitor RUNTIME DESTINATION modules LIBRARY DESTINATION modules)
# The sound add-on's variants install themselves (host/peers/orbitersound).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_PACKAGE_NAME qorsim)
set(CPACK_PACKAGE_VENDOR "the QOR project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "qorsim: the QOR base in a stand-in host")
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME "qorsim-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
include(CPack)
