# The recognition bench also needs the recognition library, the picture cards and OpenCV (to
# build its boards and set the thread count).
find_package(OpenCV REQUIRED COMPONENTS core)
target_include_directories(vision_bench SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
target_link_libraries(vision_bench PRIVATE vision pictures ${OpenCV_LIBS})
