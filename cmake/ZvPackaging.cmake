# Installation layout and the Debian packages built from it with CPack (scripts/package):
#   zorvane         the game in /usr/games, its content in /usr/share/games/zorvane, desktop entry, icons,
#                   AppStream metadata, man page
#   zorvane-server  zorvane-scores and zorvane-rooms in /usr/bin, their systemd units, /etc/zorvane, man pages
# The server package holds the services that this tree builds; it is left out while it has none.

set(ZV_PKG_SRC ${ZV_SOURCE_DIR}/packaging)
set(ZV_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
set(ZV_PKG_CONTACT "Zorvane developers <maintainers@zorvane.invalid>"
    CACHE STRING "Maintainer field of the Debian packages")
set(ZV_SYSTEMD_UNIT_DIR /lib/systemd/system CACHE PATH "Where the packages put systemd units")
set(ZV_ID org.zorvane.Zorvane)  # desktop entry and AppStream id

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
find_program(ZV_GZIP gzip REQUIRED)

# zv_gzip(SOURCE OUT): OUT is SOURCE compressed the way Debian wants it (best, no name or time stamp).
function(zv_gzip source out)
  add_custom_command(OUTPUT ${out} COMMAND ${ZV_GZIP} -9nc ${source} > ${out} DEPENDS ${source} VERBATIM)
endfunction()

# Every package's /usr/share/doc/<name>: copyright and changelog.
function(zv_package_docs component name)
  set(ZV_PKG_NAME ${name})
  configure_file(${ZV_PKG_SRC}/changelog.in ${ZV_PKG_OUT}/${name}/changelog @ONLY)
  zv_gzip(${ZV_PKG_OUT}/${name}/changelog ${ZV_PKG_OUT}/${name}/changelog.gz)
  install(FILES ${ZV_PKG_SRC}/copyright ${ZV_PKG_OUT}/${name}/changelog.gz DESTINATION share/doc/${name}
          COMPONENT ${component})
  set(ZV_PKG_GENERATED ${ZV_PKG_GENERATED} ${ZV_PKG_OUT}/${name}/changelog.gz PARENT_SCOPE)
endfunction()

set(ZV_PKG_GENERATED "")
set(ZV_PKG_COMPONENTS "")

# --- The game ---------------------------------------------------------------------------------------
if(TARGET zorvane)
  list(APPEND ZV_PKG_COMPONENTS game)
  install(TARGETS zorvane RUNTIME DESTINATION games COMPONENT game)
  install(DIRECTORY ${ZV_CONTENT_DIR}/ DESTINATION share/games/zorvane/content COMPONENT game
          PATTERN README.md EXCLUDE PATTERN *.py EXCLUDE)
  install(FILES ${ZV_PKG_SRC}/${ZV_ID}.desktop DESTINATION share/applications COMPONENT game)
  configure_file(${ZV_PKG_SRC}/${ZV_ID}.metainfo.xml ${ZV_PKG_OUT}/${ZV_ID}.metainfo.xml @ONLY)
  install(FILES ${ZV_PKG_OUT}/${ZV_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT game)
  configure_file(${ZV_PKG_SRC}/man/zorvane.6 ${ZV_PKG_OUT}/man/zorvane.6 @ONLY)
  zv_gzip(${ZV_PKG_OUT}/man/zorvane.6 ${ZV_PKG_OUT}/zorvane.6.gz)
  list(APPEND ZV_PKG_GENERATED ${ZV_PKG_OUT}/zorvane.6.gz)
  install(FILES ${ZV_PKG_OUT}/zorvane.6.gz DESTINATION share/man/man6 COMPONENT game)
  zv_package_docs(game zorvane)

  # The desktop icon, drawn from its shape file in the hicolor sizes.
  add_executable(zorvane-icon ${ZV_PKG_SRC}/icon/RenderIcon.cpp)
  target_link_libraries(zorvane-icon PRIVATE zv_render zv_engine)
  set(ZV_ICON_SIZES 16 22 24 32 48 64 128 256 512)
  set(icon_pngs "")
  foreach(size IN LISTS ZV_ICON_SIZES)
    list(APPEND icon_pngs ${ZV_PKG_OUT}/icons/${size}x${size}/zorvane.png)
  endforeach()
  add_custom_command(OUTPUT ${icon_pngs}
                     COMMAND zorvane-icon ${ZV_PKG_SRC}/icon/zorvane.json ${ZV_PKG_OUT}/icons ${ZV_ICON_SIZES}
                     DEPENDS zorvane-icon ${ZV_PKG_SRC}/icon/zorvane.json VERBATIM)
  list(APPEND ZV_PKG_GENERATED ${icon_pngs})
  foreach(size IN LISTS ZV_ICON_SIZES)
    install(FILES ${ZV_PKG_OUT}/icons/${size}x${size}/zorvane.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT game)
  endforeach()
endif()

# --- The services -----------------------------------------------------------------------------------
set(ZV_UNITS "")
foreach(svc IN ITEMS zorvane-scores zorvane-rooms)
  if(TARGET ${svc})
    install(TARGETS ${svc} RUNTIME DESTINATION bin COMPONENT server)
    install(FILES ${ZV_PKG_SRC}/systemd/${svc}.service DESTINATION ${ZV_SYSTEMD_UNIT_DIR} COMPONENT server)
    # The score settings can carry a database password: readable by root only (systemd reads them as root).
    if(svc STREQUAL zorvane-scores)
      set(conf_mode OWNER_READ OWNER_WRITE)
    else()
      set(conf_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    install(FILES ${ZV_PKG_SRC}/etc/${svc}.conf DESTINATION /etc/zorvane COMPONENT server PERMISSIONS ${conf_mode})
    if(svc STREQUAL zorvane-scores)
      # The day's missions and challenges come from this pool; the operator may replace it while the
      # service runs (it is read again on change or on SIGHUP).
      install(FILES ${ZV_SOURCE_DIR}/server/scores/missions-pool.txt DESTINATION /etc/zorvane COMPONENT server
              PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    configure_file(${ZV_PKG_SRC}/man/${svc}.8 ${ZV_PKG_OUT}/man/${svc}.8 @ONLY)
    zv_gzip(${ZV_PKG_OUT}/man/${svc}.8 ${ZV_PKG_OUT}/${svc}.8.gz)
    list(APPEND ZV_PKG_GENERATED ${ZV_PKG_OUT}/${svc}.8.gz)
    install(FILES ${ZV_PKG_OUT}/${svc}.8.gz DESTINATION share/man/man8 COMPONENT server)
    list(APPEND ZV_UNITS ${svc})
  endif()
endforeach()
if(ZV_UNITS)
  list(APPEND ZV_PKG_COMPONENTS server)
  zv_package_docs(server zorvane-server)
  # Maintainer scripts and the list of configuration files, for the services that are there.
  set(ZV_UNIT_FILES "")
  set(ZV_CONFFILES "")
  foreach(svc IN LISTS ZV_UNITS)
    string(APPEND ZV_UNIT_FILES " '${svc}.service'")
    string(APPEND ZV_CONFFILES "/etc/zorvane/${svc}.conf\n")
    if(svc STREQUAL zorvane-scores)
      string(APPEND ZV_CONFFILES "/etc/zorvane/missions-pool.txt\n")
    endif()
  endforeach()
  string(STRIP "${ZV_UNIT_FILES}" ZV_UNIT_FILES)
  foreach(script IN ITEMS postinst prerm postrm)
    configure_file(${ZV_PKG_SRC}/debian/${script}.in ${ZV_PKG_OUT}/server-control/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                    WORLD_EXECUTE)
  endforeach()
  file(WRITE ${ZV_PKG_OUT}/server-control/conffiles "${ZV_CONFFILES}")
endif()

if(ZV_PKG_GENERATED)
  add_custom_target(zv_package_files ALL DEPENDS ${ZV_PKG_GENERATED})
endif()

# --- CPack: one Debian package per component ---------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR "Zorvane developers")
set(CPACK_PACKAGE_CONTACT "${ZV_PKG_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZV_PKG_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME zorvane)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The text of every language the game ships is drawn with Noto; sound and GL come through shlibdeps;
# libcurl is loaded only when an https address is fetched, so shlibdeps does not see it.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, libcurl4")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
string(CONCAT CPACK_COMPONENT_GAME_DESCRIPTION
    "three-lane endless runner\n"
    "Zorvane is a 3D endless runner: the hero runs down an endless streamed track,\n"
    "swipes between three lanes, jumps and rolls past obstacles and collects coins,\n"
    "keys and power-ups while being chased. Between runs the coins go to the shop,\n"
    "daily missions and an online two-player race, in eleven languages.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zorvane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${ZV_PKG_OUT}/server-control/conffiles ${ZV_PKG_OUT}/server-control/postinst
    ${ZV_PKG_OUT}/server-control/prerm ${ZV_PKG_OUT}/server-control/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
string(CONCAT CPACK_COMPONENT_SERVER_DESCRIPTION
    "services of the Zorvane endless runner\n"
    "The score service keeps the leaderboards and daily sets of Zorvane (HTTP,\n"
    "SQLite or PostgreSQL); the room service brings two players together for an\n"
    "online race (UDP). Both run as systemd units in a sandbox under a dynamic\n"
    "user and listen on the loopback address until configured otherwise.")

include(CPack)
