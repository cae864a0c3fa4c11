# The desktop bench drives the desktop backend itself.
target_link_libraries(desktop_bench PRIVATE desktop)
