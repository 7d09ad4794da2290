# The studio executable: start-up (core/app) plus the platform shell.
add_executable(zelvorant-studio core/app/main.cpp)
target_link_libraries(zelvorant-studio PRIVATE zv_studio_startup)
zv_target_warnings(zelvorant-studio)
