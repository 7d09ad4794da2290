# The studio executable: start-up (core/app), the platform shell and the
# interface from ui/, embedded as a compressed asset table.
include(${PROJECT_SOURCE_DIR}/cmake/ui.cmake)
zv_add_web_ui(TARGET zv_studio_ui UI_DIR ${PROJECT_SOURCE_DIR}/ui FUNCTION studio_ui_assets)

add_executable(zelvorant-studio core/app/main.cpp)
target_link_libraries(zelvorant-studio PRIVATE zv_studio_startup zv_platform_shell zv_transport
                                               zv_studio_ui)
zv_target_warnings(zelvorant-studio)
