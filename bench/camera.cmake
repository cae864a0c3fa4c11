# The camera bench reads the part pictures drawn at build time.
add_dependencies(camera_bench part_pictures)
