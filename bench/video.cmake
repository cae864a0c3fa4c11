# The video bench decodes with the desktop backend's FFmpeg decoder and uploads into its GL.
target_link_libraries(video_bench PRIVATE desktop)
