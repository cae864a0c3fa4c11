# The per-frame budget bench of recognition links the recognition library, the picture cards and
# OpenCV (boards, thread count) like the recognition bench.
find_package(OpenCV REQUIRED COMPONENTS core)
target_include_directories(vision_budget_bench SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
target_link_libraries(vision_budget_bench PRIVATE vision pictures ${OpenCV_LIBS})
