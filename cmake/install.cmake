# cmake --install (and the CPack archive, made from it) lays qorsim out as a
# program is laid out under a prefix:
#   bin/qorsim                                  (on Windows with qorhost.dll)
#   lib/qorsim/                                 the host's libraries
#   lib/qorsim/modules/CLASS.dll                the class modules
#   lib/qorsim/plugins/VARIANT/OrbiterSound.dll the sound add-on's variants
#   share/qorsim/examples/                      what a working folder starts as
#   share/doc/qorsim/                           README.md, TESTING.md, BENCHMARKS.md, docs/
#   share/man/man1/qorsim.1                     the manual page (not for Windows)
# (lib/ and share/ as GNUInstallDirs names them). qorsim finds these from
# bin/ by relative paths, and its run path is relative ($ORIGIN), so that
# the tree runs wherever it is moved. The build tree keeps its own layout:
# qorsim with modules/, plugins/ and examples/ beside it.
set(CMAKE_INSTALL_DOCDIR share/doc/qorsim CACHE PATH "Documentation (share/doc/qorsim)")
include(GNUInstallDirs)
set(QOR_INSTALL_PKGLIBDIR ${CMAKE_INSTALL_LIBDIR}/qorsim)
set(QOR_INSTALL_PKGDATADIR ${CMAKE_INSTALL_DATADIR}/qorsim)
file(RELATIVE_PATH bin_to_pkglib ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBDIR}/qorsim)
file(RELATIVE_PATH bin_to_pkgdata ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/qorsim)
# qorsim looks for an install's files where these rules put them.
target_compile_definitions(qorsim_lib PRIVATE
  QOR_INSTALL_BIN_TO_PKGLIB="${bin_to_pkglib}" QOR_INSTALL_BIN_TO_PKGDATA="${bin_to_pkgdata}"
  QOR_INSTALL_PKGLIBDIR="${QOR_INSTALL_PKGLIBDIR}" QOR_INSTALL_PKGDATADIR="${QOR_INSTALL_PKGDATADIR}"
  QOR_INSTALL_DOCDIR="${CMAKE_INSTALL_DOCDIR}")

if(NOT WIN32)
  set_target_properties(qorsim PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_pkglib}")
  set_target_properties(qorhost qorwin32 PROPERTIES INSTALL_RPATH "$ORIGIN")
  foreach(module QOR UMmu Visitor)
    set_target_properties(${module} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  endforeach()
endif()

install(TARGETS qorsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Windows finds a program's DLLs beside it: qorhost.dll goes into bin/.
install(TARGETS qorhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${QOR_INSTALL_PKGLIBDIR} ARCHIVE DESTINATION ${QOR_INSTALL_PKGLIBDIR})
if(TARGET qorwin32)  # the Windows stand-ins exist where Windows does not
  install(TARGETS qorwin32 LIBRARY DESTINATION ${QOR_INSTALL_PKGLIBDIR})
endif()
if(TARGET orbiter)  # the shipped QOR.dll imports from orbiter.exe, beside qorsim
  install(FILES $<TARGET_FILE:orbiter> DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS QOR UMmu Visitor RUNTIME DESTINATION ${QOR_INSTALL_PKGLIBDIR}/modules
  LIBRARY DESTINATION ${QOR_INSTALL_PKGLIBDIR}/modules)
get_property(variants GLOBAL PROPERTY QOR_SOUND_VARIANTS)  # host/peers/orbitersound
foreach(variant ${variants})
  install(TARGETS orbitersound_${variant} RUNTIME DESTINATION ${QOR_INSTALL_PKGLIBDIR}/plugins/${variant}
    LIBRARY DESTINATION ${QOR_INSTALL_PKGLIBDIR}/plugins/${variant})
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${QOR_INSTALL_PKGDATADIR}/examples)
# The README and every page it points at, where its links find them.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/TESTING.md
  ${CMAKE_SOURCE_DIR}/BENCHMARKS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${CMAKE_SOURCE_DIR}/realhost/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/realhost)
# The manual page is written by qorsim --man as qorsim is built
# (runner/CMakeLists.txt); a cross build cannot run qorsim, and Windows has
# no use for it.
if(NOT CMAKE_CROSSCOMPILING)
  install(FILES ${CMAKE_BINARY_DIR}/qorsim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME qorsim)
set(CPACK_PACKAGE_VENDOR "the QOR project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "qorsim: the QOR base in a stand-in host")
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME "qorsim-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
include(CPack)
