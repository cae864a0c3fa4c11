# The camera bench reads the part pictures drawn at build time.
add_dependencies(camera_bench part_pictures)
# Its latency frames are drawn by the desktop renderer.
target_link_libraries(camera_bench PRIVATE desktop)
