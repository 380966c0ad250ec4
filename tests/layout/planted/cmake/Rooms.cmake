# The planted tree's table. The machine is said to draw with the model; the game is built on the
# services and the model alone, but its CMakeLists.txt links the machine as well.
pwisp_room(render/model LIBRARY pwisp_drawing_model ABOUT "the raster rules")
pwisp_room(platform/services LIBRARY pwisp_services ABOUT "the services interface")
pwisp_room(platform/machine LIBRARY pwisp_machine BUILT_ON platform/services render/model
  ABOUT "the machine (drawing with the model)")
pwisp_room(game LIBRARY pwisp_game BUILT_ON platform/services render/model
  ABOUT "the game flow (drawing with the model)")
