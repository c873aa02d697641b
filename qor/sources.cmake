# The module's own source list, for every build of it: QOR_CREW_SOURCES (the
# crew core, which the tests and fuzz targets link on their own) and
# QOR_MODULE_SOURCES (the rest); QOR_SOURCES is all of them.
set(QOR_DIR ${CMAKE_SOURCE_DIR}/qor)
set(QOR_CREW_SOURCES
  ${QOR_DIR}/crew/roster.cpp
  ${QOR_DIR}/crew/crew_link.cpp
  ${QOR_DIR}/crew/airlock.cpp
  ${QOR_DIR}/crew/arrival.cpp
  ${QOR_DIR}/crew/eva.cpp
  ${QOR_DIR}/crew/spawn.cpp
  ${QOR_DIR}/crew/transfer.cpp
  ${QOR_DIR}/crew/pending_transfer.cpp
  ${QOR_DIR}/crew/crew_records.cpp
  ${QOR_DIR}/crew/exchange_record.cpp
  ${QOR_DIR}/crew/crew_addon.cpp
  ${QOR_DIR}/crew/crew_addon_address.cpp
  ${QOR_DIR}/module/host_path.cpp
  ${QOR_DIR}/module/plain_file.cpp)
file(GLOB_RECURSE QOR_SOURCES CONFIGURE_DEPENDS ${QOR_DIR}/*.cpp)
set(QOR_MODULE_SOURCES ${QOR_SOURCES})
list(REMOVE_ITEM QOR_MODULE_SOURCES ${QOR_CREW_SOURCES})
